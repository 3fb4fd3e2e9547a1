#include "system/forces/movement/BodyPlace.h"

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
    *m_pRecord = *other.m_pRecord;
}

CBodyPlace& CBodyPlace::operator=(const CBodyPlace& other)
{
    *m_pRecord = *other.m_pRecord;
    return *this;
}

CBodyPlace::~CBodyPlace()
{
    Table().apFree.push_back(m_pRecord);
}
