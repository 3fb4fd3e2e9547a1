#include "system/ai/battleai/BattleAIFightHelper.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/SimulationOrderScope.h"
#include "system/core/commands/ChanneledQueue.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/PathFinder.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/QBException.h"
#include "system/gamedata/WeaponDesc.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/BattleAIFightHelper";

// A share passes when the count exceeds 70 % of the forms, the product taken in single
// precision, so that exactly 70 % does not pass.
bool IsMajority(int nCount, int nForms)
{
    return static_cast<float>(nCount) > 0.7f * static_cast<float>(nForms);
}

bool IsLiving(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

UINT CategoryOf(const CUnit& unit)
{
    return unit.m_Properties.m_eCategory;
}

bool IsShooterCategory(UINT nCategory)
{
    return nCategory == TIPUS_SHOOTER || nCategory == TIPUS_CATAPULT;
}

// A human shooter form is covered when some non-shooter form of its side gets to it in less
// than a quarter of the time its attacker needs.
bool IsShooterCovered(CLevel0AI& ai, CForm& form, CForm* pOpponent)
{
    if (!pOpponent || !pOpponent->GetRepresentativeUnit())
        throw SQBException(SOURCE, 34);
    const float fDistance = PointDistance(pOpponent->GetPosition(), form.GetPosition());
    const float fArrival = CalcFightTime(pOpponent->GetUnitSpeed(), pOpponent->GetMaxVigour(),
                                         pOpponent->GetVigour(), fDistance);
    for (int i = 0; i < ai.GetEnemyFormCount(); ++i)
    {
        CForm* pCover = ai.GetEnemyForm(i);
        if (!pCover || pCover == &form)
            continue;
        const CUnit* pRep = pCover->GetRepresentativeUnit();
        if (!pRep || CategoryOf(*pRep) == TIPUS_SHOOTER)
            continue;
        const float d = PointDistance(pCover->GetPosition(), form.GetPosition());
        const float t = std::min(d / pCover->GetUnitSpeed(), d / form.GetUnitSpeed());
        if (t < 0.25f * fArrival)
            return true;
    }
    return false;
}

// A living form's melee part (its strength plus its kind-3 ranged strength) and ranged part.
struct SFightParts
{
    float fMelee = 0.0f;
    float fRanged = 0.0f;
};

float MeleePartOf(const CForm& form)
{
    return form.GetStrength() + form.GetArcheryStrength();
}

float RangedPartOf(const CForm& form)
{
    return form.GetBowStrength();
}

// A living form's value: 0, plus the melee part, plus the ranged part, each part read only
// when asked for. The kept and the plain readings both add here, so they give the same bits.
template <typename TMelee, typename TRanged>
float ValueOf(bool bMelee, bool bRanged, TMelee melee, TRanged ranged)
{
    float fValue = 0.0f;
    if (bMelee)
        fValue += melee();
    if (bRanged)
        fValue += ranged();
    return fValue;
}

float ValueOf(const SFightParts& parts, bool bMelee, bool bRanged)
{
    return ValueOf(
        bMelee, bRanged, [&parts] { return parts.fMelee; }, [&parts] { return parts.fRanged; });
}

// Every field of a living form, its hero and its representative soldier that the three sums
// read, as bits: while they all stay the same, the sums give the same parts.
struct SFightInputs
{
    enum EFlags : std::uint32_t
    {
        REP = 1,
        HERO = 2,
        HERO_ALIVE = 4,
        CONSTANTS = 8,
    };
    struct SSoldier
    {
        std::uint32_t nRank = 0;
        float fRankFactor4 = 0.0f;
        float fRankFactor10 = 0.0f;
        int nStrength = 0;
        int nArcheryStrength = 0;
    };
    std::uint32_t nFlags = 0;
    int nLiving = 0;
    int nRepWeaponKind = 0;
    float fArcheryDivider = 0.0f;
    SSoldier hero;
    SSoldier rep;

    static SSoldier Of(const CUnit& unit)
    {
        const CEgysegtulajdonsag& p = unit.m_Properties;
        return {p.m_nRank, p.m_fRankFactor4, p.m_fRankFactor10, p.m_nStrength, p.m_nArcheryStrength};
    }

    static SFightInputs Of(const CForm& form)
    {
        SFightInputs inputs;
        inputs.nLiving = form.GetLivingUnitCount();
        if (const CHero* pHero = form.GetHero())
        {
            inputs.nFlags |= HERO | (pHero->IsAlive() ? HERO_ALIVE : 0U);
            inputs.hero = Of(*pHero);
        }
        if (const CUnit* pRep = form.GetRepresentativeUnit())
        {
            inputs.nFlags |= REP;
            inputs.rep = Of(*pRep);
            const SWeaponDesc* pWeapon = pRep->GetCurrentWeapon();
            inputs.nRepWeaponKind = pWeapon ? WeaponKind(*pWeapon) : -1;
        }
        if (gpConstArray)
        {
            inputs.nFlags |= CONSTANTS;
            inputs.fArcheryDivider = gpConstArray->GetFloat(FORM_STRENGTH_ARCHERY_DIVIDER);
        }
        return inputs;
    }

    bool operator==(const SFightInputs& other) const { return std::memcmp(this, &other, sizeof other) == 0; }
};
static_assert(sizeof(SFightInputs) == 14 * sizeof(std::uint32_t), "compared as bytes: no padding");

// The parts of the forms read, by form, in an open-addressed table. An entry read since the
// scope opened (its stamp the scope's) is answered at once; an older one, of an earlier step,
// only while its form's inputs are still the same to the bit, else its parts are worked out
// again. Most forms stand unchanged from one step to the next, and the inputs are read in a
// fraction of the sums' time.
class CKeptFightValues
{
public:
    // A scope opened in the stretch of the core's pass that the last one was opened in reads on
    // what that one kept: between the two only the AI of another player ran, and the AI changes
    // no form's inputs but through what it carries out at once, which forgets.
    void Open(std::uint64_t nStretch)
    {
        if (nStretch == 0 || nStretch != m_nStretch)
            Forget();
        m_nStretch = nStretch;
    }

    void Forget()
    {
        if (++m_nStamp != 0)
            return;
        for (SEntry& entry : m_aEntries)
            entry.nStamp = 0;
        m_nStamp = 1;
    }

    // A list's sum of the values GetFormFightValue gives, added in list order: one pass over
    // the table, as the step's strength sums read every form of a list.
    // The parts asked for are fixed for the whole list, so each pair has its own pass.
    float Sum(const AArray<CForm*>& aForms, bool bMelee, bool bRanged)
    {
        if (bMelee)
            return bRanged ? SumOf<true, true>(aForms) : SumOf<true, false>(aForms);
        return bRanged ? SumOf<false, true>(aForms) : SumOf<false, false>(aForms);
    }

    // Inline in every pass, as the passes read it once a form.
    [[gnu::always_inline]] SFightParts Get(const CForm& form)
    {
        size_t n = Home(&form);
        for (SEntry* pEntry = &m_aEntries[n]; pEntry->pForm; pEntry = &m_aEntries[n])
        {
            if (pEntry->pForm == &form)
                return pEntry->nStamp == m_nStamp ? pEntry->parts : Renew(*pEntry);
            n = (n + 1) & m_nMask;
        }
        return Add(n, form);
    }

private:
    struct SEntry
    {
        const CForm* pForm = nullptr;
        unsigned nStamp = 0;
        SFightParts parts;
        SFightInputs inputs;
    };

    static constexpr unsigned FIRST_BITS = 6;

    template <bool MELEE, bool RANGED>
    float SumOf(const AArray<CForm*>& aForms)
    {
        float fSum = 0.0f;
        for (const CForm* pForm : aForms)
        {
            // A form that counts 0 adds nothing: a sum from +0 is never -0, which alone adding
            // +0 would change.
            if (IsLiving(pForm))
                fSum += ValueOf(Get(*pForm), MELEE, RANGED);
        }
        return fSum;
    }

    size_t Home(const CForm* pForm) const
    {
        return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(pForm) * 0x9E3779B97F4A7C15ULL) >>
                                   (64U - m_nBits));
    }

    static void WorkOut(SEntry& entry, const SFightInputs& inputs)
    {
        entry.inputs = inputs;
        entry.parts.fMelee = MeleePartOf(*entry.pForm);
        entry.parts.fRanged = RangedPartOf(*entry.pForm);
    }

    // Out of line, as Add: the step's many later readings take the short way above.
    [[gnu::noinline]] SFightParts Renew(SEntry& entry)
    {
        entry.nStamp = m_nStamp;
        const SFightInputs inputs = SFightInputs::Of(*entry.pForm);
        if (!(inputs == entry.inputs))
            WorkOut(entry, inputs);
        return entry.parts;
    }

    [[gnu::noinline]] SFightParts Add(size_t n, const CForm& form)
    {
        SEntry& entry = m_aEntries[n];
        entry.pForm = &form;
        entry.nStamp = m_nStamp;
        WorkOut(entry, SFightInputs::Of(form));
        const SFightParts parts = entry.parts;
        if (++m_nKept * 2 > m_aEntries.size())
            MakeRoom();
        return parts;
    }

    // The entries of this scope placed again, in twice the room when they alone fill a quarter
    // of it; those of earlier scopes go, so that forms gone long ago do not pile up. Either way
    // at most a quarter is left filled, so the table is made again only after as many adds.
    void MakeRoom()
    {
        size_t nCurrent = 0;
        for (const SEntry& entry : m_aEntries)
            nCurrent += entry.pForm && entry.nStamp == m_nStamp ? 1 : 0;
        if (nCurrent * 4 >= m_aEntries.size())
            ++m_nBits;
        std::vector<SEntry> aOld(size_t{1} << m_nBits);
        aOld.swap(m_aEntries);
        m_nMask = m_aEntries.size() - 1;
        m_nKept = nCurrent;
        for (const SEntry& entry : aOld)
        {
            if (!entry.pForm || entry.nStamp != m_nStamp)
                continue;
            size_t n = Home(entry.pForm);
            while (m_aEntries[n].pForm)
                n = (n + 1) & m_nMask;
            m_aEntries[n] = entry;
        }
    }

    unsigned m_nStamp = 0;
    std::uint64_t m_nStretch = 0;
    size_t m_nKept = 0;
    unsigned m_nBits = FIRST_BITS;
    std::vector<SEntry> m_aEntries = std::vector<SEntry>(size_t{1} << FIRST_BITS);
    size_t m_nMask = (size_t{1} << FIRST_BITS) - 1;
};

