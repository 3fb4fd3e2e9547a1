// Melee target choice: a unit takes the nearest enemy soldier it may reach, preferring the
// front row of a large enemy form, skipping soldiers that already have their fill of
// attackers, and turning on a soldier of its own attackers when one stands nearer.

#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/MeleeKeptRows.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/UnitModifiers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The row of a unit's slot in its form's formation; 0 when the formation has none for it.
int RowOf(const CUnit* pUnit)
{
    const CForm* pForm = pUnit->GetForm();
    const SFormationLayout* pLayout = pForm ? pForm->GetFormationRecord() : nullptr;
    if (!pLayout)
        return 0;
    const auto it = pLayout->m_mapSlotToRow.Find(pUnit->GetSlotIndex());
    return it != pLayout->m_mapSlotToRow.end() ? it->second.m_nRow : 0;
}

// The rows of a formation's slots by slot number, read once from its slot lookup in place of a
// search of the lookup per soldier. The lookups are filled from the built-in tables at core
// start and hold the same slots ever after; a table is made again when its lookup's count or
// first slot differs.
class CSlotRows
{
public:
    // The table of the formation, or null for a formation of none or of slots too far apart.
    static const CSlotRows* Of(const SFormationLayout* pLayout)
    {
        if (!pLayout)
            return nullptr;
        for (CSlotRows& table : s_aTables)
            if (table.m_pLayout == pLayout)
            {
                if (!table.IsMadeFrom(*pLayout))
                    table.Make(*pLayout);
                return table.m_bDense ? &table : nullptr;
            }
        CSlotRows& table = s_aTables.emplace_back();
        table.Make(*pLayout);
        return table.m_bDense ? &table : nullptr;
    }

    // The table's rows as plain values: a loop that stores bytes keeps these in registers, where
    // it would read the table's fields again after every store.
    struct SView
    {
        const int* m_pRows = nullptr;
        std::size_t m_nRows = 0;
        int m_nFirstSlot = 0;

        // The row the lookup gives the slot; 0 for a slot it does not hold.
        int RowOf(int nSlot) const
        {
            const auto nAt =
                static_cast<std::size_t>(static_cast<unsigned>(nSlot) - static_cast<unsigned>(m_nFirstSlot));
            return nAt < m_nRows ? m_pRows[nAt] : 0;
        }
    };
    SView View() const { return {m_anRows.data(), m_anRows.size(), m_nFirstSlot}; }

    int RowOf(int nSlot) const { return View().RowOf(nSlot); }

private:
    static constexpr long long MAX_SPAN = 4096;
    // Defined after the class: a vector of the class needs the class complete.
    static std::vector<CSlotRows> s_aTables;

    bool IsMadeFrom(const SFormationLayout& layout) const
    {
        const auto& lookup = layout.m_mapSlotToRow;
        return lookup.GetCount() == m_nCount && (m_nCount == 0 || lookup.begin()->first == m_nFirstSlot);
    }
    void Make(const SFormationLayout& layout)
    {
        const auto& lookup = layout.m_mapSlotToRow;
        m_pLayout = &layout;
        m_nCount = lookup.GetCount();
        m_anRows.clear();
        m_bDense = true;
        if (m_nCount == 0)
            return;
        m_nFirstSlot = lookup.begin()->first;
        const long long nSpan = static_cast<long long>(std::prev(lookup.end())->first) - m_nFirstSlot + 1;
        m_bDense = nSpan <= MAX_SPAN;
        if (!m_bDense)
            return;
        m_anRows.assign(static_cast<std::size_t>(nSpan), 0);
        for (auto it = lookup.begin(); it != lookup.end(); ++it)
            m_anRows[static_cast<std::size_t>(it->first - m_nFirstSlot)] = it->second.m_nRow;
    }

    const SFormationLayout* m_pLayout = nullptr;
    std::vector<int> m_anRows;
    int m_nCount = 0;
    int m_nFirstSlot = 0;
    bool m_bDense = true;
};

std::vector<CSlotRows> CSlotRows::s_aTables;

float DistanceSq2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A quick test that a soldier stands beyond the reach test, made with the widest radius met
// in the form in place of the soldier's own: the reach test's bound grows with the radius (for
// a radius and a reach of no less than zero, each operation rounds monotonically), so a soldier
// whose radius is no wider and whose distance is beyond the bound fails it too. A radius below
// zero, no number or wider than the bound is left to the reach test itself.
struct SFarTest
{
    float m_fRadius;
    std::uint32_t m_nRadiusBits;
    float m_flBeyond;

    // The radius is read from the soldier's record as the bits alone: the walk's soldiers beyond
    // the bound need no float of it.
    bool IsBeyond(float flReached, const float& fRadius) const
    {
        std::uint32_t nBits = 0;
        std::memcpy(&nBits, &fRadius, sizeof nBits);
        return flReached > m_flBeyond && nBits <= m_nRadiusBits;
    }
};

SFarTest FarTestFor(float fBound, float flReach, float flReachSq)
{
    SFarTest test;
    test.m_fRadius = fBound >= 0.0f ? fBound : 0.0f;
    test.m_nRadiusBits = std::bit_cast<std::uint32_t>(test.m_fRadius);
    // With a reach below zero (or no number) the bound does not grow with the radius: no
    // distance is beyond it.
    test.m_flBeyond = flReach >= 0.0f
                          ? test.m_fRadius * test.m_fRadius + 2.0f * test.m_fRadius * flReach + flReachSq
                          : std::numeric_limits<float>::infinity();
    return test;
}

