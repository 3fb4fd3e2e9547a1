/*
 * Keeps units findable by place: those on foot in buckets over the field's coordinates, the others
 * in one bucket per grid cell. After Build has set the sizes, Enter, Moved and Leave keep each
 * unit's item in the chain of its bucket, while the unit's SBodyPlace record points back to the
 * index and the item. Heads of foot buckets are made a tile at a time, with one bit per bucket
 * telling whether its chain holds anyone. Units round a repeatedly asked place are gathered in a
 * local set, forgotten at each entry, move or departure. An index that cannot take a unit clears
 * itself until the next Build.
 */
#include "system/forces/movement/PlaceIndex.h"

#include "system/forces/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
// More buckets than this would cost more memory than the searches save: the buckets widen.
constexpr long long MAX_BUCKETS = 1 << 20;
} // namespace

void CPlaceIndex::Build(float fMinX, float fMinY, float fMaxX, float fMaxY, float fBucket, int nGridWidth,
                        int nGridHeight)
{
    Clear();
    const float fWidth = fMaxX - fMinX;
    const float fHeight = fMaxY - fMinY;
    // The negated comparisons also turn away NaN. The sides are held to INT16_MAX because Enter
    // stores grid cells in 16 bits. A refusal leaves the index cleared and unusable.
    if (!std::isfinite(fWidth) || !std::isfinite(fHeight) || !(fWidth >= 0.0f) || !(fHeight >= 0.0f) ||
        !(fBucket > 0.0f) || !std::isfinite(fBucket) || nGridWidth <= 0 || nGridHeight <= 0 ||
        static_cast<long long>(nGridWidth) * nGridHeight > MAX_BUCKETS || nGridWidth > INT16_MAX ||
        nGridHeight > INT16_MAX)
        return;
    float fColumns = 0.0f;
    float fRows = 0.0f;
    for (;; fBucket *= 2.0f)
    {
        // The extra column gives the far edge its own bucket: a width of 100 with buckets of 10
        // makes 11 columns, and x at the maximum falls in column 10. A field of 4000 by 4000 with
        // buckets of 1 widens to 2 and then 4, where 1001 * 1001 = 1002001 fits under 1048576.
        fColumns = std::floor(fWidth / fBucket) + 1.0f;
        fRows = std::floor(fHeight / fBucket) + 1.0f;
        if (fColumns * fRows <= static_cast<float>(MAX_BUCKETS))
            break;
    }
    const long long nColumns = static_cast<long long>(fColumns);
    const long long nRows = static_cast<long long>(fRows);
    m_fInvBucket = 1.0f / fBucket;
    m_nColumns = static_cast<int>(nColumns);
    m_nRows = static_cast<int>(nRows);
    const float fLastColumn = static_cast<float>(m_nColumns - 1);
    const float fLastRow = static_cast<float>(m_nRows - 1);
    // Each bound stands twice because the lanes run x, x, y, y. BucketOf reads both arrays with
    // aligned loads, so the members must stay 16-byte aligned.
    const float afOrigin[4] = {fMinX, fMinX, fMinY, fMinY};
    const float afLast[4] = {fLastColumn, fLastColumn, fLastRow, fLastRow};
    std::copy(std::begin(afOrigin), std::end(afOrigin), m_afOrigin);
    std::copy(std::begin(afLast), std::end(afLast), m_afLast);
    m_nFootBuckets = m_nColumns * m_nRows;
    m_nGridWidth = nGridWidth;
    m_nGridHeight = nGridHeight;
    m_nTileColumns = (m_nColumns + TILE_MASK) >> TILE_SHIFT;
    const int nTileRows = (m_nRows + TILE_MASK) >> TILE_SHIFT;
    m_anTiles.assign(static_cast<size_t>(m_nTileColumns) * static_cast<size_t>(nTileRows), -1);
    m_anMountedHeads.assign(static_cast<size_t>(nGridWidth) * static_cast<size_t>(nGridHeight), -1);
    // Word 0 belongs to no tile and stays 0. Tile n uses word n + 1, so a tile not yet made,
    // numbered -1, reads as empty without a test.
    m_anTileBits.assign(1, 0);
    m_bUsable = true;
}