// The thread's open scopes and its table while one is open: a plain pointer, so that the
// readings outside a scope pay one test.
thread_local int tnOpenScopes = 0;
thread_local CKeptFightValues* tpKeptValues = nullptr;
} // namespace

CFightValueScope::CFightValueScope()
{
    static thread_local CKeptFightValues kept;
    if (tnOpenScopes++ > 0)
        return;
    kept.Open(CSimulationOrderScope::GetStretch());
    tpKeptValues = &kept;
}

CFightValueScope::~CFightValueScope()
{
    if (--tnOpenScopes == 0)
        tpKeptValues = nullptr;
}

void CFightValueScope::Forget()
{
    if (tpKeptValues)
        tpKeptValues->Forget();
}

float GetFormFightValue(const CForm* pForm, bool bMelee, bool bRanged)
{
    if (!IsLiving(pForm))
        return 0.0f;
    // The kept parts are the plain ones and both add in ValueOf, so the value is the same to the bit.
    if (CKeptFightValues* pKept = tpKeptValues)
        return ValueOf(pKept->Get(*pForm), bMelee, bRanged);
    return ValueOf(
        bMelee, bRanged, [pForm] { return MeleePartOf(*pForm); }, [pForm] { return RangedPartOf(*pForm); });
}

bool CompareFormFightValue(const CForm* pFirst, const CForm* pSecond)
{
    return GetFormFightValue(pFirst, true, true) > GetFormFightValue(pSecond, true, true);
}

