#pragma once
// CPlaceIndex: the units of the placement grid by where they stand now, in square buckets of a
// few soldiers' width, so that a place test reads the few soldiers that can reach a place
// instead of every unit of the 3 x 3 grid cells around the mover. Each unit's place record
// tells the index when the unit moves, so the buckets follow every step.
//
// A foot soldier blocks by its circle and is kept in the bucket it stands in; a mounted one
// blocks by its footprint, which no circle bounds, and is kept by its grid cell, to be read
// whatever its distance. Every unit carries its grid cell and its (player, form, unit) key:
// a search takes only units of the grid cells around the mover's, as its neighbour list
// holds them, and puts what it finds in the list's order by the key.

#include "system/forces/movement/BodyPlace.h"
#include "system/foundation/stream/IndexRecords.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class CForm;
class CUnit;

class CPlaceIndex
{
public:
    // One cache line apiece: a search reads an item's place, form, unit and key, and a move its
    // place and bucket, each from the one line.
    struct alignas(64) SItem
    {
        // The unit's place, radius and footing, as its record holds them.
        float x = 0.0f;
        float y = 0.0f;
        float fRadius = 0.0f;
        bool bOnFoot = true;
        // The grid cell of the unit's entry: the index takes no grid wider or higher than the
        // type holds.
        std::int16_t nGridX = 0;
        std::int16_t nGridY = 0;
        SUnitFormPlayerIndex key;
        CUnit* pUnit = nullptr;
        // The unit's form, so that a search asks no unit's record for it; current from the
        // last KeepFormsCurrent on.
        const CForm* pForm = nullptr;
        SBodyPlace* pPlace = nullptr;
        // The bucket and the chain back through it; -1 ends the chain.
        int nBucket = -1;
        int nPrev = -1;
    };
    static_assert(sizeof(SItem) == 64);

    CPlaceIndex() = default;
    // The records point at the index.
    CPlaceIndex(const CPlaceIndex&) = delete;
    CPlaceIndex& operator=(const CPlaceIndex&) = delete;
    ~CPlaceIndex() { Clear(); }

    // (Re)builds the empty index over the rectangle, in buckets of about the given width, for
    // a placement grid of the given size. A rectangle that is not a real one leaves the index
    // unusable, as does a record that another index already holds.
    void Build(float fMinX, float fMinY, float fMaxX, float fMaxY, float fBucket, int nGridWidth, int nGridHeight);
    // Empties the index and lets go of every record.
    void Clear();
    bool IsUsable() const { return m_bUsable; }

    // The unit enters under its key and grid cell with its record's place and shape, or
    // takes them again when it is in already.
    void Enter(CUnit* pUnit, SBodyPlace& place, const SUnitFormPlayerIndex& key, int nGridX, int nGridY);
    void Leave(SBodyPlace& place);
    // The record's place or shape changed.
    void Moved(const SBodyPlace& place);

    // Reads every unit's form again where a unit changed its form since the last call: the
    // count is the units' count of form changes.
    void KeepFormsCurrent(std::uint64_t nFormChanges)
    {
        if (nFormChanges != m_nFormChanges)
            ReadForms(nFormChanges);
    }