void CPlaceIndex::Clear()
{
    // Every record still entered is written to here, so a record must call Leave before it is
    // destroyed.
    for (SItem& item : m_Items)
        if (item.pPlace)
        {
            item.pPlace->pIndex = nullptr;
            item.pPlace->nItem = -1;
        }
    m_Items.clear();
    m_Spots.clear();
    m_anFree.clear();
    m_anTiles.clear();
    m_anTileHeads.clear();
    m_anMountedHeads.clear();
    m_anTileBits.clear();
    m_nColumns = m_nRows = m_nFootBuckets = m_nGridWidth = m_nGridHeight = m_nTileColumns = 0;
    std::fill(std::begin(m_afLast), std::end(m_afLast), -1.0f);
    m_fWidestFoot = 0.0f;
    m_nReachFighting = NO_REACH_KEPT;
    m_nFormChanges = NO_FORM_CHANGES;
    m_bUsable = false;
    ForgetLocalSet();
}

void CPlaceIndex::ReadForms(std::uint64_t nFormChanges)
{
    // Forms are kept in the items and read only here and in Enter, so a unit that changes form
    // shows the old one until the next call. The count given is stored with them.
    for (SItem& item : m_Items)
        item.pForm = item.pUnit ? item.pUnit->GetForm() : nullptr;
    m_nFormChanges = nFormChanges;
    ForgetLocalSet();
}

bool CPlaceIndex::SameKey(const SLocalKey& a, const SLocalKey& b)
{
    // By the bits: the gathered units are those of the very values they were gathered for.
    const auto same = [](float f, float g) { return std::memcmp(&f, &g, sizeof(f)) == 0; };
    // Comparing bits makes a NaN equal to itself and 0.0 differ from -0.0, unlike the == operator.
    return a.pMover == b.pMover && a.nGridX == b.nGridX && a.nGridY == b.nGridY && same(a.x, b.x) &&
           same(a.y, b.y) && same(a.fRange, b.fRange) && same(a.fReach, b.fReach);
}

bool CPlaceIndex::UseLocalSet(const SLocalKey& key)
{
    if (!SameKey(key, m_Local.key))
    {
        // The first ask for a new key only notes it and answers false, meaning no set is ready.
        // The second raises nAsks to 2 and gathers, and later asks find the set there.
        m_Local.key = key;
        m_Local.bGathered = false;
        m_Local.nAsks = 1;
        return false;
    }
    if (m_Local.bGathered)
        return true;
    // Most runs make one test or two: the units are gathered from the second on.
    if (++m_Local.nAsks < 2)
        return false;
    GatherLocal();
    return true;
}

void CPlaceIndex::GatherLocal()
{
    const SLocalKey& key = m_Local.key;
    m_Local.aFoot.clear();
    // A unit within the reach of a place within the range is no farther from the centre than
    // both together; the spare part covers the rounding. The walk keeps the order of every
    // smaller walk of the same buckets: by rows, then columns, then each bucket's chain.
    const float fGather = (key.fRange + key.fReach) * 1.001f + 1.0f;
    const SItem* pBase = m_Items.data();
    VisitFootNear(key.x, key.y, fGather, key.nGridX, key.nGridY, [&](const SItem& item) {
        // Coordinates are copied, so the set is stale as soon as anyone moves. The item is noted
        // by its position in m_Items, not by address.
        m_Local.aFoot.push_back(SLocalSpot{item.x, item.y, static_cast<int>(&item - pBase)});
    });
    // Mounted units are gathered on their own by GatherLocalMounted, which takes the grid cell
    // from the key; a set left from an earlier key must not pass for this one.
    m_Local.bMountedGathered = false;
    m_Local.bGathered = true;
}

void CPlaceIndex::GatherLocalMounted()
{
    m_Local.anMounted.clear();
    const SItem* pBase = m_Items.data();
    VisitMountedNear(m_Local.key.nGridX, m_Local.key.nGridY,
                     [&](const SItem& item) { m_Local.anMounted.push_back(static_cast<int>(&item - pBase)); });
    m_Local.bMountedGathered = true;
}