// The passes of fight steps (CUnit::BeginFightPass): a number of the pass running, 0 outside any.
class CFightPass
{
public:
    static void Begin()
    {
        s_nPass += 1;
        s_bOpen = true;
    }
    static void End() { s_bOpen = false; }
    static std::uint64_t Current() { return s_bOpen ? s_nPass : 0; }

private:
    static inline std::uint64_t s_nPass = 0;
    static inline bool s_bOpen = false;
};

// The living forms of a player's enemies, listed by the first search of a fight pass as it
// walks the enemies' lists, in their order, each with its distance from the pass's form once
// read. Within a pass no form comes alive again (soldiers join a form only by orders, scripts
// and loads) and no list of forms changes, so a form fallen at the listing is fallen at every
// later search of the pass: those walk the listed forms only.
class CWalkedForm;

class CPassEnemyForms
{
public:
    struct SEntry
    {
        CForm* pForm;
        float fDistance;
        bool bDistanceRead;
        // The form's entry in the search's table once found: the pass's later searches of the
        // form need not find it again.
        CWalkedForm* pWalked;
    };

    // The list for the searches of the form of the player in the pass running, emptied for a
    // search that makes it (Add for each living form met, then SetMade); null outside a pass and
    // for more enemies or forms than it holds.
    static CPassEnemyForms* For(const CPlayer& player, CForm& from)
    {
        static CPassEnemyForms s_list;
        const std::uint64_t nPass = CFightPass::Current();
        if (nPass == 0)
            return nullptr;
        if (!s_list.IsListedFor(nPass, player, from))
            s_list.Start(nPass, player, from);
        return s_list.m_bFull ? nullptr : &s_list;
    }

    bool IsMade() const { return m_bMade; }
    void SetMade() { m_bMade = true; }
    // The form's entry; null, and the list of no more use in the pass, once it is full.
    SEntry* Add(CForm* pForm)
    {
        m_bFull = m_bFull || m_nEntries == MAX_FORMS;
        if (m_bFull)
            return nullptr;
        m_aEntries[m_nEntries] = {pForm, 0.0f, false, nullptr};
        return &m_aEntries[m_nEntries++];
    }

    SEntry* begin() { return m_aEntries.data(); }
    SEntry* end() { return m_aEntries.data() + m_nEntries; }

    // The form's distance as the pass first read it: within a pass the form's distance cache is
    // only read, or filled at a first read, so a distance asked again is the one read.
    float DistanceTo(SEntry& entry)
    {
        if (!entry.bDistanceRead)
        {
            entry.fDistance = m_pFrom->GetDistanceToForm(entry.pForm);
            entry.bDistanceRead = true;
        }
        return entry.fDistance;
    }

private:
    static constexpr std::size_t MAX_ENEMIES = 8;
    static constexpr std::size_t MAX_FORMS = 256;

    bool IsListedFor(std::uint64_t nPass, const CPlayer& player, const CForm& from) const
    {
        if (m_nPass != nPass || m_pPlayer != &player || m_pFrom != &from ||
            m_nEnemies != player.GetEnemyCount())
            return false;
        if (m_bFull)
            return true;
        for (int p = 0; p < m_nEnemies; ++p)
        {
            const CPlayer* pEnemy = player.GetEnemy(p);
            if (pEnemy != m_apEnemies[p] || (pEnemy && pEnemy->GetFormCount() != m_anFormCounts[p]))
                return false;
        }
        return true;
    }

    void Start(std::uint64_t nPass, const CPlayer& player, CForm& from)
    {
        m_nPass = nPass;
        m_pPlayer = &player;
        m_pFrom = &from;
        m_nEnemies = player.GetEnemyCount();
        m_nEntries = 0;
        m_bMade = false;
        m_bFull = static_cast<std::size_t>(m_nEnemies) > MAX_ENEMIES;
        for (int p = 0; p < m_nEnemies && !m_bFull; ++p)
        {
            const CPlayer* pEnemy = player.GetEnemy(p);
            m_apEnemies[p] = pEnemy;
            m_anFormCounts[p] = pEnemy ? pEnemy->GetFormCount() : 0;
        }
    }

    std::uint64_t m_nPass = 0;
    const CPlayer* m_pPlayer = nullptr;
    CForm* m_pFrom = nullptr;
    int m_nEnemies = 0;
    bool m_bMade = false;
    bool m_bFull = false;
    std::array<const CPlayer*, MAX_ENEMIES> m_apEnemies{};
    std::array<int, MAX_ENEMIES> m_anFormCounts{};
    std::size_t m_nEntries = 0;
    std::array<SEntry, MAX_FORMS> m_aEntries{};
};

bool TargetsForm(const CForm* pAttacker, const CForm* pTarget)
{
    const CFormEnemy* pEnemy = pAttacker->GetEnemy();
    return pEnemy && pEnemy->GetForm() == pTarget;
}

// How many attackers a target takes before it is full: the table's limit with the extra
// attackers a form of so few living soldiers allows, and the allowance when several forms attack.
struct SAttackerLimit
{
    int m_nLimit;
    int m_nWithOtherForms;
};