    // The widest foot soldier that has entered since the index was built.
    float GetWidestFootRadius() const { return m_fWidestFoot; }
    // How far from a place a foot soldier can stand and still block it: no circle, at the
    // largest factor a form's state gives it, reaches farther; the spare part covers the
    // rounding. Kept for the last inputs, which the tests of a mover and of his like share,
    // until a wider soldier enters.
    float GetFootReach(float fFightingFactor, float fFactor, float fAllowance)
    {
        // The inputs' bits in two words, asked in two compares: the first holds 32 bits alone,
        // so it is never the word that stands for no reach kept.
        const std::uint64_t nFighting = std::bit_cast<std::uint32_t>(fFightingFactor);
        const std::uint64_t nFactorAllowance = std::uint64_t{std::bit_cast<std::uint32_t>(fFactor)} |
                                               std::uint64_t{std::bit_cast<std::uint32_t>(fAllowance)} << 32;
        if (nFighting == m_nReachFighting && nFactorAllowance == m_nReachFactorAllowance)
            return m_fKeptReach;
        const float fWidest = m_fWidestFoot * std::max(1.0f, std::fabs(fFightingFactor));
        const float fReachSq = fWidest * fWidest + fWidest * std::fabs(fFactor) + std::max(0.0f, fAllowance);
        m_fKeptReach = std::sqrt(fReachSq) * 1.001f + 1.0f;
        m_nReachFighting = nFighting;
        m_nReachFactorAllowance = nFactorAllowance;
        return m_fKeptReach;
    }
    // Calls visit(item) for every foot soldier of the buckets that the square of half side
    // fReach around (x, y) touches whose place is no farther than fReach from (x, y), and for
    // every mounted unit, of grid cells no more than one cell from (nGridX, nGridY); in no
    // fixed order.
    template <typename VISIT>
    void VisitNear(float x, float y, float fReach, int nGridX, int nGridY, VISIT visit) const
    {
        VisitFootNear(x, y, fReach, nGridX, nGridY, visit);
        VisitMountedNear(nGridX, nGridY, visit);
    }
    // The foot soldiers of VisitNear alone.
    template <typename VISIT>
    void VisitFootNear(float x, float y, float fReach, int nGridX, int nGridY, VISIT visit) const
    {
        VisitFootNearExcept(x, y, fReach, nGridX, nGridY, -1, visit);
    }
    // VisitFootNear passing over the item of the given number (-1 for none) unread.
    template <typename VISIT>
    void VisitFootNearExcept(float x, float y, float fReach, int nGridX, int nGridY, int nPassOver,
                             VISIT visit) const
    {
        const SSpan span = SpanOf(x, y, fReach);
        const int nX0 = span.nX0, nX1 = span.nX1, nY0 = span.nY0, nY1 = span.nY1;
        const float fReachSq = fReach * fReach;
        // Read once: the compiler cannot tell that a visit leaves the index as it is.
        const SSpot* pSpots = m_Spots.data();
        const SItem* pItems = m_Items.data();
        const int* pTileHeads = m_anTileHeads.data();
        const std::uint64_t* pTileBits = m_anTileBits.data();
        const int* pTiles = m_anTiles.data();
        const int nTileColumns = m_nTileColumns;
        // No item, -1, gives a link below every spot's.
        const int nPassOverLink = LinkOf(nPassOver);
        // Only the buckets that hold a foot soldier, by their tile's bits, whose order in a row
        // is the columns' order.
        const auto visitHeld = [&](int nTile, std::uint64_t nMask) {
            // A tile not made has the first word, which holds no one.
            for (std::uint64_t nBits = pTileBits[nTile + 1] & nMask; nBits != 0; nBits &= nBits - 1)
                for (int nLink = pTileHeads[(nTile << (2 * TILE_SHIFT)) + std::countr_zero(nBits)]; nLink >= 0;)
                {
                    // The walk reads the compact spots alone; the item only of a unit in reach.
                    // The reach first: it rules out most of a bucket, and its grid cell most
                    // often passes.
                    const SSpot& spot = SpotAt(pSpots, nLink);
                    if (nLink != nPassOverLink)
                    {
                        const float dx = spot.x - x;
                        const float dy = spot.y - y;
                        if (dx * dx + dy * dy <= fReachSq && IsWithinOne(spot.nGridX, nGridX) &&
                            IsWithinOne(spot.nGridY, nGridY))
                            visit(ItemAt(pItems, nLink));
                    }
                    nLink = spot.nNext;
                }
        };
        const int nT0 = nX0 >> TILE_SHIFT, nT1 = nX1 >> TILE_SHIFT;
        // A walk mostly lies in one tile, whose bits in their order are its buckets by rows, then
        // columns: all its rows are read at once, under the looked-up mask of its span.
        if (nT0 == nT1 && nY0 >> TILE_SHIFT == nY1 >> TILE_SHIFT)
        {
            visitHeld(pTiles[static_cast<size_t>((nY0 >> TILE_SHIFT) * nTileColumns + nT0)],
                      TILE_MASKS.anColumns[SpanInTile(nX0, nX1)] & TILE_MASKS.anRows[SpanInTile(nY0, nY1)]);
            return;
        }
        const std::uint64_t nLastMask = BYTE_MASK >> (TILE_MASK - (nX1 & TILE_MASK));
        std::uint64_t nFirstMask = (BYTE_MASK << (nX0 & TILE_MASK)) & BYTE_MASK;
        if (nT0 == nT1)
            nFirstMask &= nLastMask;
        for (int by = nY0; by <= nY1; ++by)
        {
            const int* pTileRow = pTiles + static_cast<size_t>((by >> TILE_SHIFT) * nTileColumns);
            const int nInTileRow = (by & TILE_MASK) << TILE_SHIFT;
            std::uint64_t nMask = nFirstMask;
            for (int tx = nT0;;)
            {
                visitHeld(pTileRow[tx], nMask << nInTileRow);
                if (++tx > nT1)
                    break;
                nMask = tx == nT1 ? nLastMask : BYTE_MASK;
            }
        }
    }
    // The mounted units of VisitNear alone.
    template <typename VISIT>
    void VisitMountedNear(int nGridX, int nGridY, VISIT visit) const
    {
        for (int gy = nGridY - 1; gy <= nGridY + 1; ++gy)
            for (int gx = nGridX - 1; gx <= nGridX + 1; ++gx)
            {
                if (gx < 0 || gy < 0 || gx >= m_nGridWidth || gy >= m_nGridHeight)
                    continue;
                for (int nLink = m_anMountedHeads[static_cast<size_t>(gx + gy * m_nGridWidth)]; nLink >= 0;)
                {
                    visit(ItemAt(m_Items.data(), nLink));
                    nLink = SpotAt(m_Spots.data(), nLink).nNext;
                }
            }
    }