int CPlaceIndex::BucketOf(const SItem& item) const
{
    // Mounted buckets are numbered after all the foot buckets, which is how HeadOf and SetHeld
    // tell the two apart.
    if (!item.bOnFoot)
        return m_nFootBuckets + item.nGridX + item.nGridY * m_nGridWidth;
#if defined(__SSE2__)
    // Every move asks: the column and the row at once, in the first and third lanes of SpanOf,
    // which make BucketColumn's and BucketRow's steps.
    static_assert(offsetof(SItem, y) == offsetof(SItem, x) + sizeof(float));
    const __m128 vPlace = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&item.x)));
    const __m128 vAt = _mm_mul_ps(_mm_sub_ps(_mm_unpacklo_ps(vPlace, vPlace), _mm_load_ps(m_afOrigin)),
                                  _mm_set1_ps(m_fInvBucket));
    // Held to the field before the cast, so a place outside lands in an edge bucket and truncation
    // equals rounding down. With origin 0, buckets of 10 and 11 columns, x = 37 gives 3, -5 gives
    // 0 and 250 gives 10. The order of arguments matters: _mm_max_ps returns its second operand
    // for NaN, which becomes 0.
    const __m128 vHeld = _mm_min_ps(_mm_max_ps(vAt, _mm_setzero_ps()), _mm_load_ps(m_afLast));
    const __m128i vBucket = _mm_cvttps_epi32(vHeld);
    return _mm_cvtsi128_si32(vBucket) + _mm_cvtsi128_si32(_mm_shuffle_epi32(vBucket, 2)) * m_nColumns;
#else
    return BucketColumn(item.x) + BucketRow(item.y) * m_nColumns;
#endif
}

int* CPlaceIndex::HeadOf(int nBucket, bool bMake)
{
    if (nBucket >= m_nFootBuckets)
        return &m_anMountedHeads[static_cast<size_t>(nBucket - m_nFootBuckets)];
    const int nColumn = nBucket % m_nColumns;
    const int nRow = nBucket / m_nColumns;
    int& nTile = m_anTiles[static_cast<size_t>((nColumn >> TILE_SHIFT) + (nRow >> TILE_SHIFT) * m_nTileColumns)];
    if (nTile < 0)
    {
        if (!bMake)
            return nullptr;
        // The new tile's number is the count of tiles made so far. Heads and bits must grow
        // together, and the resize may move the array, so a pointer from an earlier call is
        // invalid after a tile is made.
        nTile = static_cast<int>(m_anTileHeads.size() >> (2 * TILE_SHIFT));
        m_anTileHeads.resize(m_anTileHeads.size() + (size_t{1} << (2 * TILE_SHIFT)), -1);
        m_anTileBits.push_back(0);
    }
    // The high bits of column and row choose the tile, the low bits the slot within it. Were tiles
    // 8 buckets wide, column 10 and row 5 would be slot 2 + 5 * 8 = 42 of tile column 1, row 0.
    return &m_anTileHeads[static_cast<size_t>((nTile << (2 * TILE_SHIFT)) + (nColumn & TILE_MASK) +
                                              ((nRow & TILE_MASK) << TILE_SHIFT))];
}

void CPlaceIndex::SetHeld(int nBucket, bool bHeld)
{
    if (nBucket >= m_nFootBuckets)
        return;
    const int nColumn = nBucket % m_nColumns;
    const int nRow = nBucket / m_nColumns;
    // Only a bucket of a made tile is held or let go.
    const int nTile = m_anTiles[static_cast<size_t>((nColumn >> TILE_SHIFT) + (nRow >> TILE_SHIFT) * m_nTileColumns)];
    // One 64-bit word has to hold a whole tile, so TILE_SHIFT cannot exceed 3.
    std::uint64_t& nWord = m_anTileBits[static_cast<size_t>(nTile + 1)];
    const std::uint64_t nBit = std::uint64_t{1} << ((nColumn & TILE_MASK) + ((nRow & TILE_MASK) << TILE_SHIFT));
    nWord = bHeld ? nWord | nBit : nWord & ~nBit;
}

void CPlaceIndex::Link(int nItem, int nBucket)
{
    SItem& item = m_Items[static_cast<size_t>(nItem)];
    // The item goes in at the front of the chain. Heads and nNext hold links, to be read through
    // ItemOfLink, while nPrev holds a plain item number; a negative value ends the chain in
    // either.
    int& nHead = *HeadOf(nBucket, true);
    item.nBucket = nBucket;
    item.nPrev = -1;
    m_Spots[static_cast<size_t>(nItem)].nNext = nHead;
    if (nHead >= 0)
        m_Items[static_cast<size_t>(ItemOfLink(nHead))].nPrev = nItem;
    else
        SetHeld(nBucket, true);
    nHead = LinkOf(nItem);
}

