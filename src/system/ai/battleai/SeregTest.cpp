#include "system/ai/battleai/SeregTest.h"

#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/math/Geometry.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
const char* const SEREGTEST_SOURCE = "System/Ai/BattleAI/SeregTest";
const char* const MISSIONAI_SOURCE = "System/Ai/BattleAI/MissionAI";

bool IsGrowable(const CForm* pForm)
{
    return !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

void AppendFormIds(CString& sText, const AArray<CForm*>& aForms, int nNullLine)
{
    for (const CForm* pForm : aForms)
    {
        if (!pForm)
            throw SQBException(SEREGTEST_SOURCE, nNullLine);
        CString sId;
        sId.Format("%d ", pForm->GetIndex());
        sText += sId;
    }
}

// Pools of at most this many forms are grouped over words of their pool numbers, each member's
// near forms found four at a time: the cells would cost more than the distances they save.
constexpr int MASKED_FORMS = 64;
// Up to this many, repeats are looked for pair by pair; beyond, by a table of the forms.
constexpr int FEW_FORMS = 16;
constexpr unsigned FORM_TABLE_BITS = 7;
constexpr size_t FORM_TABLE_SLOTS = size_t{1} << FORM_TABLE_BITS; // twice MASKED_FORMS

// Whether a form repeats among the forms of a pool of more than FEW_FORMS and at most
// MASKED_FORMS, none of them null: an open-addressed table of the forms seen.
bool HasRepeatInTable(const AArray<CForm*>& aPool)
{
    std::array<const CForm*, FORM_TABLE_SLOTS> aSlots{};
    for (const CForm* pForm : aPool)
    {
        const std::uintptr_t nHash = reinterpret_cast<std::uintptr_t>(pForm) * 0x9E3779B97F4A7C15ULL;
        auto n = static_cast<size_t>(nHash >> (64U - FORM_TABLE_BITS));
        for (; aSlots[n]; n = (n + 1) % FORM_TABLE_SLOTS)
            if (aSlots[n] == pForm)
                return true;
        aSlots[n] = pForm;
    }
    return false;
}

// The last pools of more than FEW_FORMS forms found to hold at most MASKED_FORMS distinct forms
// and no null: the AI groups the same few pools, its own forms and its enemy's, every step, and
// a pool the same form for form as one of them holds them as that one did.
class CFittingPools
{
public:
    static CFittingPools& Shared()
    {
        static thread_local CFittingPools s_pools;
        return s_pools;
    }

    bool Holds(const AArray<CForm*>& aPool) const
    {
        const auto nCount = static_cast<size_t>(aPool.GetCount());
        for (const std::vector<CForm*>& aKept : m_aPools)
            if (aKept.size() == nCount && std::equal(aKept.begin(), aKept.end(), aPool.begin()))
                return true;
        return false;
    }

    // In place of the one noted longest ago.
    void Note(const AArray<CForm*>& aPool)
    {
        m_aPools[m_nNext].assign(aPool.begin(), aPool.end());
        m_nNext = (m_nNext + 1) % KEPT;
    }

private:
    static constexpr size_t KEPT = 4;
    std::array<std::vector<CForm*>, KEPT> m_aPools; // an empty one matches no such pool
    size_t m_nNext = 0;
};

// A pool of more than FEW_FORMS and at most MASKED_FORMS forms, worked out afresh: none null,
// none repeated.
bool FitsMasksAfresh(const AArray<CForm*>& aPool)
{
    for (const CForm* pForm : aPool)
        if (!pForm)
            return false;
    return !HasRepeatInTable(aPool);
}

// A pool of at most MASKED_FORMS distinct forms, none of them null.
bool FitsMasks(const AArray<CForm*>& aPool)
{
    const int nCount = aPool.GetCount();
    if (nCount > MASKED_FORMS)
        return false;
    if (nCount > FEW_FORMS)
    {
        CFittingPools& pools = CFittingPools::Shared();
        if (pools.Holds(aPool))
            return true;
        if (!FitsMasksAfresh(aPool))
            return false;
        pools.Note(aPool);
        return true;
    }
    for (int i = 0; i < nCount; ++i)
        if (!aPool[i])
            return false;
    for (int i = 1; i < nCount; ++i)
        for (int j = 0; j < i; ++j)
            if (aPool[j] == aPool[i])
                return false;
    return true;
}

// The places of a pool of at most MASKED_FORMS forms, x and y apart, padded to whole runs of
// four by places that are not numbers and so are never near.
struct SMaskedPlaces
{
    static constexpr size_t RUN = 4;
    alignas(16) std::array<float, MASKED_FORMS> afX;
    alignas(16) std::array<float, MASKED_FORMS> afY;
};

// How far from the grouping distance a measured root must lie, relative to the root and the
// distance, for a root measured again after small moves to fall on the same side: far above
// the few units in the last place by which the roundings of the two measures can part.
constexpr float GAP_MARGIN = 1.0f / 8192.0f;

// A root's gap: its distance from the grouping distance less the margin, 0 where that is not
// above 0 or not a number. A form that moves less than half of each of its gaps, while the
// other moves less than half of each of its own, leaves the root on the same side. The SSE
// path works it out four at a time.
[[maybe_unused]] float GapOf(float fRoot, float fDistance)
{
    const float fGap = std::fabs(fRoot - fDistance) - (fRoot + std::fabs(fDistance)) * GAP_MARGIN;
    return fGap > 0.0f ? fGap : 0.0f;
}

// The bits of the candidates whose ground distance to the member is at most the distance,
// worked out as PointDistance does (the candidate's place less the member's, the squares
// summed, the root taken), so that each answer is the same to the bit. Noting gaps, each root
// measured lowers the member's and the candidate's least gap to its own.
template <bool NOTE_GAPS>
std::uint64_t NearBits(const SMaskedPlaces& places, size_t nMember, float fDistance, std::uint64_t nCandidates,
                       std::array<float, MASKED_FORMS>& afGaps)
{
    const float fX = places.afX[nMember];
    const float fY = places.afY[nMember];
    std::uint64_t nNear = 0;
#if defined(__SSE2__)
    const __m128 vX = _mm_set1_ps(fX);
    const __m128 vY = _mm_set1_ps(fY);
    const __m128 vDistance = _mm_set1_ps(fDistance);
    const __m128 vSign = _mm_set1_ps(-0.0f);
    const __m128 vScale = _mm_andnot_ps(vSign, vDistance);
    const __m128 vMargin = _mm_set1_ps(GAP_MARGIN);
    const __m128 vNone = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128i vLanes = _mm_set_epi32(8, 4, 2, 1);
    __m128 vMemberGap = vNone;
    for (std::uint64_t nLeft = nCandidates; nLeft != 0;)
    {
        const auto nFirst = static_cast<size_t>(std::countr_zero(nLeft)) & ~(SMaskedPlaces::RUN - 1);
        const __m128 vDx = _mm_sub_ps(_mm_load_ps(&places.afX[nFirst]), vX);
        const __m128 vDy = _mm_sub_ps(_mm_load_ps(&places.afY[nFirst]), vY);
        const __m128 vRoot = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vDx, vDx), _mm_mul_ps(vDy, vDy)));
        nNear |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_cmple_ps(vRoot, vDistance))) << nFirst;
        nLeft &= ~(std::uint64_t{0xF} << nFirst);
        if constexpr (!NOTE_GAPS)
            continue;
        // As GapOf; the max takes its second operand where the first is not a number.
        const __m128 vOff = _mm_andnot_ps(vSign, _mm_sub_ps(vRoot, vDistance));
        const __m128 vGap =
            _mm_max_ps(_mm_sub_ps(vOff, _mm_mul_ps(_mm_add_ps(vRoot, vScale), vMargin)), _mm_setzero_ps());
        const __m128i vRun = _mm_set1_epi32(static_cast<int>((nCandidates >> nFirst) & 0xF));
        const __m128 vMeasured = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(vRun, vLanes), vLanes));
        const __m128 vNoted = _mm_or_ps(_mm_and_ps(vMeasured, vGap), _mm_andnot_ps(vMeasured, vNone));
        _mm_store_ps(&afGaps[nFirst], _mm_min_ps(_mm_load_ps(&afGaps[nFirst]), vNoted));
        vMemberGap = _mm_min_ps(vMemberGap, vNoted);
    }
    if constexpr (!NOTE_GAPS)
        return nNear & nCandidates;
    vMemberGap = _mm_min_ps(vMemberGap, _mm_shuffle_ps(vMemberGap, vMemberGap, _MM_SHUFFLE(1, 0, 3, 2)));
    vMemberGap = _mm_min_ps(vMemberGap, _mm_shuffle_ps(vMemberGap, vMemberGap, _MM_SHUFFLE(2, 3, 0, 1)));
    afGaps[nMember] = std::min(afGaps[nMember], _mm_cvtss_f32(vMemberGap));