    // A run of place tests of one mover at places no farther than fRange from (x, y), with one
    // reach and one grid cell of the mover: the units any of them can find are gathered once.
    struct SLocalKey
    {
        const CUnit* pMover = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float fRange = 0.0f;
        float fReach = 0.0f;
        int nGridX = 0;
        int nGridY = 0;
    };
    // Whether the units gathered for the key are current: gathered for the same key, with no
    // write to the index since. A key asked for the second time in a row is gathered then.
    bool UseLocalSet(const SLocalKey& key);
    bool IsLocalSetGathered() const { return m_Local.bGathered; }
    // VisitFootNear and VisitMountedNear over the gathered units, for a place within the key's
    // range of its centre and the key's reach: the same units in the same order.
    template <typename VISIT>
    void VisitLocalFoot(float x, float y, float fReach, VISIT visit) const
    {
        VisitLocalFootExcept(x, y, fReach, -1, visit);
    }
    // VisitLocalFoot passing over the item of the given number (-1 for none) unread.
    template <typename VISIT>
    void VisitLocalFootExcept(float x, float y, float fReach, int nPassOver, VISIT visit) const
    {
        const float fReachSq = fReach * fReach;
        const SItem* pItems = m_Items.data();
        for (const SLocalSpot& spot : m_Local.aFoot)
        {
            const float dx = spot.x - x;
            const float dy = spot.y - y;
            if (spot.nItem != nPassOver && dx * dx + dy * dy <= fReachSq)
                visit(pItems[spot.nItem]);
        }
    }
    // The number of the unit's item where its record is held here, else -1: a search by the unit
    // passes over it at once. A record enters only under the unit whose body owns it (a copied
    // body takes a record of its own), so the item the record names is the unit's and is not read.
    int ItemOfUnit([[maybe_unused]] const CUnit* pUnit, const SBodyPlace& place) const
    {
        if (place.pIndex != this)
            return -1;
        assert(m_Items[static_cast<size_t>(place.nItem)].pUnit == pUnit);
        return place.nItem;
    }
    // The riders are gathered when first asked for: until a unit has a footprint nobody reads
    // them. No write came between, so they are those the gathering of the foot soldiers saw.
    template <typename VISIT>
    void VisitLocalMounted(VISIT visit)
    {
        if (!m_Local.bMountedGathered)
            GatherLocalMounted();
        for (const int nItem : m_Local.anMounted)
            visit(m_Items[static_cast<size_t>(nItem)]);
    }