SAttackerLimit AttackerLimitFor(DWORD nKind, int nLivingUnits)
{
    // Read at each use: the table may change between battles and during one.
    SAttackerLimit limit;
    limit.m_nLimit = gpConstArray->GetInt(nKind == CUnitEnemy::KIND_OBJECT
                                              ? UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_OBJEKTUMOT
                                              : UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_EGYSEGET);
    for (const SPLUSZTAMADOKSZAMA& row : gExtraAttackers)
        if (row.m_nMaxUnits >= nLivingUnits)
        {
            limit.m_nLimit += row.m_nExtraAttackers;
            break;
        }
    limit.m_nWithOtherForms = limit.m_nLimit + gpConstArray->GetInt(UNIT_ENNYIVEL_NO_A_MAX_TAMADOK_SZAMA_HA_TOBB_CSAPAT_TAMAD);
    return limit;
}

bool IsFull(const AArray<CUnit*>* pAttackers, const CForm* pOwnForm, const SAttackerLimit& limit)
{
    const int n = pAttackers ? pAttackers->GetCount() : 0;
    if (n < limit.m_nLimit)
        return false;
    for (const CUnit* pAttacker : *pAttackers)
        if (pAttacker && pAttacker->GetForm() != pOwnForm)
            return n >= limit.m_nWithOtherForms;
    return true;
}

// What a search of the enemy forms reads of the searching unit, the same for every form it
// walks: the searches' own tests change nothing of it.
struct SFormSearch
{
    const CForm* m_pOwnForm;
    VECTOR m_vSelf;
    bool m_bLimited;
    bool m_bFrontRow;
    bool m_bFromSelf;
};

SFormSearch SearchBy(const CUnit& unit, const CForm& ownForm, bool bFromSelf)
{
    SFormSearch search;
    search.m_pOwnForm = &ownForm;
    search.m_vSelf = unit.GetPosition();
    const bool bHero = unit.IsHero();
    search.m_bLimited = !bHero;
    search.m_bFrontRow =
        !(bHero || ownForm.GetLivingUnitCount() <=
                       gpConstArray->GetInt(
                           UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN));
    search.m_bFromSelf =
        bFromSelf &&
        !(ownForm.m_fFightRadius >=
          gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS));
    return search;
}

// How many of the n kept rows from pRow on stand behind nRow before the first that does not: n
// when all do. The rows are read sixteen a test: every row's record may be read READ_PAST bytes
// past its last row, so a test never needs the count of bytes left, and the bytes past the n
// given only fill the test and are left out of its answer. n is at least one.
std::size_t RowsBehind(const std::int8_t* pRow, std::size_t n, int nRow)
{
#if defined(__SSE2__)
    static_assert(CMeleeKeptRows::READ_PAST >= 16);
    // No byte holds a row past the largest byte, so a row beyond it leaves none behind.
    const __m128i vRow = _mm_set1_epi8(static_cast<char>(std::min(nRow, static_cast<int>(INT8_MAX))));
    for (std::size_t i = 0;; i += 16)
    {
        const __m128i vRows = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + i));
        auto nNotBehind = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpgt_epi8(vRows, vRow)) & 0xFFFF);
        const std::size_t nLeft = n - i;
        if (nLeft <= 16)
        {
            nNotBehind &= 0xFFFFu >> (16 - nLeft);
            return nNotBehind != 0 ? i + static_cast<std::size_t>(std::countr_zero(nNotBehind)) : n;
        }
        if (nNotBehind != 0)
            return i + static_cast<std::size_t>(std::countr_zero(nNotBehind));
    }
#else
    std::size_t i = 0;
    while (i < n && pRow[i] > nRow)
        ++i;
    return i;
#endif
}

// A place on the ground to measure soldiers' squared distances from, in the plane. With SSE2 both
// differences and both squares take one instruction each: every lane rounds as the plain terms do,
// and the two squares are added as the plain sum adds them.
class CGroundPlace
{
public:
    explicit CGroundPlace(const VECTOR& v)
#if defined(__SSE2__)
        : m_vXY(_mm_setr_ps(v.x, v.y, 0.0f, 0.0f))
#else
        : m_x(v.x), m_y(v.y)
#endif
    {
    }

    float DistanceSqTo(const VECTOR& v) const
    {
#if defined(__SSE2__)
        const __m128 vXY = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.x)));
        const __m128 vD = _mm_sub_ps(vXY, m_vXY);
        const __m128 vSq = _mm_mul_ps(vD, vD);
        // The integer shuffle copies the second square in one instruction.
        const __m128 vSqY = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(vSq), _MM_SHUFFLE(1, 1, 1, 1)));
        return _mm_cvtss_f32(_mm_add_ss(vSq, vSqY));
#else
        const float dx = v.x - m_x;
        const float dy = v.y - m_y;
        return dx * dx + dy * dy;
#endif
    }

private:
#if defined(__SSE2__)
    __m128 m_vXY;
#else
    float m_x;
    float m_y;
#endif
};

// The test a caller makes of the soldier a walk gives, by his distance from the walked place:
// kept only below the first bound and at no more than the second. A distance that fails it
// fails it for every distance no nearer; no number at either bound fails nothing.
struct SKeptIf
{
    float m_flBelow;
    float m_flAtMost;

    bool IsBeyond(float flDistanceSq) const { return flDistanceSq >= m_flBelow || flDistanceSq > m_flAtMost; }
};