#else
    for (std::uint64_t nLeft = nCandidates; nLeft != 0; nLeft &= nLeft - 1)
    {
        const auto n = static_cast<size_t>(std::countr_zero(nLeft));
        const float dx = places.afX[n] - fX;
        const float dy = places.afY[n] - fY;
        const float fRoot = std::sqrt(dx * dx + dy * dy);
        if (fRoot <= fDistance)
            nNear |= std::uint64_t{1} << n;
        if constexpr (!NOTE_GAPS)
            continue;
        const float fGap = GapOf(fRoot, fDistance);
        afGaps[n] = std::min(afGaps[n], fGap);
        afGaps[nMember] = std::min(afGaps[nMember], fGap);
    }
#endif
    return nNear & nCandidates;
}

// Groupings of pools of at most this many forms hold through small moves. In larger ones, as all
// of an army's forms in a large battle, some root lies near the distance for nearly every form
// and the forms move every step: such a grouping seldom holds there, and noting the gaps costs
// more than the few it saves. A larger pool's grouping holds only while every place is the same
// to the bit, as when its forms stand.
constexpr int KEPT_FORMS = FEW_FORMS;

// A pool's grouping over words of its pool numbers: the members of its armies in order, and
// the places, growable forms and distance it was made from. Only the roots the grouping
// measured decide it, so while each form stands within half of its least gap of where it
// stood, every root falls where it fell, and the grouping made again would be the same.
class CMaskedGrouping
{
public:
    bool IsOf(const AArray<CForm*>& aPool) const
    {
        return m_nCount == aPool.GetCount() && std::equal(aPool.begin(), aPool.end(), m_apPool.begin());
    }