    int GetItemCount() const { return static_cast<int>(m_Items.size() - m_anFree.size()); }
    // The tiles of foot soldiers' buckets made so far: those a foot soldier has stood in.
    int GetFootTileCount() const { return static_cast<int>(m_anTileHeads.size() >> (2 * TILE_SHIFT)); }

private:
    // Bucket columns and rows of a coordinate, held to the index's edge: a unit off the
    // rectangle sits in the edge bucket, where a search that reaches the edge finds it.
    int BucketColumn(float x) const { return Clamp((x - m_afOrigin[0]) * m_fInvBucket, m_afLast[0]); }
    int BucketRow(float y) const { return Clamp((y - m_afOrigin[2]) * m_fInvBucket, m_afLast[2]); }
    static int Clamp(float f, float fLast)
    {
        // Held first as a float, so that both bounds take no branch: not a number goes to the
        // first bucket, anything from the last bucket's start on to the last.
        const float fLow = f > 0.0f ? f : 0.0f;
        return static_cast<int>(fLow < fLast ? fLow : fLast);
    }
    // The first and the last bucket column and row of the square of half side fReach around
    // (x, y), as BucketColumn and BucketRow give them, worked out four at once: each lane makes
    // the same steps, x + (-r) is x - r, and the larger and the smaller of two take the second
    // where either is not a number, as Clamp does.
    struct SSpan
    {
        int nX0;
        int nX1;
        int nY0;
        int nY1;
    };
    SSpan SpanOf(float x, float y, float fReach) const
    {
#if defined(__SSE2__)
        const __m128 vCorners =
            _mm_add_ps(_mm_setr_ps(x, x, y, y), _mm_setr_ps(-fReach, fReach, -fReach, fReach));
        const __m128 vAt = _mm_mul_ps(_mm_sub_ps(vCorners, _mm_load_ps(m_afOrigin)), _mm_set1_ps(m_fInvBucket));
        const __m128 vHeld = _mm_min_ps(_mm_max_ps(vAt, _mm_setzero_ps()), _mm_load_ps(m_afLast));
        alignas(16) int anSpan[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(anSpan), _mm_cvttps_epi32(vHeld));
        return SSpan{anSpan[0], anSpan[1], anSpan[2], anSpan[3]};
#else
        return SSpan{BucketColumn(x - fReach), BucketColumn(x + fReach), BucketRow(y - fReach), BucketRow(y + fReach)};
#endif
    }
    // Whether a grid column or row lies within one of another: both bounds in one unsigned
    // compare, with the same answer wherever neither difference overflows.
    static bool IsWithinOne(int nAt, int nFrom)
    {
        return static_cast<unsigned>(nAt) - static_cast<unsigned>(nFrom) + 1u <= 2u;
    }
    int BucketOf(const SItem& item) const;
    // The foot soldiers' buckets are kept in square tiles, each made when a unit first enters
    // it: an army covers a small part of its net.
    static constexpr int TILE_SHIFT = 3;
    static constexpr int TILE_SIDE = 1 << TILE_SHIFT;
    static constexpr int TILE_MASK = TILE_SIDE - 1;
    // The head of a bucket, its tile made first when bMake is set; null for a bucket of a tile
    // not made.
    int* HeadOf(int nBucket, bool bMake);
    // Each made tile keeps a bit for each of its buckets, set while the bucket holds someone, a
    // byte of columns for each of its rows: a walk passes over the empty ones unread. The words
    // are kept by tile number plus one, the first, always empty, for the tiles not made.
    static constexpr std::uint64_t BYTE_MASK = 0xff;
    static constexpr std::uint64_t EACH_ROW = 0x0101010101010101;
    // A tile's bits of its columns from the first to the last, in every row, and of its rows
    // from the first to the last, in every column, by the two's places in the tile.
    struct STileMasks
    {
        std::uint64_t anColumns[TILE_SIDE * TILE_SIDE];
        std::uint64_t anRows[TILE_SIDE * TILE_SIDE];
    };
    static constexpr int SpanInTile(int nFirst, int nLast)
    {
        return ((nFirst & TILE_MASK) << TILE_SHIFT) | (nLast & TILE_MASK);
    }
    static constexpr STileMasks MakeTileMasks()
    {
        STileMasks masks{};
        for (int nFirst = 0; nFirst < TILE_SIDE; ++nFirst)
            for (int nLast = 0; nLast < TILE_SIDE; ++nLast)
            {
                const std::uint64_t nColumns = (BYTE_MASK << nFirst) & BYTE_MASK & (BYTE_MASK >> (TILE_MASK - nLast));
                masks.anColumns[SpanInTile(nFirst, nLast)] = nColumns * EACH_ROW;
                masks.anRows[SpanInTile(nFirst, nLast)] = (~std::uint64_t{0} << (nFirst << TILE_SHIFT)) &
                                                          (~std::uint64_t{0} >> ((TILE_MASK - nLast) << TILE_SHIFT));
            }
        return masks;
    }
    static const STileMasks TILE_MASKS;
    void SetHeld(int nBucket, bool bHeld);
    void Link(int nItem, int nBucket);
    void Unlink(int nItem);

