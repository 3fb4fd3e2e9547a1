/*
 * Splits a guard army off an army that stands on a victory location. Handle finds the location
 * under the army; LeaveGuard takes the smaller of two numbers, what the location wants and what
 * the AI's guard share still allows, has ChooseGuardForms pick up to that many forms and moves
 * them into a new guard army. An army emptied this way is marked for deletion, so callers have to
 * look at that mark before they go on with it. The idle and leave patterns use the same counting
 * and choosing methods for their own splits.
 */
#include "system/ai/battleai/tactics/BATPatternGuardVL.h"

#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/TamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternGuardVL";
constexpr int UNIT_CLASS_MOUNTED = 0;
constexpr int UNIT_CLASS_SHOOTER = 2;

const CEgysegtulajdonsag* PropertiesOf(const CForm* pForm)
{
    const CUnit* pRep = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    return pRep ? &pRep->m_Properties : nullptr;
}

int UnitClassOf(const CForm* pForm)
{
    const CEgysegtulajdonsag* pProps = PropertiesOf(pForm);
    // Without a representative unit the class is 1, neither mounted nor shooter, so
    // ChooseGuardForms files such a form with the foot.
    return pProps ? static_cast<int>(pProps->m_nFightKind) : 1;
}

float UnitSpeedOf(const CForm* pForm)
{
    const CEgysegtulajdonsag* pProps = PropertiesOf(pForm);
    return pProps ? pProps->m_fSpeed : 0.0f;
}

// The integer the battle net's record of the location carries beside its kind.
int ExtraValueOf(const CVictoryLocationBase& location)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    const SVictoryLocation* pRecord = pNet ? pNet->GetVictoryLocation(location.GetNetIndex()) : nullptr;
    return pRecord ? static_cast<int>(pRecord->m_uValue) : 0;
}
} // namespace

bool CBATPatternGuardVL::IsApplicable(CAISeregBase* pSereg)
{
    if (!pSereg)
        return false;
    const auto* pAttacker = AsAttackerSereg(pSereg);
    return !pAttacker || !pAttacker->IsInFightState();
}

bool CBATPatternGuardVL::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    const int nVL = GetVLAtSereg(pSereg);
    return nVL >= 0 && LeaveGuard(pSereg, nVL) != nullptr;
}

int CBATPatternGuardVL::GetGuardsWanted(int nVL) const
{
    const CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, 95);
    const int nShare = GetAI()->GetFormCount() / 5;
    const UINT nImportance = nVL < VLPlans().GetCount() ? VLPlans()[nVL].nImportance : VL_IMPORTANCE_NEG;
    // The share, a fifth of the AI's forms rounded down, caps the base as well: with 4 forms it is
    // 0 and the location gets no base guard, with 5 it is 1.
    const int nBase = std::min(nImportance <= VL_IMPORTANCE_VIT ? 1 : 0, nShare);
    if (GetTacticMode() != CBattleAITacticBase::MODE_DEFENSIVE)
        return nBase;
    // A value of 3 and 5 victory points give 3 + 5 - 2 = 6. With 20 forms the share is 4, so a
    // guarding ratio below 0.5 cuts the extra to 4. The extra can be negative, as 0 + 1 - 2 = -1,
    // and a total below zero makes ChooseGuardForms pick nothing.
    int nExtra = ExtraValueOf(*pLocation) + pLocation->GetVictoryPoints() - 2;
    if (GetAI()->GetGuardingRatioDefense() < 0.5f && nExtra >= nShare)
        nExtra = nShare;
    return nBase + nExtra;
}

int CBATPatternGuardVL::CountGuards(int nVL) const
{
    int nCount = 0;
    for (const CAISeregBase* pSereg : Seregs())
        if (const auto* pGuard = AsGuardSereg(pSereg); pGuard && pGuard->GetVL() == nVL)
            nCount += pGuard->GetFormCount();
    return nCount;
}

int CBATPatternGuardVL::GetGuardBudget() const
{
    int nGuarding = 0;
    // Guard armies without a location are left out, so their forms use up none of the budget.
    for (const CAISeregBase* pSereg : Seregs())
        if (const auto* pGuard = AsGuardSereg(pSereg); pGuard && pGuard->GetVL() >= 0)
            nGuarding += pGuard->GetFormCount();
    const float fShare = GetTacticMode() == CBattleAITacticBase::MODE_DEFENSIVE
                             ? GetAI()->GetGuardingRatioDefense()
                             : GetAI()->GetGuardingRatioOffense();
    // Adding 0.5 before the floor rounds to the nearest whole form: a share of 0.25 of 10 forms is
    // 2.5 and allows 3. With 2 forms already on guard, 1 is left; an overspent budget gives 0
    // instead of a negative count.
    const int nAllowed =
        static_cast<int>(std::floor(fShare * static_cast<float>(GetAI()->GetFormCount()) + 0.5f));
    return std::max(nAllowed - nGuarding, 0);
}