    // Whether the grouping made now would be this one, for its pool.
    bool Holds(std::uint64_t nGrowable, float fDistance, const SMaskedPlaces& places) const
    {
        if (nGrowable != m_nGrowable || std::bit_cast<std::uint32_t>(fDistance) != m_nDistanceBits)
            return false;
        const auto nCount = static_cast<size_t>(m_nCount);
        if (m_nCount > KEPT_FORMS)
            return std::memcmp(places.afX.data(), m_places.afX.data(), nCount * sizeof(float)) == 0 &&
                   std::memcmp(places.afY.data(), m_places.afY.data(), nCount * sizeof(float)) == 0;
        std::uint64_t nStill = 0;
        for (size_t n = 0; n < nCount; ++n)
        {
            const float dx = places.afX[n] - m_places.afX[n];
            const float dy = places.afY[n] - m_places.afY[n];
            nStill |= static_cast<std::uint64_t>(dx * dx + dy * dy < m_afReachSq[n]) << n;
        }
        return nStill == (nCount == MASKED_FORMS ? ~std::uint64_t{0} : (std::uint64_t{1} << nCount) - 1);
    }

    // The pool's grouping made afresh, kept with what it was made from.
    void Make(const AArray<CForm*>& aPool, std::uint64_t nGrowable, float fDistance, const SMaskedPlaces& places)
    {
        m_nCount = aPool.GetCount();
        std::copy(aPool.begin(), aPool.end(), m_apPool.begin());
        m_nGrowable = nGrowable;
        m_nDistanceBits = std::bit_cast<std::uint32_t>(fDistance);
        m_places = places;
        if (m_nCount <= KEPT_FORMS)
            Group<true>(places, fDistance);
        else
            Group<false>(places, fDistance);
    }

    int GetArmyCount() const { return m_nArmies; }
    int GetArmyFirst(int a) const { return a == 0 ? 0 : m_anArmyEnds[static_cast<size_t>(a - 1)]; }
    int GetArmyEnd(int a) const { return m_anArmyEnds[static_cast<size_t>(a)]; }
    int GetMember(int m) const { return m_anMembers[static_cast<size_t>(m)]; }

private:
    // As the pass over what is left of the pool: a form is left until a candidate army takes
    // it, and a member takes the growable forms near it in their pool order, the order of the
    // bits. Noting gaps, each form's reach is kept.
    template <bool NOTE_GAPS>
    void Group(const SMaskedPlaces& places, float fDistance)
    {
        std::array<float, MASKED_FORMS> afGaps;
        if constexpr (NOTE_GAPS)
            afGaps.fill(std::numeric_limits<float>::infinity());
        m_nArmies = 0;
        int nMembers = 0;
        std::uint64_t nLeft = m_nCount == MASKED_FORMS ? ~std::uint64_t{0} : (std::uint64_t{1} << m_nCount) - 1;
        while (nLeft != 0)
        {
            int m = nMembers;
            m_anMembers[static_cast<size_t>(nMembers++)] = std::countr_zero(nLeft);
            nLeft &= nLeft - 1;
            for (; m < nMembers; ++m)
            {
                const auto nMember = static_cast<size_t>(m_anMembers[static_cast<size_t>(m)]);
                std::uint64_t nNear = NearBits<NOTE_GAPS>(places, nMember, fDistance, nLeft & m_nGrowable, afGaps);
                nLeft &= ~nNear;
                for (; nNear != 0; nNear &= nNear - 1)
                    m_anMembers[static_cast<size_t>(nMembers++)] = std::countr_zero(nNear);
            }
            m_anArmyEnds[static_cast<size_t>(m_nArmies++)] = nMembers;
        }
        if constexpr (NOTE_GAPS)
            for (size_t n = 0; n < static_cast<size_t>(m_nCount); ++n)
            {
                const float fReach = 0.5f * afGaps[n];
                m_afReachSq[n] = fReach * fReach;
            }
    }

    int m_nCount = -1; // no pool yet
    std::array<const CForm*, MASKED_FORMS> m_apPool{};
    std::uint64_t m_nGrowable = 0;
    std::uint32_t m_nDistanceBits = 0;
    SMaskedPlaces m_places{};
    std::array<float, MASKED_FORMS> m_afReachSq{}; // by form: the square of half its least gap
    std::array<int, MASKED_FORMS> m_anMembers{};   // the armies' members' pool numbers, army by army
    std::array<int, MASKED_FORMS> m_anArmyEnds{};  // by army: the end of its members
    int m_nArmies = 0;
};

// The last few pools' groupings: the AI groups the same few pools, its own forms and its
// enemy's, every step, and most forms move little from one step to the next.
class CMaskedGroupings
{
public:
    static CMaskedGroupings& Shared()
    {
        static thread_local CMaskedGroupings s_groupings;
        return s_groupings;
    }

    // The number of the grouping kept for the pool, or -1. A pool kept here once fitted the
    // masks, and holds the same forms in the same order.
    int Find(const AArray<CForm*>& aPool) const
    {
        for (size_t n = 0; n < KEPT; ++n)
            if (m_aKept[n].IsOf(aPool))
                return static_cast<int>(n);
        return -1;
    }

    // The pool's grouping, given its kept one's number: that one while it holds, else one made
    // afresh in its place or, for a new pool, in place of the one made longest ago.
    const CMaskedGrouping& Of(int nKept, const AArray<CForm*>& aPool, std::uint64_t nGrowable, float fDistance,
                              const SMaskedPlaces& places)
    {
        if (nKept < 0)
        {
            nKept = static_cast<int>(m_nNext);
            m_nNext = (m_nNext + 1) % KEPT;
        }
        else if (m_aKept[static_cast<size_t>(nKept)].Holds(nGrowable, fDistance, places))
            return m_aKept[static_cast<size_t>(nKept)];
        CMaskedGrouping& grouping = m_aKept[static_cast<size_t>(nKept)];
        grouping.Make(aPool, nGrowable, fDistance, places);
        return grouping;
    }

private:
    static constexpr size_t KEPT = 4;
    std::array<CMaskedGrouping, KEPT> m_aKept;
    size_t m_nNext = 0;
};

