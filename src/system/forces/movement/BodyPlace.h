#pragma once
// CBodyPlace: a moving body's ground place (x, y) and, for a unit in the placement grid, its
// collision radius and whether it is on foot, in one compact process-wide table. The body keeps
// its place current as it moves; a search over many neighbours (the place test) then reads 16
// bytes apiece from the table instead of two cache lines of every body.
//
// The table grows in fixed blocks that never move, so a record's address stays valid for the
// body's life. Bodies are made and moved on the game thread only. A record that a place index
// holds tells it of every move.

#include <cstdint>

class CPlaceIndex;

struct SBodyPlace
{
    float x = 0.0f;
    float y = 0.0f;
    float fRadius = 0.0f;
    std::int32_t nOnFoot = 0;
    // The index that holds the record, and the record's item there.
    CPlaceIndex* pIndex = nullptr;
    std::int32_t nItem = -1;
};

class CBodyPlace
{
public:
    CBodyPlace();
    // A copy is another body: a record of its own, at the same place.
    CBodyPlace(const CBodyPlace& other);
    CBodyPlace& operator=(const CBodyPlace& other);
    ~CBodyPlace();

    const SBodyPlace& Get() const { return *m_pRecord; }
    SBodyPlace& GetRecord() { return *m_pRecord; }
    void SetPlace(float x, float y)
    {
        m_pRecord->x = x;
        m_pRecord->y = y;
        if (m_pRecord->pIndex)
            TellIndex();
    }
    void SetShape(float fRadius, bool bOnFoot)
    {
        m_pRecord->fRadius = fRadius;
        m_pRecord->nOnFoot = bOnFoot ? 1 : 0;
        if (m_pRecord->pIndex)
            TellIndex();
    }

private:
    void TellIndex();

    SBodyPlace* m_pRecord;
};