// What the search keeps of an enemy form it walks, by form in a small table of its own; a form
// whose entry another form took starts again, which only makes its walk test more soldiers in
// full or its box be made again.
// - The widest radius the walks have met among the form's soldiers, for their quick test.
// - A box of where the form's living soldiers stood, with the widest radius among them, so that
//   a walk from a place beyond its reach is known to find no one, and one from a place farther
//   from it than a caller keeps a soldier to give none he keeps. It holds while no soldier of
//   the form can have been placed anew, stood up or joined it: the form's count of its
//   soldiers' place writes, the count of units given a form, the revivals and the list's length
//   are as they were (the form's list of the living is made again by the last three alone, and
//   a fallen soldier only leaves the box wider than it need be). A soldier's radius is written
//   as he is made, before he is given a form, and as he is read, which counts as a revival.
class CWalkedForm
{
public:
    static CWalkedForm& Of(const CForm* pForm)
    {
        alignas(64) static std::array<CWalkedForm, SIZE> s_aEntries{};
        CWalkedForm& entry = s_aEntries[SlotOf(*pForm)];
        if (entry.m_pForm != pForm)
            entry = CWalkedForm(pForm);
        return entry;
    }

    // The form's entry, by pKept where it is still the form's: an entry another form took, or
    // none kept, is found again and kept.
    static CWalkedForm& Of(const CForm* pForm, CWalkedForm*& pKept)
    {
        if (!pKept || pKept->m_pForm != pForm) [[unlikely]]
            pKept = &Of(pForm);
        return *pKept;
    }

    CWalkedForm() = default;

    float& RadiusBound() { return m_fRadiusBound; }

    // Whether the form's last walk met no one in reach: a box asked for the reach alone is
    // asked only after such a walk, as a form in reach of one searcher mostly is of the next.
    void NoteNoneMet(bool bNoneMet) { m_bNoneMet = bNoneMet; }

    // True only where the walk of the form from the place can give nothing of use: no living
    // soldier passes the walk's reach test, or, with pKeep, each one's distance from the place
    // fails the caller's test of the soldier the walk would give (the one it gives is one of
    // them). Most searches keep only soldiers much nearer than their reach: with pKeep the box
    // is asked at every walk.
    bool IsOfNoUse(const CForm& form, const VECTOR& vPlace, float flReach, const SKeptIf* pKeep)
    {
        if (!pKeep && !(m_bNoneMet && flReach >= 0.0f))
            return false;
        if (!IsBoxOf(form)) [[unlikely]]
            MakeBox(form);
        if (m_eBox != BOX_MADE)
            return m_eBox == BOX_EMPTY;
        const float flNearest = NearestSqFrom(vPlace);
        if (pKeep && pKeep->IsBeyond(flNearest))
            return true;
        // With a reach below zero (or no number) the reach test's bound does not grow with the
        // radius.
        if (!(flReach >= 0.0f))
            return false;
        // The reach test's bound by the widest radius is no narrower than by his own.
        const float fA = m_fWidest;
        return flNearest > fA * fA + 2.0f * fA * flReach + flReach * flReach;
    }

private:
    static constexpr std::size_t SIZE = 1024;
    static constexpr unsigned PLAYER_BITS = 3;

    // A form's entry by its player's place and its own place in that player's list: no two forms
    // of up to eight players of up to 128 forms share one. By address, forms whose records lay a
    // multiple of 64 KB apart shared one and made each other's boxes again, the more so as the
    // heap was laid out.
    static std::size_t SlotOf(const CForm& form)
    {
        const CPlayer* pPlayer = form.GetPlayer();
        const auto nPlayer =
            pPlayer ? static_cast<std::size_t>(static_cast<unsigned>(pPlayer->GetIndex())) : std::size_t{0};
        const auto nForm = static_cast<std::size_t>(static_cast<unsigned>(form.GetIndex()));
        return ((nForm << PLAYER_BITS) | (nPlayer & ((std::size_t{1} << PLAYER_BITS) - 1))) & (SIZE - 1);
    }

    enum EBox : std::uint8_t
    {
        BOX_NONE,  // a soldier's place or radius no box bounds: every walk is made
        BOX_EMPTY, // no living soldier
        BOX_MADE,
    };

    explicit CWalkedForm(const CForm* pForm) : m_pForm(pForm) {}

    bool IsBoxOf(const CForm& form) const
    {
        return m_nPlaceWrites == form.GetPlaceWriteCount() && m_nFormChanges == CUnit::GetFormChangeCount() &&
               m_nRevivals == CFormLivingUnits::GetRevivalCount() && m_nUnitCount == form.GetUnitCount();
    }

    // Out of line: most walks find the box made.
    [[gnu::noinline]] void MakeBox(const CForm& form)
    {
        m_nPlaceWrites = form.GetPlaceWriteCount();
        m_nFormChanges = CUnit::GetFormChangeCount();
        m_nRevivals = CFormLivingUnits::GetRevivalCount();
        m_nUnitCount = form.GetUnitCount();
        std::uint32_t nWidest = 0;
        bool bOtherForm = false;
        bool bAny = false;
#if defined(__SSE2__)
        __m128 vLow = _mm_set1_ps(std::numeric_limits<float>::infinity());
        __m128 vHigh = _mm_set1_ps(-std::numeric_limits<float>::infinity());
        __m128 vNoNumber = _mm_setzero_ps();
#else
        float afLow[2] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
        float afHigh[2] = {-afLow[0], -afLow[1]};
        bool bNoNumber = false;
#endif
        for (const CUnit* pUnit : CFormLivingUnits::Of(form).Candidates())
        {
            if (!pUnit->IsAlive())
                continue;
            // A soldier of another form is counted by that form's place writes.
            bOtherForm |= pUnit->GetForm() != &form;
            nWidest = std::max(nWidest, std::bit_cast<std::uint32_t>(pUnit->m_Properties.m_fRadius));
            bAny = true;
#if defined(__SSE2__)
            const __m128 vXY =
                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pUnit->GetPosition().x)));
            vLow = _mm_min_ps(vLow, vXY);
            vHigh = _mm_max_ps(vHigh, vXY);
            vNoNumber = _mm_or_ps(vNoNumber, _mm_cmpunord_ps(vXY, vXY));