// The growable forms of a pool by cells a little wider than the grouping distance, so that a
// form within the distance of a point lies in the point's cell or one of the eight around it. A
// form taken by a candidate army leaves the grid, so a dense crowd is measured once, not once
// per member. The forms lie in one array by cell and the ones left are bits of a set over it,
// so a walk of a row of cells reads only the forms still left; each cell, and each form that
// cannot grow, keeps where its three rows lie, all found in one pass in key order.
class CPoolGrid
{
public:
    // One grid serves every grouping in turn: the AI groups twice a step, and the room is kept.
    static CPoolGrid& Shared()
    {
        static thread_local CPoolGrid s_grid;
        return s_grid;
    }

    // Holds the pool's growable forms by cell. False for a pool with a null or a repeated growable
    // form, a distance that is not a positive number, or a position too far out for the cells'
    // numbers: those are grouped by the plain pass. A form that cannot grow only ever seeds, once
    // for each time it is listed, as in the plain pass, so its repeats change nothing here.
    bool Fill(const std::vector<CForm*>& aPool, float fDistance)
    {
        if (!(fDistance > 0.0f) || !std::isfinite(fDistance) || aPool.size() > MAX_POOL_NUMBER)
            return false;
        m_fCell = CellSize(fDistance);
        m_aPositions.clear();
        m_aEntries.clear();
        m_aLoners.clear();
        for (size_t i = 0; i < aPool.size(); ++i)
        {
            const CForm* pForm = aPool[i];
            if (!pForm)
                return false;
            const VECTOR v = pForm->GetPosition();
            const float fX = v.x / m_fCell;
            const float fY = v.y / m_fCell;
            if (!InRange(fX) || !InRange(fY))
                return false;
            m_aPositions.push_back(v);
            (IsGrowable(pForm) ? m_aEntries : m_aLoners).push_back(Entry(Key(Floor(fX), Floor(fY)), i));
        }
        // By cell, and in a cell by pool number.
        std::sort(m_aEntries.begin(), m_aEntries.end());
        std::sort(m_aLoners.begin(), m_aLoners.end());
        return MakeCells(aPool);
    }

    const VECTOR& GetPosition(int n) const { return m_aPositions[static_cast<size_t>(n)]; }

    // Not yet taken by a candidate army.
    bool IsLeft(int n) const
    {
        const int e = m_anEntryOf[static_cast<size_t>(n)];
        return e < 0 || IsEntryLeft(e);
    }

    // Takes the forms left in the nine cells around pool form n that lie within the distance of
    // it out of the grid, into aNear in pool order.
    void TakeNear(int n, float fDistance, std::vector<int>& aNear)
    {
        aNear.clear();
        const VECTOR& v = GetPosition(n);
        const int e = m_anEntryOf[static_cast<size_t>(n)];
        const SRows rows = e < 0 ? m_aLonerRows[static_cast<size_t>(~e)]
                                 : m_aCellRows[static_cast<size_t>(m_anCellOf[static_cast<size_t>(e)])];
        for (size_t r = 0; r < ROWS; ++r)
        {
            if (rows.anWord[r] >= 0)
                TakeInWord(rows.anWord[r], rows.anMask[r], v, fDistance, aNear);
            else if (rows.anFirst[r] < rows.anEnd[r])
                TakeInRange(rows.anFirst[r], rows.anEnd[r], v, fDistance, aNear);
        }
        std::sort(aNear.begin(), aNear.end());
    }

    // A seed leaves the grid without being measured.
    void Take(int n)
    {
        if (const int e = m_anEntryOf[static_cast<size_t>(n)]; e >= 0)
            m_anLeftBits[static_cast<size_t>(e / WORD_BITS)] &= ~Bit(e);
    }

private:
    // A form's cell key above its pool number, so that entries sort as single words by cell, and
    // in a cell by pool number.
    using SEntry = std::uint64_t;
    static constexpr int NUMBER_BITS = 24;
    static constexpr size_t MAX_POOL_NUMBER = (size_t{1} << NUMBER_BITS) - 1;
    static constexpr size_t ROWS = 3;
    // Where the entries of the three cells of each of a cell's three rows lie, from the row
    // below it up.
    // A row within one word of the set, as most are, is its word and the row's bits in it; an
    // empty one and one over more words have no word.
    struct SRows
    {
        std::array<int, ROWS> anFirst{};
        std::array<int, ROWS> anEnd{};
        std::array<int, ROWS> anWord{}; // -1 for none
        std::array<std::uint64_t, ROWS> anMask{};
    };
    // A growable form by entry: where it stands and its pool number.
    struct SEntryPoint
    {
        VECTOR vPosition;
        int n = 0;
    };
    static constexpr int WORD_BITS = 64;

    // Far below where a quotient's rounding could move a point by a whole cell.
    static constexpr float MAX_CELL = 65536.0f;

