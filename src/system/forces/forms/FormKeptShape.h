#pragma once
// CKeptFormationShape: a form's last answers for its shape in a formation: the centre offset of
// its living soldiers' slots and its radius about that centre, each under the values it was
// worked out from. A moving form rearranges every few seconds and a journey asks for the narrow
// formations' radii, mostly over the same soldiers in the same slots; the answers of the last
// two formations asked for are kept.

#include "system/foundation/math/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CUnit;

class CKeptFormationShape
{
public:
    struct SShape
    {
        VECTOR vCentre;
        int nRadius = 0;
    };
    // What the shape reads besides the formation's fixed tables, floats by their bits. The form's
    // list and its soldiers' slots are those its slot table was last made from while the table's
    // count of makes stays; with no fallen soldier raised anywhere since, a soldier of that list
    // can only have fallen, so the same count of the living means the same living.
    struct SKey
    {
        int nType = -1;
        std::uint32_t nScale = 0;
        std::uint32_t nSpacingA = 0;
        std::uint32_t nSpacingB = 0;
        std::uint32_t nTableMakes = 0;
        int nLiving = 0;
        std::uint64_t nRevivals = 0;
        const CUnit* pRepresentative = nullptr;
        std::uint32_t nRepresentativeRadius = 0;

        bool operator==(const SKey& other) const = default;
    };

    // The shape kept under the key; false when there is none.
    bool Find(const SKey& key, SShape& shape);
    // Keeps the shape in place of the one asked for least lately.
    void Keep(const SKey& key, const SShape& shape);

private:
    struct SEntry
    {
        SKey key;
        SShape shape;
        bool bKept = false;
    };
    std::array<SEntry, 2> m_aEntries{};
    std::size_t m_nLatest = 0;
};
