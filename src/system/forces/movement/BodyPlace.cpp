#include "system/forces/movement/BodyPlace.h"

#include "system/forces/movement/PlaceIndex.h"

#include <memory>
#include <vector>

namespace
{
constexpr std::size_t BLOCK_SIZE = 4096;

// The records in blocks that never move, and the records given back, reused first.
struct SBodyPlaceTable
{
    std::vector<std::unique_ptr<SBodyPlace[]>> apBlocks;
    std::size_t nUsedInLast = BLOCK_SIZE;
    std::vector<SBodyPlace*> apFree;

    SBodyPlace* Take()
    {
        if (!apFree.empty())
        {
            SBodyPlace* pRecord = apFree.back();
            apFree.pop_back();
            *pRecord = SBodyPlace();
            return pRecord;
        }
        if (nUsedInLast == BLOCK_SIZE)
        {
            apBlocks.push_back(std::make_unique<SBodyPlace[]>(BLOCK_SIZE));
            nUsedInLast = 0;
        }
        return &apBlocks.back()[nUsedInLast++];
    }
};

// Never destroyed: bodies of static life may outlast every other static.
SBodyPlaceTable& Table()
{
    static SBodyPlaceTable* const pTable = new SBodyPlaceTable();
    return *pTable;
}
} // namespace

CBodyPlace::CBodyPlace() : m_pRecord(Table().Take()) {}

CBodyPlace::CBodyPlace(const CBodyPlace& other) : m_pRecord(Table().Take())
{
    SetShape(other.Get().fRadius, other.Get().nOnFoot != 0);
    SetPlace(other.Get().x, other.Get().y);
}

// The index that holds this record keeps holding it, at the copied place.
CBodyPlace& CBodyPlace::operator=(const CBodyPlace& other)
{
    if (this != &other)
    {
        SetShape(other.Get().fRadius, other.Get().nOnFoot != 0);
        SetPlace(other.Get().x, other.Get().y);
    }
    return *this;
}

CBodyPlace::~CBodyPlace()
{
    if (m_pRecord->pIndex)
        m_pRecord->pIndex->Leave(*m_pRecord);
    Table().apFree.push_back(m_pRecord);
}

void CBodyPlace::TellIndex()
{
    m_pRecord->pIndex->Moved(*m_pRecord);
}