float GetFormsStrength(const AArray<CForm*>& aForms, bool bMelee, bool bRanged, int nEnemyComposition)
{
    float fSum = 0.0f;
    if (CKeptFightValues* pKept = tpKeptValues)
        fSum = pKept->Sum(aForms, bMelee, bRanged);
    else
        for (const CForm* pForm : aForms)
            fSum += GetFormFightValue(pForm, bMelee, bRanged);
    if (nEnemyComposition == FORMS_COMPOSITION_MIXED)
        return fSum;
    const int nOwn = GetFormsComposition(aForms);
    if (nEnemyComposition == FORMS_COMPOSITION_CAVALRY && nOwn == FORMS_COMPOSITION_SPEARMEN)
        return fSum * 1.33f;
    if (nEnemyComposition == FORMS_COMPOSITION_CAVALRY && nOwn == FORMS_COMPOSITION_SHOOTERS)
        return fSum * 0.5f;
    if (nEnemyComposition == FORMS_COMPOSITION_SHOOTERS && nOwn == FORMS_COMPOSITION_CAVALRY)
        return fSum * 2.0f;
    return fSum;
}

float GetFormStrength(CForm* pForm, bool bMelee, bool bRanged, int nEnemyComposition)
{
    if (!pForm)
        throw SQBException(SOURCE, 50);
    AArray<CForm*> aOne;
    aOne.Add(pForm);
    return GetFormsStrength(aOne, bMelee, bRanged, nEnemyComposition);
}