    static float CellSize(float fDistance) { return fDistance * 1.01f + 1.0f; }
    static bool InRange(float f) { return f > -MAX_CELL && f < MAX_CELL; }
    // Within the cells' range a quotient's truncation is exact as a float, so this is its floor.
    static std::int64_t Floor(float fQuotient)
    {
        const auto n = static_cast<std::int64_t>(fQuotient);
        return n - static_cast<std::int64_t>(static_cast<float>(n) > fQuotient);
    }
    // Row by row, so that a row's three cells are one run of keys; a row's columns and the one
    // beyond either end lie in its own span of ROW keys, and no key is negative.
    static constexpr std::int64_t ROW = std::int64_t{1} << 18;
    static constexpr std::int64_t ORIGIN = std::int64_t{1} << 17;
    static std::int64_t Key(std::int64_t nX, std::int64_t nY) { return (nY + ORIGIN) * ROW + nX + ORIGIN; }
    static SEntry Entry(std::int64_t nKey, size_t n) { return static_cast<SEntry>(nKey) << NUMBER_BITS | n; }
    static std::int64_t KeyOf(SEntry entry) { return static_cast<std::int64_t>(entry >> NUMBER_BITS); }
    static int NumberOf(SEntry entry) { return static_cast<int>(entry & MAX_POOL_NUMBER); }
    static std::uint64_t Bit(int e) { return std::uint64_t{1} << (e % WORD_BITS); }
    bool IsEntryLeft(int e) const { return (m_anLeftBits[static_cast<size_t>(e / WORD_BITS)] & Bit(e)) != 0; }

    // Every entry left, its pool number's entry, and the cells in key order with their rows.
    // False for a repeated form: its entries share their place, so they lie in one cell.
    bool MakeCells(const std::vector<CForm*>& aPool)
    {
        const size_t nEntries = m_aEntries.size();
        m_anEntryOf.assign(aPool.size(), -1);
        m_anCellOf.resize(nEntries);
        m_aEntryPoints.resize(nEntries);
        m_anCellKeys.clear();
        m_anCellFirsts.clear();
        for (size_t e = 0; e < nEntries; ++e)
        {
            const int n = NumberOf(m_aEntries[e]);
            m_anEntryOf[static_cast<size_t>(n)] = static_cast<int>(e);
            m_aEntryPoints[e] = {GetPosition(n), n};
            if (e == 0 || KeyOf(m_aEntries[e]) != KeyOf(m_aEntries[e - 1]))
            {
                m_anCellKeys.push_back(KeyOf(m_aEntries[e]));
                m_anCellFirsts.push_back(static_cast<int>(e));
            }
            else if (IsInCellBefore(aPool, e))
                return false;
            m_anCellOf[e] = static_cast<int>(m_anCellKeys.size()) - 1;
        }
        for (size_t l = 0; l < m_aLoners.size(); ++l)
            m_anEntryOf[static_cast<size_t>(NumberOf(m_aLoners[l]))] = ~static_cast<int>(l);
        m_anLeftBits.assign((nEntries + WORD_BITS - 1) / WORD_BITS, ~std::uint64_t{0});
        MakeCellRows(nEntries);
        return true;
    }

    // Whether entry e's form is one of the entries before it in its cell, the last cell laid.
    bool IsInCellBefore(const std::vector<CForm*>& aPool, size_t e) const
    {
        const CForm* pForm = aPool[static_cast<size_t>(NumberOf(m_aEntries[e]))];
        for (auto f = static_cast<size_t>(m_anCellFirsts.back()); f < e; ++f)
            if (aPool[static_cast<size_t>(NumberOf(m_aEntries[f]))] == pForm)
                return true;
        return false;
    }

    // A key is linear in a cell's column and row, so the three cells of a row around a cell
    // begin and end at keys that grow with the cell's own: one walk over the cells, ahead of the
    // cells and forms that cannot grow being laid in key order, finds where all their rows lie.
    // A sentinel cell past the last holds the end of the entries.
    void MakeCellRows(size_t nEntries)
    {
        const size_t nCells = m_anCellKeys.size();
        m_anCellKeys.push_back(std::numeric_limits<std::int64_t>::max());
        m_anCellFirsts.push_back(static_cast<int>(nEntries));
        m_aCellRows.resize(nCells);
        m_aLonerRows.resize(m_aLoners.size());
        std::array<size_t, ROWS> anFirstCell{};
        std::array<size_t, ROWS> anEndCell{};
        const auto Lay = [this, &anFirstCell, &anEndCell](std::int64_t nKey, SRows& rows)
        {
            for (size_t r = 0; r < ROWS; ++r)
            {
                const std::int64_t nRowKey = nKey + (static_cast<std::int64_t>(r) - 1) * ROW;
                while (m_anCellKeys[anFirstCell[r]] < nRowKey - 1)
                    ++anFirstCell[r];
                while (m_anCellKeys[anEndCell[r]] <= nRowKey + 1)
                    ++anEndCell[r];
                SetRow(rows, r, m_anCellFirsts[anFirstCell[r]], m_anCellFirsts[anEndCell[r]]);
            }
        };
        size_t l = 0;
        for (size_t c = 0; c < nCells; ++c)
        {
            for (; l < m_aLoners.size() && KeyOf(m_aLoners[l]) < m_anCellKeys[c]; ++l)
                Lay(KeyOf(m_aLoners[l]), m_aLonerRows[l]);
            Lay(m_anCellKeys[c], m_aCellRows[c]);
        }
        for (; l < m_aLoners.size(); ++l)
            Lay(KeyOf(m_aLoners[l]), m_aLonerRows[l]);
    }