#else
            const VECTOR& v = pUnit->GetPosition();
            bNoNumber |= v.x != v.x || v.y != v.y;
            afLow[0] = v.x < afLow[0] ? v.x : afLow[0];
            afLow[1] = v.y < afLow[1] ? v.y : afLow[1];
            afHigh[0] = v.x > afHigh[0] ? v.x : afHigh[0];
            afHigh[1] = v.y > afHigh[1] ? v.y : afHigh[1];
#endif
        }
#if defined(__SSE2__)
        _mm_storel_pi(reinterpret_cast<__m64*>(m_afLow), vLow);
        _mm_storel_pi(reinterpret_cast<__m64*>(m_afHigh), vHigh);
        const bool bNoNumber = _mm_movemask_ps(vNoNumber) != 0;
#else
        std::memcpy(m_afLow, afLow, sizeof afLow);
        std::memcpy(m_afHigh, afHigh, sizeof afHigh);
#endif
        m_fWidest = std::bit_cast<float>(nWidest);
        // A place of no number or infinite leaves the box unordered with the others' or its
        // differences without size; a radius below zero (its sign bit set) or no number is not
        // ordered with the others by its bits, nor does the bound grow with it.
        const bool bBounded = !bOtherForm && !bNoNumber && std::isfinite(m_afLow[0]) && std::isfinite(m_afLow[1]) &&
                              std::isfinite(m_afHigh[0]) && std::isfinite(m_afHigh[1]) &&
                              nWidest <= std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity());
        m_eBox = !bAny ? BOX_EMPTY : bBounded ? BOX_MADE : BOX_NONE;
    }

    // The squared distance from the place of the box's point nearest it, reckoned as the walk
    // reckons a soldier's: each soldier's difference from the place is, in either axis, no
    // smaller in size than the point's (a difference rounds monotonically), so his distance is
    // no nearer. No number at the place leaves no number.
    float NearestSqFrom(const VECTOR& vPlace) const
    {
#if defined(__SSE2__)
        const __m128 vXY = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&vPlace.x)));
        const __m128 vLow = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m_afLow)));
        const __m128 vHigh = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m_afHigh)));
        const __m128 vD = _mm_sub_ps(_mm_min_ps(_mm_max_ps(vXY, vLow), vHigh), vXY);
        const __m128 vSq = _mm_mul_ps(vD, vD);
        const __m128 vSqY = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(vSq), _MM_SHUFFLE(1, 1, 1, 1)));
        return _mm_cvtss_f32(_mm_add_ss(vSq, vSqY));
#else
        const float x = vPlace.x < m_afLow[0] ? m_afLow[0] : vPlace.x > m_afHigh[0] ? m_afHigh[0] : vPlace.x;
        const float y = vPlace.y < m_afLow[1] ? m_afLow[1] : vPlace.y > m_afHigh[1] ? m_afHigh[1] : vPlace.y;
        const float dx = x - vPlace.x;
        const float dy = y - vPlace.y;
        return dx * dx + dy * dy;
#endif
    }

    const CForm* m_pForm = nullptr;
    float m_fRadiusBound = 0.0f;
    // What the box was made by; a list length below zero is none's.
    int m_nUnitCount = -1;
    std::uint64_t m_nPlaceWrites = 0;
    std::uint64_t m_nFormChanges = 0;
    std::uint64_t m_nRevivals = 0;
    // The box's least and greatest x and y.
    float m_afLow[2] = {};
    float m_afHigh[2] = {};
    float m_fWidest = 0.0f;
    EBox m_eBox = BOX_NONE;
    bool m_bNoneMet = false;
};
// A cache line an entry, and the table's index a shift.
static_assert(sizeof(CWalkedForm) == 64);

// The walk's reach test, with the widest radius met in the form kept up to date as the walk
// goes: a soldier beyond the quick bound or fallen is passed over, one nearer widens the bound
// by his radius.
class CReachWalk
{
public:
    CReachWalk(float& fRadiusBound, const VECTOR& vPosition, float flReach)
        : m_fRadiusBound(fRadiusBound), m_place(vPosition), m_flReach(flReach),
          m_flReachSq(flReach * flReach), m_far(FarTestFor(m_fRadiusBound, flReach, m_flReachSq))
    {
    }

    // The first soldier from it on who passes the unit's own reach test, or end; his distance
    // from the searched place in flReached.
    CUnit* const* Next(CUnit* const* it, CUnit* const* end, float& flReached)
    {
        // Two soldiers a round: most go no further than the quick test, and one count and end
        // test serve both. The second is tested after the first, by the bound as he left it.
        for (auto nPairs = (end - it) / 2; nPairs > 0; --nPairs, it += 2)
        {
            if (Reaches(it[0], flReached))
                return it;
            if (Reaches(it[1], flReached))
                return it + 1;
        }
        return it != end && Reaches(*it, flReached) ? it : end;
    }