void CPlaceIndex::Unlink(int nItem)
{
    // The item must be in a chain, since without a predecessor its nBucket is used to find the
    // head. Moved checks this before calling.
    SItem& item = m_Items[static_cast<size_t>(nItem)];
    int& nNext = m_Spots[static_cast<size_t>(nItem)].nNext;
    if (item.nPrev >= 0)
        m_Spots[static_cast<size_t>(item.nPrev)].nNext = nNext;
    else if (int* pHead = HeadOf(item.nBucket, false))
    {
        *pHead = nNext;
        // The chain has just run empty, so its bit is cleared; Link sets it again with the first
        // item.
        if (nNext < 0)
            SetHeld(item.nBucket, false);
    }
    if (nNext >= 0)
        m_Items[static_cast<size_t>(ItemOfLink(nNext))].nPrev = item.nPrev;
    // Reset last: nNext is a reference into the spot and is still needed above. The -1 in nBucket
    // is what makes Moved link the item again.
    item.nBucket = nNext = item.nPrev = -1;
}

void CPlaceIndex::Enter(CUnit* pUnit, SBodyPlace& place, const SUnitFormPlayerIndex& key, int nGridX, int nGridY)
{
    if (!m_bUsable)
        return;
    if (place.pIndex && place.pIndex != this)
    {
        // One record tells one index of its moves: this one would miss them.
        Clear();
        return;
    }
    if (nGridX < 0 || nGridY < 0 || nGridX >= m_nGridWidth || nGridY >= m_nGridHeight)
    {
        // The whole index is given up, as its answers would otherwise lack this unit. Clear also
        // detaches the record if it was already entered here.
        Clear();
        return;
    }
    int nItem = place.nItem;
    if (place.pIndex != this)
    {
        if (!m_anFree.empty())
        {
            nItem = m_anFree.back();
            m_anFree.pop_back();
        }
        else
        {
            nItem = static_cast<int>(m_Items.size());
            // Items and spots share their numbering, so both grow together.
            m_Items.emplace_back();
            m_Spots.emplace_back();
        }
        place.pIndex = this;
        place.nItem = nItem;
    }
    else
        Unlink(nItem);
    ForgetLocalSet();
    SItem& item = m_Items[static_cast<size_t>(nItem)];
    item.pUnit = pUnit;
    item.pForm = pUnit ? pUnit->GetForm() : nullptr;
    item.pPlace = &place;
    item.key = key;
    // The grid cell must be set before Moved is called, because a mounted unit's bucket is worked
    // out from it.
    item.nGridX = static_cast<std::int16_t>(nGridX);
    item.nGridY = static_cast<std::int16_t>(nGridY);
    // Only an entry changes the grid cell: a move writes the spot's place alone.
    SSpot& spot = m_Spots[static_cast<size_t>(nItem)];
    spot.nGridX = item.nGridX;
    spot.nGridY = item.nGridY;
    Moved(place);
}

void CPlaceIndex::Leave(SBodyPlace& place)
{
    if (place.pIndex != this)
        return;
    ForgetLocalSet();
    // Unlinking needs the item's links, so it comes before the reset. The slot is reused, not
    // erased: erasing would shift the numbers held by chains and records.
    Unlink(place.nItem);
    m_Items[static_cast<size_t>(place.nItem)] = SItem();
    m_Spots[static_cast<size_t>(place.nItem)] = SSpot();
    m_anFree.push_back(place.nItem);
    place.pIndex = nullptr;
    place.nItem = -1;
}

void CPlaceIndex::Moved(const SBodyPlace& place)
{
    // Needed even when the bucket stays the same, since the gathered set holds copies of the
    // coordinates. The record must be entered in this index: nItem is used unchecked.
    ForgetLocalSet();
    SItem& item = m_Items[static_cast<size_t>(place.nItem)];
    item.x = place.x;
    item.y = place.y;
    item.fRadius = place.fRadius;
    item.bOnFoot = place.nOnFoot != 0;
    SSpot& spot = m_Spots[static_cast<size_t>(place.nItem)];
    spot.x = item.x;
    spot.y = item.y;
    if (item.bOnFoot)
    {
        // NaN is no width: such a soldier's circle takes in no place.
        if (const float fRadius = std::fabs(place.fRadius); fRadius > m_fWidestFoot)
        {
            // This only grows until Clear: a soldier who leaves or narrows does not lower it, so
            // it is an upper bound and not the exact widest.
            m_fWidestFoot = fRadius;
            m_nReachFighting = NO_REACH_KEPT;
        }
    }
    const int nBucket = BucketOf(item);
    // Most short moves end here with the chain untouched. Mounting or dismounting changes the
    // bucket even on the spot, as the two kinds are numbered apart.
    if (nBucket == item.nBucket)
        return;
    if (item.nBucket >= 0)
        Unlink(place.nItem);
    Link(place.nItem, nBucket);
}