int GetFormsComposition(const AArray<CForm*>& aForms)
{
    // Only the four categories that decide are counted.
    int nLight = 0;
    int nHeavy = 0;
    int nSpearmen = 0;
    int nShooters = 0;
    for (const CForm* pForm : aForms)
    {
        const CUnit* pRep = pForm ? pForm->GetRepresentativeUnit() : nullptr;
        if (!pRep)
            throw SQBException(SOURCE, 93);
        const UINT nCategory = CategoryOf(*pRep);
        nLight += nCategory == TIPUS_LIGHT_CAVALRY ? 1 : 0;
        nHeavy += nCategory == TIPUS_HEAVY_CAVALRY ? 1 : 0;
        nSpearmen += nCategory == TIPUS_SPEARMAN ? 1 : 0;
        nShooters += nCategory == TIPUS_SHOOTER ? 1 : 0;
    }
    const int n = aForms.GetCount();
    if (IsMajority(nLight, n) || IsMajority(nHeavy, n))
        return FORMS_COMPOSITION_CAVALRY;
    if (nLight > 0 && nHeavy > 0 && IsMajority(nLight + nHeavy, n))
        return FORMS_COMPOSITION_CAVALRY;
    if (IsMajority(nSpearmen, n))
        return FORMS_COMPOSITION_SPEARMEN;
    if (IsMajority(nShooters, n))
        return FORMS_COMPOSITION_SHOOTERS;
    return FORMS_COMPOSITION_MIXED;
}

int GetFormFightRole(CLevel0AI* pAI, CForm* pForm, CForm* pOpponent)
{
    const CUnit* pRep = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    if (!pAI || !pRep)
        throw SQBException(SOURCE, 11);
    const UINT nCategory = CategoryOf(*pRep);
    switch (nCategory)
    {
    case TIPUS_LIGHT_CAVALRY:
        return FIGHT_ROLE_LIGHT_CAVALRY;
    case TIPUS_HEAVY_CAVALRY:
        return FIGHT_ROLE_HEAVY_CAVALRY;
    case TIPUS_LIGHT_INFANTRY:
        return FIGHT_ROLE_LIGHT_INFANTRY;
    case TIPUS_HEAVY_INFANTRY:
        return FIGHT_ROLE_HEAVY_INFANTRY;
    case TIPUS_SPEARMAN:
        return FIGHT_ROLE_SPEARMEN;
    case TIPUS_NONE:
    case TIPUS_MONSTER:
        return FIGHT_ROLE_OTHER;
    default:
        break;
    }
    if (!IsShooterCategory(nCategory))
        throw SQBException(SOURCE, 71);
    if (pForm->GetPlayer() && pForm->GetPlayer()->IsComputer())
        return FIGHT_ROLE_LONE_SHOOTERS;
    return IsShooterCovered(*pAI, *pForm, pOpponent) ? FIGHT_ROLE_COVERED_SHOOTERS : FIGHT_ROLE_LONE_SHOOTERS;
}

C_Halo* BattleNet()
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

VECTOR PositionOf(const CVictoryLocationBase& location)
{
    VECTOR vPosition;
    location.GetPosition(vPosition);
    return vPosition;
}

AArray<MovementVertex*> GetRouteBottlenecks(const VECTOR& vStart, const VECTOR& vEnd, float fWidth,
                                            float fNarrowWidth)
{
    C_Halo* pNet = BattleNet();
    MovementVertex* pStart = pNet ? pNet->GetCell(vStart) : nullptr;
    MovementVertex* pEnd = pNet ? pNet->GetCell(vEnd) : nullptr;
    if (!pStart || !pEnd)
        throw SQBException(SOURCE, 184);
    CPathFinder finder(false);
    SHaloCell** ppRoute = nullptr;
    int nCount = 0;
    finder.FormFindPath(pStart, pEnd, ppRoute, nCount, fWidth, fNarrowWidth);
    AArray<MovementVertex*> aNarrow;
    for (int i = 0; i < nCount; ++i)
        if (ppRoute[i] && (ppRoute[i]->flags & MovementVertex::FLAG_BYPASS_ROAD))
            aNarrow.Add(ppRoute[i]);
    delete[] ppRoute;
    return aNarrow;
}

CString GetTacticModeName(int nMode)
{
    switch (nMode)
    {
    case 0:
        return "Offensive";
    case 1:
        return "Defensive";
    case 2:
        return "Doomed";
    default:
        return "Invalid";
    }
}

int GetSpellAICategory(CLevel0AI*, int, bool)
{
    return 7;
}

float RateTargetCandidate(CLevel0AI*, CMagic*, CForm*)
{
    return 0.0f;
}

float RateFormTargetCandidate(CLevel0AI*, CMagic*, CForm*, int)
{
    return 0.0f;
}

bool HasFormationOrIsOrdered(const CForm* pForm, FORMTYPE nFormation)
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    const SFormationLayout* pLayout = pForm->GetTemplate();
    if (pLayout && pLayout->m_eType == nFormation)
        return true;
    if (!gpCore)
        return false;
    const ChanneledQueue& queue = gpCore->GetCommandQueue();
    for (int k = 0; k < queue.GetCount(); ++k)
    {
        const CCommandItem& item = queue.GetItemAt((queue.GetHead() + k) % queue.GetCapacity());
        if (item.cmdType == CT_FORMREARRANGE && item.pSourceForm == pForm &&
            item.nFormType == static_cast<UINT>(nFormation))
            return true;
    }
    return false;
}