float CBATPatternGuardVL::GetGuardValue(const CForm* pForm)
{
    const CEgysegtulajdonsag* pProps = PropertiesOf(pForm);
    if (!pProps)
        return 0.0f;
    float fValue = 5.0f * pProps->m_fSpeed + static_cast<float>(pProps->m_nCondition) -
                   3.0f * static_cast<float>(pProps->m_nStrength);
    const int nMax = pForm->GetMaxVigour();
    // Vigour becomes a whole percentage and then a divisor: a value of 40 at 50 percent turns into
    // 80, while a negative value sinks further. At 0 percent the division is left out, which also
    // covers a form whose maximum is 0.
    const int nPercent = nMax > 0 ? pForm->GetVigour() * 100 / nMax : 0;
    const float fFactor = static_cast<float>(nPercent) * 0.01f;
    if (fFactor > 0.001f)
        fValue /= fFactor;
    return fValue;
}

bool CBATPatternGuardVL::CompareFormsBySpeed(const CForm* pFirst, const CForm* pSecond)
{
    // The comparison has to stay strict, since std::stable_sort requires that equal elements
    // compare false both ways.
    return UnitSpeedOf(pFirst) < UnitSpeedOf(pSecond);
}

bool CBATPatternGuardVL::CompareFormsByGuardValue(const CForm* pFirst, const CForm* pSecond)
{
    return GetGuardValue(pFirst) > GetGuardValue(pSecond);
}

void CBATPatternGuardVL::ChooseGuardForms(CAISeregBase* pSereg, int nVL, int nCount,
                                          AArray<CForm*>& aGuards) const
{
    if (!pSereg)
        throw SQBException(SOURCE, 136);
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    // A count that covers the whole army takes it as it is, before the filter below, so mounted
    // forms and heroes' forms stay too.
    if (nCount >= aForms.GetCount())
    {
        for (CForm* pForm : aForms)
            aGuards.Add(pForm);
        return;
    }
    // Mounted forms (class 0) never stay: they are worth more on the move.
    std::vector<CForm*> aFoot;
    std::vector<CForm*> aShooters;
    for (CForm* pForm : aForms)
    {
        if (pForm->GetHero())
            continue;
        const int nClass = UnitClassOf(pForm);
        if (nClass == UNIT_CLASS_SHOOTER)
            aShooters.push_back(pForm);
        else if (nClass != UNIT_CLASS_MOUNTED)
            aFoot.push_back(pForm);
    }
    auto* pCompare = GetTacticMode() == CBattleAITacticBase::MODE_OFFENSIVE ? &CompareFormsByGuardValue
                                                                            : &CompareFormsBySpeed;
    // The stable sort leaves equal forms in the army's order, so the same army gives the same
    // choice again.
    std::stable_sort(aFoot.begin(), aFoot.end(), pCompare);
    std::stable_sort(aShooters.begin(), aShooters.end(), pCompare);
    size_t nFoot = 0;
    size_t nShooter = 0;
    // Even slots take foot, odd slots a shooter while there is one, otherwise foot. A count of 4
    // with three foot and one shooter gives foot, shooter, foot, foot. The loop ends at the first
    // slot that needs foot when none is left, so the result can be shorter than nCount.
    for (int i = 0; i < nCount; ++i)
    {
        if (i % 2 == 1 && nShooter < aShooters.size())
            aGuards.Add(aShooters[nShooter++]);
        else if (nFoot < aFoot.size())
            aGuards.Add(aFoot[nFoot++]);
        else
            break;
    }
}

COrzoSereg* CBATPatternGuardVL::LeaveGuard(CAISeregBase* pSereg, int nVL)
{
    if (!pSereg)
        throw SQBException(SOURCE, 52);
    if (nVL < 0)
        return nullptr;
    const int nCount = std::min(GetGuardsWanted(nVL), GetGuardBudget());
    AArray<CForm*> aGuards;
    ChooseGuardForms(pSereg, nVL, nCount, aGuards);
    if (aGuards.GetCount() == 0)
        return nullptr;
    // The forms leave the old army before the guard army is built from them, so they do not belong
    // to both.
    pSereg->RemoveForms(aGuards);
    if (pSereg->GetFormCount() == 0)
        pSereg->MarkForDeletion();
    else
        pSereg->Regroup(false);
    return CreateOrzoSereg(aGuards, nVL);
}