    // Next, passing over unread the soldiers whose kept row (by their place from begin) stands
    // behind nRow: the search drops them whether in reach or not. The row is no less than
    // NO_ROW, so a soldier left to read his own row is never passed over.
    CUnit* const* NextNotBehind(CUnit* const* it, CUnit* const* end, float& flReached, CUnit* const* begin,
                                const std::int8_t* pRows, int nRow)
    {
        const std::int8_t* pRow = pRows + (it - begin);
        for (; it != end; ++it, ++pRow)
        {
            if (*pRow > nRow)
            {
                // Behind the held row a form's soldiers mostly come row after row.
                const std::size_t nBehind = RowsBehind(pRow, static_cast<std::size_t>(end - it), nRow);
                it += nBehind;
                pRow += nBehind;
                if (it == end)
                    return end;
            }
            if (Reaches(*it, flReached))
                return it;
        }
        return end;
    }

private:
    // Whether the soldier passes the unit's own reach test, his distance from the searched place
    // then in flReached.
    [[gnu::always_inline]] bool Reaches(const CUnit* pUnit, float& flReached)
    {
        const float fReached = m_place.DistanceSqTo(pUnit->GetPosition());
        // The quick test reads the radius's bits; most soldiers go no further.
        if (m_far.IsBeyond(fReached, pUnit->m_Properties.m_fRadius) || !pUnit->IsAlive())
            return false;
        const float fA = pUnit->m_Properties.m_fRadius;
        if (fA > m_far.m_fRadius)
        {
            m_fRadiusBound = fA;
            m_far = FarTestFor(m_fRadiusBound, m_flReach, m_flReachSq);
        }
        if (!(fReached <= fA * fA + 2.0f * fA * m_flReach + m_flReachSq))
            return false;
        flReached = fReached;
        return true;
    }

    float& m_fRadiusBound;
    CGroundPlace m_place;
    float m_flReach;
    float m_flReachSq;
    SFarTest m_far;
};

// The rows a search gives the soldiers of the form's list, as the search reads them: by the
// formation's table where it has one. A soldier of another form, or of a row no byte holds,
// is left to read his own. Out of line, so that its loop has the registers to itself.
[[gnu::noinline]] void KeptRowsOf(const CForm& form, const std::vector<CUnit*>& candidates, std::int8_t* pRows)
{
    const CSlotRows* pTable = CSlotRows::Of(form.GetFormationRecord());
    const CSlotRows::SView table = pTable ? pTable->View() : CSlotRows::SView{};
    // Laid here and copied at the end: a byte stored through pRows might be any object, so the
    // list would be read again for every soldier.
    std::array<std::int8_t, CMeleeKeptRows::MAX_LIST> anRows;
    const std::size_t nUnits = std::min(candidates.size(), anRows.size());
    for (std::size_t i = 0; i < nUnits; ++i)
    {
        const CUnit* pUnit = candidates[i];
        if (pUnit->GetForm() != &form)
        {
            anRows[i] = CMeleeKeptRows::NO_ROW;
            continue;
        }
        const int nRow = pTable ? table.RowOf(pUnit->GetSlotIndex()) : RowOf(pUnit);
        anRows[i] = nRow > CMeleeKeptRows::NO_ROW && nRow <= INT8_MAX ? static_cast<std::int8_t>(nRow)
                                                                      : CMeleeKeptRows::NO_ROW;
    }
    std::memcpy(pRows, anRows.data(), nUnits);
}

// The row the search gives a soldier of the target form at a place of its list: the kept one, or
// for a soldier with none, by the formation's table, looked up at the first such soldier.
class CSearchRows
{
public:
    CSearchRows(const CForm& targetForm, const std::int8_t* pKept, CUnit* const* begin)
        : m_targetForm(targetForm), m_pKept(pKept), m_begin(begin)
    {
    }

    int Of(CUnit* const* it)
    {
        const int nKept = m_pKept ? m_pKept[it - m_begin] : CMeleeKeptRows::NO_ROW;
        if (nKept != CMeleeKeptRows::NO_ROW)
            return nKept;
        if (!m_bLookedUp)
        {
            m_pTable = CSlotRows::Of(m_targetForm.GetFormationRecord());
            m_bLookedUp = true;
        }
        const CUnit* pUnit = *it;
        return m_pTable && pUnit->GetForm() == &m_targetForm ? m_pTable->RowOf(pUnit->GetSlotIndex())
                                                             : RowOf(pUnit);
    }

private:
    const CForm& m_targetForm;
    const std::int8_t* m_pKept;
    CUnit* const* m_begin;
    const CSlotRows* m_pTable = nullptr;
    bool m_bLookedUp = false;
};