    static void SetRow(SRows& rows, size_t r, int nFirst, int nEnd)
    {
        rows.anFirst[r] = nFirst;
        rows.anEnd[r] = nEnd;
        rows.anWord[r] = nFirst < nEnd && nFirst / WORD_BITS == (nEnd - 1) / WORD_BITS ? nFirst / WORD_BITS : -1;
        rows.anMask[r] = rows.anWord[r] < 0 ? 0 : BitsOf(rows.anWord[r], nFirst, nEnd);
    }

    // The bits of word w for the entries from nFirst to before nEnd.
    static std::uint64_t BitsOf(int w, int nFirst, int nEnd)
    {
        const int nLow = std::max(nFirst - w * WORD_BITS, 0);
        const int nHigh = std::min(nEnd - w * WORD_BITS, WORD_BITS);
        if (nLow >= nHigh)
            return 0;
        const std::uint64_t nBelowHigh = nHigh == WORD_BITS ? ~std::uint64_t{0} : (std::uint64_t{1} << nHigh) - 1;
        return nBelowHigh & (~std::uint64_t{0} << nLow);
    }

    // The entries left among the bits of word w that the mask holds.
    void TakeInWord(int w, std::uint64_t nMask, const VECTOR& v, float fDistance, std::vector<int>& aNear)
    {
        std::uint64_t& nWord = m_anLeftBits[static_cast<size_t>(w)];
        const SEntryPoint* pPoints = m_aEntryPoints.data() + static_cast<std::ptrdiff_t>(w) * WORD_BITS;
        std::uint64_t nBits = nWord & nMask;
        while (nBits != 0)
        {
            const int b = std::countr_zero(nBits);
            nBits &= nBits - 1;
            const SEntryPoint& point = pPoints[b];
            if (PointDistance(point.vPosition, v) > fDistance)
                continue;
            aNear.push_back(point.n);
            nWord &= ~(std::uint64_t{1} << b);
        }
    }

    // The entries left from nFirst to before nEnd, a word of the set at a time.
    void TakeInRange(int nFirst, int nEnd, const VECTOR& v, float fDistance, std::vector<int>& aNear)
    {
        for (int w = nFirst / WORD_BITS; w * WORD_BITS < nEnd; ++w)
            TakeInWord(w, BitsOf(w, nFirst, nEnd), v, fDistance, aNear);
    }

    float m_fCell = 1.0f;
    std::vector<VECTOR> m_aPositions;        // by pool number
    std::vector<SEntry> m_aEntries;          // by key, then pool number
    std::vector<SEntry> m_aLoners;           // the forms that cannot grow, by key, then pool number
    std::vector<int> m_anEntryOf;            // by pool number: its entry, or ~ its loner for a form that cannot grow
    std::vector<int> m_anCellOf;             // by entry
    std::vector<std::int64_t> m_anCellKeys;  // by cell, and the sentinel
    std::vector<int> m_anCellFirsts;         // by cell, and the sentinel: its first entry
    std::vector<SEntryPoint> m_aEntryPoints; // by entry
    std::vector<SRows> m_aCellRows;          // by cell, in key order
    std::vector<SRows> m_aLonerRows;         // by loner
    std::vector<std::uint64_t> m_anLeftBits; // by entry: set while no candidate army took it
};
// The lists are a few armies long: a stable insertion sort puts them in the order
// std::stable_sort gives, without its buffer. Strengths that are not numbers do not order
// strictly, and there the two could part, so such a list goes to std::stable_sort.
constexpr size_t FEW_ARMIES = 32;

void SortStrongestFirst(std::vector<std::pair<float, int>>& aKeyed)
{
    const auto stronger = [](const std::pair<float, int>& a, const std::pair<float, int>& b)
    { return a.first > b.first; };
    const bool bNumbers =
        std::none_of(aKeyed.begin(), aKeyed.end(), [](const std::pair<float, int>& k) { return std::isnan(k.first); });
    if (!bNumbers || aKeyed.size() > FEW_ARMIES)
    {
        std::stable_sort(aKeyed.begin(), aKeyed.end(), stronger);
        return;
    }
    for (size_t i = 1; i < aKeyed.size(); ++i)
    {
        const std::pair<float, int> moved = aKeyed[i];
        size_t j = i;
        for (; j > 0 && stronger(moved, aKeyed[j - 1]); --j)
            aKeyed[j] = aKeyed[j - 1];
        aKeyed[j] = moved;
    }
}
} // namespace

CSeregTest::CSeregTest(const CSeregTest& other) : m_aForms(other.m_aForms) {}

CSeregTest& CSeregTest::operator=(const CSeregTest& other)
{
    Assign(other);
    return *this;
}

void CSeregTest::Assign(const CSeregTest& other)
{
    if (this == &other)
        return;
    m_aForms.RemoveAll();
    m_aForms.Append(other.m_aForms, true);
}

VECTOR CSeregTest::GetCentre() const
{
    VECTOR vSum;
    for (const CForm* pForm : m_aForms)
        vSum += pForm->GetPosition();
    const float fCount = static_cast<float>(m_aForms.GetCount());
    return VECTOR(vSum.x / fCount, vSum.y / fCount, vSum.z / fCount);
}

float CSeregTest::GetStrength(bool bMelee, bool bRanged, int nEnemyComposition) const
{
    return GetFormsStrength(m_aForms, bMelee, bRanged, nEnemyComposition);
}