    // What a search's walk of a bucket reads of an item, beside it at the same number: its
    // place and grid cell as the item holds them, and the link to the next of its bucket.
    struct SSpot
    {
        float x = 0.0f;
        float y = 0.0f;
        std::int16_t nGridX = 0;
        std::int16_t nGridY = 0;
        int nNext = -1;
    };
    // A bucket's head and its chain link the spots by their place in bytes, -1 ending the chain:
    // a walk steps to the next spot, and to a spot's item, with no multiply of its number.
    static constexpr int SPOT_BYTES = static_cast<int>(sizeof(SSpot));
    static_assert(sizeof(SItem) % sizeof(SSpot) == 0);
    static int LinkOf(int nItem) { return nItem * SPOT_BYTES; }
    static int ItemOfLink(int nLink) { return nLink / SPOT_BYTES; }
    static const SSpot& SpotAt(const SSpot* pSpots, int nLink)
    {
        return *reinterpret_cast<const SSpot*>(reinterpret_cast<const char*>(pSpots) + nLink);
    }
    static const SItem& ItemAt(const SItem* pItems, int nLink)
    {
        constexpr std::ptrdiff_t ITEM_BYTES_PER_SPOT_BYTE = sizeof(SItem) / sizeof(SSpot);
        return *reinterpret_cast<const SItem*>(reinterpret_cast<const char*>(pItems) +
                                               nLink * ITEM_BYTES_PER_SPOT_BYTE);
    }

    // Every write of what a search reads (a place, a shape, a grid cell, a form, an entry or a
    // leave) lets the gathered units go.
    void ForgetLocalSet()
    {
        m_Local.bGathered = false;
        m_Local.nAsks = 0;
    }
    static bool SameKey(const SLocalKey& a, const SLocalKey& b);
    void GatherLocal();
    void GatherLocalMounted();
    // Out of line: rare, and in place in the place test it cost every test registers.
    [[gnu::noinline]] void ReadForms(std::uint64_t nFormChanges);
    struct SLocalSpot
    {
        float x = 0.0f;
        float y = 0.0f;
        int nItem = -1;
    };
    struct SLocalSet
    {
        SLocalKey key;
        int nAsks = 0;
        bool bGathered = false;
        bool bMountedGathered = false;
        std::vector<SLocalSpot> aFoot;
        std::vector<int> anMounted;
    };
    SLocalSet m_Local;

    std::vector<SItem> m_Items;
    std::vector<SSpot> m_Spots;
    std::vector<int> m_anFree;
    // By tile, the tile's place among the made ones or -1; the made tiles' bucket heads, a
    // tile's rows after each other; the heads of the mounted units' grid cells. Heads are links.
    std::vector<int> m_anTiles;
    std::vector<int> m_anTileHeads;
    std::vector<int> m_anMountedHeads;
    std::vector<std::uint64_t> m_anTileBits;
    int m_nTileColumns = 0;
    // The rectangle's corner, and the last bucket column and row as floats, as the bucket of
    // a coordinate is held to them: each twice, in the lanes of SpanOf.
    alignas(16) float m_afOrigin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    alignas(16) float m_afLast[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float m_fInvBucket = 1.0f;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nFootBuckets = 0;
    int m_nGridWidth = 0;
    int m_nGridHeight = 0;
    float m_fWidestFoot = 0.0f;
    // The last foot reach worked out, by the bits of what it came from; none at first.
    static constexpr std::uint64_t NO_REACH_KEPT = ~std::uint64_t{0};
    float m_fKeptReach = 0.0f;
    std::uint64_t m_nReachFighting = NO_REACH_KEPT;
    std::uint64_t m_nReachFactorAllowance = 0;
    // The count of form changes the items' forms were read at; none at first.
    static constexpr std::uint64_t NO_FORM_CHANGES = ~std::uint64_t{0};
    std::uint64_t m_nFormChanges = NO_FORM_CHANGES;
    bool m_bUsable = false;
};

inline constexpr CPlaceIndex::STileMasks CPlaceIndex::TILE_MASKS = CPlaceIndex::MakeTileMasks();