// The soldier of the form that the search takes, or null: the nearest in reach that is not full,
// of the front row met so far, the last of equals. Walked is the form's entry.
CUnit* NearestInForm(const SFormSearch& search, const CForm* pTargetForm, CWalkedForm& walked,
                     const VECTOR& vPosition, float& flDistanceSq, float flReach)
{
    // The walk visits the living in the list's order, as a walk of the whole list does. It
    // leaves the fallen it meets in the list: they are only passed over again, and the form's
    // other walks drop them.
    const std::vector<CUnit*>& candidates = CFormLivingUnits::Of(*pTargetForm).Candidates();
    CUnit* const* const end = candidates.data() + candidates.size();
    CReachWalk walk(walked.RadiusBound(), vPosition, flReach);
    float flReached = 0.0f;
    CUnit* const* it = walk.Next(candidates.data(), end, flReached);
    // Most walks find no one in reach: what the others test next is read at the first soldier
    // in reach, as the walk changes none of it.
    walked.NoteNoneMet(it == end);
    if (it == end)
        return nullptr;
    CUnit* pChoice = nullptr;
    int nSmallestRow = 0;
    bool bRowKept = false;
    const SAttackerLimit limit = AttackerLimitFor(CUnitEnemy::KIND_UNIT, pTargetForm->GetLivingUnitCount());
    CUnit* const* const begin = candidates.data();
    const std::int8_t* pKeptRows =
        search.m_bFrontRow ? CMeleeKeptRows::For(*pTargetForm, candidates, KeptRowsOf) : nullptr;
    CSearchRows rows(*pTargetForm, pKeptRows, begin);
    for (; it != end; it = bRowKept && pKeptRows && nSmallestRow >= CMeleeKeptRows::NO_ROW
                               ? walk.NextNotBehind(it + 1, end, flReached, begin, pKeptRows, nSmallestRow)
                               : walk.Next(it + 1, end, flReached))
    {
        CUnit* pUnit = *it;
        // The row comes before the attacker count: either test alone drops the soldier, and the
        // kept row is the cheaper read. The row is kept only for a soldier who is not full.
        int nRow = 0;
        if (search.m_bFrontRow)
        {
            nRow = rows.Of(it);
            if (bRowKept && nRow > nSmallestRow)
                continue;
        }
        if (search.m_bLimited && IsFull(&pUnit->GetAttackers(), search.m_pOwnForm, limit))
            continue;
        if (search.m_bFrontRow)
        {
            nSmallestRow = nRow;
            bRowKept = true;
        }
        const float flCandidate =
            search.m_bFromSelf ? DistanceSq2D(search.m_vSelf, pUnit->GetPosition()) : flReached;
        if (!pChoice || flCandidate <= flDistanceSq)
        {
            pChoice = pUnit;
            flDistanceSq = flCandidate;
        }
    }
    return pChoice;
}

// NearestInForm, or null at once where the form's box leaves no one in reach or, with pKeep,
// no one the caller would keep. Inline: a form passed over so costs its callers no call.
[[gnu::always_inline]] inline CUnit* NearestInReach(const SFormSearch& search, const CForm* pTargetForm,
                                                    CWalkedForm& walked, const VECTOR& vPosition,
                                                    float& flDistanceSq, float flReach,
                                                    const SKeptIf* pKeep = nullptr)
{
    if (walked.IsOfNoUse(*pTargetForm, vPosition, flReach, pKeep))
        return nullptr;
    return NearestInForm(search, pTargetForm, walked, vPosition, flDistanceSq, flReach);
}

// NearestInForm's soldier as the found enemy; false, with the enemy as it was, for none.
bool FoundInForm(CUnitEnemy& found, const SFormSearch& search, const CForm* pTargetForm,
                 const VECTOR& vPosition, float& flDistanceSq, float flReach)
{
    if (!pTargetForm)
        return false;
    CUnit* pChoice =
        NearestInReach(search, pTargetForm, CWalkedForm::Of(pTargetForm), vPosition, flDistanceSq, flReach);
    if (!pChoice)
        return false;
    found.Set(CUnitEnemy::KIND_UNIT, pChoice);
    return true;
}
// The search of one enemy form after another, keeping the nearest soldier found that the rules
// let the unit take.
struct SEnemyFormsSearch
{
    const SFormSearch& m_search;
    const VECTOR& m_vPosition;
    float m_flReach;
    float m_flNotUsSq;
    CUnitEnemy& m_found;
    float& m_flDistanceSq;
    bool m_bChosen;

    void Try(const CForm* pForm, CWalkedForm& walked, bool bAttacksUs)
    {
        float flTry = m_flReach * m_flReach;
        // The walk hands back its soldier's distance from the walked place, or from the
        // searcher himself, whom the form's box does not bound.
        const SKeptIf keep{m_flDistanceSq,
                           bAttacksUs ? std::numeric_limits<float>::infinity() : m_flNotUsSq};
        CUnit* pChoice = NearestInReach(m_search, pForm, walked, m_vPosition, flTry, m_flReach,
                                        m_search.m_bFromSelf ? nullptr : &keep);
        if (pChoice && flTry < m_flDistanceSq && (bAttacksUs || flTry <= m_flNotUsSq))
        {
            CUnitEnemy candidate;
            candidate.Set(CUnitEnemy::KIND_UNIT, pChoice);
            m_found = candidate;
            m_flDistanceSq = flTry;
            m_bChosen = true;
        }
    }
};
} // namespace

void CUnit::BeginFightPass()
{
    CFightPass::Begin();
}

void CUnit::EndFightPass()
{
    CFightPass::End();
}

bool CUnit::IsTargetFull(const CUnitEnemy& target, int nLivingUnits) const
{
    return IsFull(target.GetAttackers(), m_pForm, AttackerLimitFor(target.GetKind(), nLivingUnits));
}

bool CUnit::FindTargetInForm(CUnitEnemy& found, const CFormEnemy* pFormEnemy, const VECTOR& vPosition,
                             float& flDistanceSq, float flReach, bool bFromSelf)
{
    if (!pFormEnemy || !m_pForm)
        return false;
    if (CEnemyObject* pObject = pFormEnemy->GetObject())
    {
        CUnitEnemy candidate;
        candidate.Set(CUnitEnemy::KIND_OBJECT, pObject);
        float flReached = flReach * flReach;
        if (pObject->IsDestroyed() || IsTargetFull(candidate, 1) ||
            !IsEnemyInReach(&candidate, vPosition, flReached, flReach))
            return false;
        found = candidate;
        return true;
    }
    return FoundInForm(found, SearchBy(*this, *m_pForm, bFromSelf), pFormEnemy->GetForm(), vPosition,
                       flDistanceSq, flReach);
}