bool CSeregTest::AddNearForms(const AArray<CForm*>& aPool, CForm* pMember, float fDistance)
{
    bool bAdded = false;
    for (CForm* pForm : aPool)
    {
        if (pForm == pMember || m_aForms.Contains(pForm) || !IsGrowable(pForm))
            continue;
        // The ground distance the forms' distance caches hold once refreshed, measured without
        // filling a cache: grouping again after a load must change nothing that is saved.
        if (PointDistance(pForm->GetPosition(), pMember->GetPosition()) <= fDistance)
        {
            m_aForms.Add(pForm);
            bAdded = true;
        }
    }
    return bAdded;
}

void CSeregTest::Grow(const AArray<CForm*>& aPool, float fDistance)
{
    GrowFrom(std::vector<CForm*>(aPool.begin(), aPool.end()), fDistance);
}

void CSeregTest::GrowFrom(const std::vector<CForm*>& aPool, float fDistance)
{
    // Members added during the pass are visited in the same pass, so a second pass would find
    // nothing new: every member has then been measured against the whole pool.
    std::unordered_set<const CForm*> members(m_aForms.begin(), m_aForms.end());
    for (int i = 0; i < m_aForms.GetCount(); ++i)
    {
        const CForm* pMember = m_aForms[i];
        const VECTOR vMember = pMember->GetPosition();
        for (CForm* pForm : aPool)
        {
            if (pForm == pMember || members.count(pForm) != 0 || !IsGrowable(pForm))
                continue;
            if (PointDistance(pForm->GetPosition(), vMember) <= fDistance)
            {
                m_aForms.Add(pForm);
                members.insert(pForm);
            }
        }
    }
}

CSeregTest::CRefill::~CRefill()
{
    m_aList.RemoveRange(m_nHanded, m_aList.GetCount());
}

CSeregTest& CSeregTest::CRefill::Next()
{
    CSeregTest& army = NextKeepingMembers();
    army.m_aForms.RemoveRange(0, army.m_aForms.GetCount());
    return army;
}

CSeregTest& CSeregTest::CRefill::NextKeepingMembers()
{
    if (m_nHanded == m_aList.GetCount())
        m_aList.Add(CSeregTest());
    CSeregTest& army = m_aList[m_nHanded++];
    // Only a stored list fills the index lists; an empty one is already as a new one's.
    if (army.m_aFormIndices.GetCount() != 0)
        army.m_aFormIndices.RemoveAll();
    return army;
}

void CSeregTest::BuildList(AArray<CSeregTest>& aList, const AArray<CForm*>& aPool, float fDistance)
{
    CRefill list(aList);
    if (const int nKept = CMaskedGroupings::Shared().Find(aPool); nKept >= 0 || FitsMasks(aPool))
    {
        BuildListByMasks(list, aPool, fDistance, nKept);
        return;
    }
    std::vector<CForm*> aLeft(aPool.begin(), aPool.end());
    if (CPoolGrid::Shared().Fill(aLeft, fDistance))
    {
        BuildListInGrid(list, aLeft, fDistance);
        return;
    }
    // At most one candidate army per form; with the room made first, an army is grown where it
    // is kept and no army is copied.
    list.Reserve(static_cast<int>(aLeft.size()));
    while (!aLeft.empty())
    {
        CSeregTest& work = list.Next();
        work.AddForm(aLeft[0]);
        work.GrowFrom(aLeft, fDistance);
        // Each member takes the first of its entries out of the pool.
        std::unordered_set<const CForm*> taken(work.m_aForms.begin(), work.m_aForms.end());
        std::vector<CForm*> aRest;
        aRest.reserve(aLeft.size());
        for (CForm* pForm : aLeft)
            if (taken.erase(pForm) == 0)
                aRest.push_back(pForm);
        if (!taken.empty())
            throw SQBException(MISSIONAI_SOURCE, 90);
        aLeft = std::move(aRest);
    }
}

void CSeregTest::BuildListByMasks(CRefill& list, const AArray<CForm*>& aPool, float fDistance, int nKept)
{
    const int nCount = aPool.GetCount();
    SMaskedPlaces places;
    std::uint64_t nGrowable = 0;
    for (int i = 0; i < nCount; ++i)
    {
        const auto n = static_cast<size_t>(i);
        const VECTOR& v = aPool[i]->GetPosition();
        places.afX[n] = v.x;
        places.afY[n] = v.y;
        nGrowable |= static_cast<std::uint64_t>(IsGrowable(aPool[i])) << n;
    }
    for (auto n = static_cast<size_t>(nCount); n % SMaskedPlaces::RUN != 0; ++n)
    {
        places.afX[n] = std::numeric_limits<float>::quiet_NaN();
        places.afY[n] = std::numeric_limits<float>::quiet_NaN();
    }
    const CMaskedGrouping& grouping = CMaskedGroupings::Shared().Of(nKept, aPool, nGrowable, fDistance, places);
    list.Reserve(nCount);
    for (int a = 0; a < grouping.GetArmyCount(); ++a)
    {
        const int nFirst = grouping.GetArmyFirst(a);
        const int nMembers = grouping.GetArmyEnd(a) - nFirst;
        // The AI groups every step, and most armies come out as the list already holds them:
        // those are left as they are, the same forms in the same order.
        CSeregTest& work = list.NextKeepingMembers();
        AArray<CForm*>& aForms = work.m_aForms;
        bool bSame = aForms.GetCount() == nMembers;
        for (int m = 0; bSame && m < nMembers; ++m)
            bSame = aForms[m] == aPool[grouping.GetMember(nFirst + m)];
        if (bSame)
            continue;
        aForms.RemoveRange(0, aForms.GetCount());
        aForms.Reserve(nMembers);
        for (int m = 0; m < nMembers; ++m)
            aForms.Add(aPool[grouping.GetMember(nFirst + m)]);
    }
}