bool CUnit::SearchEnemyForms(CUnitEnemy& found, const VECTOR& vPosition, float& flDistanceSq, float flReach,
                             bool bFromSelf)
{
    CPlayer* pPlayer = m_pForm ? m_pForm->GetPlayer() : nullptr;
    if (!pPlayer || pPlayer->GetEnemyCount() == 0)
        return false;
    bool bChosen = false;
    const CForm* pTried = nullptr;
    // Read once for every form walked: nothing of the search changes it.
    const SFormSearch search = SearchBy(*this, *m_pForm, bFromSelf);
    if (const CFormEnemy* pOwnEnemy = m_pForm->GetEnemy())
    {
        pTried = pOwnEnemy->GetForm();
        float flTry = flDistanceSq;
        if (pOwnEnemy->GetObject() ? FindTargetInForm(found, pOwnEnemy, vPosition, flTry, flReach, bFromSelf)
                                   : FoundInForm(found, search, pTried, vPosition, flTry, flReach))
        {
            flDistanceSq = flTry;
            bChosen = true;
            if (flTry <= gpConstArray->GetFloat(
                             UNIT_HA_ILYEN_KOZEL_TALALT_ELLENFELET_AZ_ELLENSEGES_CSAPATNAL_AKKOR_JO_NEGYZET))
                return true;
        }
    }
    const float flFarForm = gpConstArray->GetFloat(UNIT_HA_ENNEL_MESSZEBB_VAN_EGY_FORM_AKKOR_NEM_KERES_ELLENSEGET_NALA);
    SEnemyFormsSearch forms{search,
                            vPosition,
                            flReach,
                            gpConstArray->GetFloat(UNIT_MAXIMALIS_TAVOLSAG_ELLENSEGKERESESNEL_HA_NEM_MINKET_TAMAD_NEGYZET),
                            found,
                            flDistanceSq,
                            bChosen};
    CPassEnemyForms* pListed = CPassEnemyForms::For(*pPlayer, *m_pForm);
    if (pListed && pListed->IsMade())
    {
        // Read once: the loop's calls would have it read again at every form, and no search
        // changes a soldier's form.
        const CForm* pOwnForm = m_pForm;
        for (CPassEnemyForms::SEntry& entry : *pListed)
        {
            CForm* pForm = entry.pForm;
            if (pForm == pTried || pForm->IsDead())
                continue;
            const bool bAttacksUs = TargetsForm(pForm, pOwnForm);
            if (!bAttacksUs && pListed->DistanceTo(entry) >= flFarForm)
                continue;
            forms.Try(pForm, CWalkedForm::Of(pForm, entry.pWalked), bAttacksUs);
        }
        return forms.m_bChosen;
    }
    for (int p = 0; p < pPlayer->GetEnemyCount(); ++p)
    {
        const CPlayer* pEnemy = pPlayer->GetEnemy(p);
        if (!pEnemy)
            continue;
        for (int f = 0; f < pEnemy->GetFormCount(); ++f)
        {
            CForm* pForm = pEnemy->GetForm(f);
            if (!pForm || pForm->IsDead())
                continue;
            CPassEnemyForms::SEntry* pEntry = pListed ? pListed->Add(pForm) : nullptr;
            if (pForm == pTried)
                continue;
            const bool bAttacksUs = TargetsForm(pForm, m_pForm);
            if (!bAttacksUs &&
                (pEntry ? pListed->DistanceTo(*pEntry) : m_pForm->GetDistanceToForm(pForm)) >= flFarForm)
                continue;
            CWalkedForm& walked = pEntry ? CWalkedForm::Of(pForm, pEntry->pWalked) : CWalkedForm::Of(pForm);
            forms.Try(pForm, walked, bAttacksUs);
        }
    }
    if (pListed)
        pListed->SetMade();
    return forms.m_bChosen;
}

// Out of line: the fight step's paths that strike or chase, taken far more often, then save
// only the registers they use.
[[gnu::noinline]] bool CUnit::TakeEnemy(float flSearchSq, float& flReach, const VECTOR* pPosition, bool bFromSelf)
{
    const VECTOR vFrom = pPosition ? *pPosition : GetPosition();
    CUnitEnemy target;
    bool bFound = false;
    float flDistanceSq = flSearchSq;
    if (SearchEnemyForms(target, vFrom, flDistanceSq, flReach, bFromSelf))
    {
        flReach = std::sqrt(flDistanceSq);
        bFound = true;
    }
    // One of its own attackers standing within the (narrowed) distance comes first.
    for (CUnit* pAttacker : m_Attackers)
    {
        if (!pAttacker || !pAttacker->IsAlive())
            continue;
        const float flAttackerSq = DistanceSq2D(GetPosition(), pAttacker->GetPosition());
        if (flAttackerSq <= flDistanceSq)
        {
            target.Set(CUnitEnemy::KIND_UNIT, pAttacker);
            flReach = std::sqrt(flAttackerSq) - pAttacker->m_Properties.m_fRadius;
            bFound = true;
            break;
        }
    }
    if (!bFound)
        return false;
    SetEnemy(new CUnitEnemy(target));
    if (AArray<CUnit*>* pAttackers = m_pEnemy->GetAttackers())
        pAttackers->AddUnique(this);
    m_flIdleTime = 0.0f;
    m_flWaitAccumulator = 0.0f;
    // A unit that has not struck yet strikes at once.
    m_flAttackTimer = m_fInMelee ? 0.0f : 60.0f;
    return true;
}