void CSeregTest::BuildListInGrid(CRefill& list, const std::vector<CForm*>& aPool, float fDistance)
{
    // As the pass over what is left of the pool: a form is left until a candidate army takes
    // it, and a member takes the growable forms near it in their pool order. BuildList has just
    // filled the shared grid with the pool.
    CPoolGrid& grid = CPoolGrid::Shared();
    const int nCount = static_cast<int>(aPool.size());
    // The members' pool numbers, in member order.
    static thread_local std::vector<int> aMembers;
    static thread_local std::vector<int> aNear;
    list.Reserve(nCount);
    int nSeed = 0;
    for (;;)
    {
        while (nSeed < nCount && !grid.IsLeft(nSeed))
            ++nSeed;
        if (nSeed == nCount)
            return;
        CSeregTest& work = list.Next();
        work.AddForm(aPool[static_cast<size_t>(nSeed)]);
        grid.Take(nSeed);
        aMembers.assign(1, nSeed);
        ++nSeed;
        for (size_t i = 0; i < aMembers.size(); ++i)
        {
            grid.TakeNear(aMembers[i], fDistance, aNear);
            for (const int n : aNear)
            {
                work.m_aForms.Add(aPool[static_cast<size_t>(n)]);
                aMembers.push_back(n);
            }
        }
    }
}

void CSeregTest::SortList(AArray<CSeregTest>& aList, int nKind)
{
    // The kinds' comparisons: melee, missile, or both.
    if (nKind != SORT_MELEE && nKind != SORT_MISSILE && nKind != SORT_ALL)
        return;
    const bool bMelee = nKind != SORT_MISSILE;
    const bool bRanged = nKind != SORT_MELEE;
    // Stable, so that equal strengths keep their list order on every peer. Each army's strength
    // is worked out once rather than at every comparison: the kept values compare as the
    // comparisons CompareStrength0, 1 and 4 do, so the order is theirs.
    static thread_local std::vector<std::pair<float, int>> aKeyed;
    aKeyed.clear();
    for (int i = 0; i < aList.GetCount(); ++i)
        aKeyed.emplace_back(aList[i].GetStrength(bMelee, bRanged, FORMS_COMPOSITION_MIXED), i);
    SortStrongestFirst(aKeyed);
    // The members change hands in place instead of being copied, along the cycles of the new
    // order: entry i takes the members of army aKeyed[i], found where the earlier swaps moved
    // them. As with a copy, the sorted armies' index lists start empty.
    const int nCount = aList.GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        int nFrom = aKeyed[static_cast<size_t>(i)].second;
        while (nFrom < i)
            nFrom = aKeyed[static_cast<size_t>(nFrom)].second;
        if (nFrom != i)
            aList[i].m_aForms.Swap(aList[nFrom].m_aForms);
        aList[i].m_aFormIndices.RemoveAll();
    }
}

bool CSeregTest::CompareStrength0(const CSeregTest& a, const CSeregTest& b)
{
    return a.GetStrength(true, false, FORMS_COMPOSITION_MIXED) > b.GetStrength(true, false, FORMS_COMPOSITION_MIXED);
}

bool CSeregTest::CompareStrength1(const CSeregTest& a, const CSeregTest& b)
{
    return a.GetStrength(false, true, FORMS_COMPOSITION_MIXED) > b.GetStrength(false, true, FORMS_COMPOSITION_MIXED);
}

bool CSeregTest::CompareStrength4(const CSeregTest& a, const CSeregTest& b)
{
    return a.GetStrength(true, true, FORMS_COMPOSITION_MIXED) > b.GetStrength(true, true, FORMS_COMPOSITION_MIXED);
}

float DistanceSq2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float CellDistanceSq(const MovementVertex* pA, const MovementVertex* pB)
{
    if (!pA || !pB)
        throw SQBException(SEREGTEST_SOURCE, 17);
    const float dx = static_cast<float>(pA->x) - static_cast<float>(pB->x);
    const float dy = static_cast<float>(pA->y) - static_cast<float>(pB->y);
    return dx * dx + dy * dy;
}

int FindNearestPoint(const VECTOR& vPosition, AArray<VECTOR> aPoints, float& fDistanceSq)
{
    int nBest = -1;
    fDistanceSq = -1.0f;
    for (int i = 0; i < aPoints.GetCount(); ++i)
    {
        const float d = DistanceSq2D(vPosition, aPoints[i]);
        if (nBest < 0 || d < fDistanceSq)
        {
            nBest = i;
            fDistanceSq = d;
        }
    }
    return nBest;
}

CString FormatFormIds(AArray<CForm*> aForms)
{
    CString sText("[ ");
    AppendFormIds(sText, aForms, 117);
    sText += "]";
    return sText;
}

CString FormatArmyFormIds(const CArmy* pArmy)
{
    if (!pArmy)
        throw SQBException(SEREGTEST_SOURCE, 134);
    CString sText("[ ");
    AppendFormIds(sText, pArmy->GetForms(), 144);
    sText += "]";
    return sText;
}
