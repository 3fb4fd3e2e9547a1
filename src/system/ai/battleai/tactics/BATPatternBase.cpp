/*
 * Gives the patterns their shared queries about an army and their ways to make, convert and split
 * armies. New armies come from the Create methods, which draw an identifier from the AI, log the
 * birth and append the army to the tactic's shared list. The conversions and splits build on them:
 * they take forms out of the old army first and then hand them to a Create method, so a form is
 * not held by two armies. Callers must go on with the returned army, since the one passed in may
 * have been emptied and marked.
 */
#include "system/ai/battleai/tactics/BATPatternBase.h"

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cmath>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternBase";
// The unit class of shooters, whose speed counts half when the fastest form is chosen.
constexpr int UNIT_CLASS_SHOOTER = 2;

// Each caller passes a number of its own, so the exception tells which check failed.
void Require(const void* pArgument, int nLine)
{
    if (!pArgument)
        throw SQBException(SOURCE, nLine);
}

// A form without a representative unit yields -1, which matches no unit class, so it is treated as
// a non-shooter.
int UnitClassOf(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep ? static_cast<int>(pRep->m_Properties.m_nFightKind) : -1;
}
} // namespace

CBATPatternBase::CBATPatternBase(CLevel0AI* pAI, CBATPatternSet* pSet, AArray<CAISeregBase*>* pSeregs,
                                 AArray<SVLPlan>* pVLPlans)
    : m_pAI(pAI), m_pSet(pSet), m_pSeregs(pSeregs), m_pVLPlans(pVLPlans)
{
}

int CBATPatternBase::GetTacticMode() const
{
    const CBattleAITacticBase* pTactic = m_pSet ? m_pSet->GetTactic() : nullptr;
    return pTactic ? pTactic->GetMode() : CBattleAITacticBase::MODE_OFFENSIVE;
}

float CBATPatternBase::GetHeadingDifference(const VECTOR& vFirst, const VECTOR& vSecond)
{
    float fDifference = SimMath::atan2(vFirst.y, vFirst.x) - SimMath::atan2(vSecond.y, vSecond.x);
    // Each heading lies in [-pi, pi], so the raw difference can reach a full turn and must be
    // folded back. Headings of 170 and -170 degrees differ by 340, which becomes -20 here and 20
    // after the absolute value.
    while (fDifference > PI)
        fDifference -= TWO_PI;
    while (fDifference < -PI)
        fDifference += TWO_PI;
    return std::fabs(fDifference);
}

int CBATPatternBase::GetSeregVL(const CAISeregBase* pSereg) const
{
    Require(pSereg, 57);
    return pSereg->GetBoundVL();
}

int CBATPatternBase::GetVLAtSereg(const CAISeregBase* pSereg) const
{
    Require(pSereg, 97);
    const CVictoryLocationBase* pNearest = m_pAI->GetNearestVL(pSereg->GetPosition());
    if (!pNearest)
        return -1;
    const int nVL = gpCore->GetVictoryLocations().Find(const_cast<CVictoryLocationBase*>(pNearest));
    // Both sides are squared distances, so no root is needed. An army exactly on the radius counts
    // as outside.
    return pSereg->GetDistanceSqToVL(nVL) < pNearest->GetRadiusSquared() ? nVL : -1;
}

// Returns null only for an army without forms. On equal values the form listed earlier stays
// chosen, because a later one must be strictly faster.
CForm* CBATPatternBase::GetFastestForm(const CAISeregBase* pSereg) const
{
    Require(pSereg, 120);
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    CForm* pFastest = nullptr;
    float fBest = 0.0f;
    for (CForm* pForm : aForms)
    {
        float fValue = pForm->GetUnitSpeed();
        // A shooter of speed 10 counts as 5 here, so a form of another class with speed 6 is
        // preferred to it.
        if (UnitClassOf(pForm) == UNIT_CLASS_SHOOTER)
            fValue *= 0.5f;
        if (!pFastest || fValue > fBest)
        {
            pFastest = pForm;
            fBest = fValue;
        }
    }
    return pFastest;
}

// Logs and lists a freshly built army. The forms are read back from the army itself, so this also
// serves an army built from a CArmy, where the caller has no form list.
template <class TSereg> TSereg* CBATPatternBase::Adopt(TSereg* pSereg, const char* pszCreated)
{
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    m_pAI->LogSeregText(pSereg->GetID(), pszCreated, FormatFormIds(aForms));
    m_pSeregs->Add(pSereg);
    return pSereg;
}

COrzoSereg* CBATPatternBase::CreateOrzoSereg(const AArray<CForm*>& aForms, int nVL)
{
    auto* pGuard = new COrzoSereg(m_pAI->GetNextSeregId(), m_pAI, aForms, nVL);
    m_pAI->LogSeregText(pGuard->GetID(), "OrzoSereg created", FormatFormIds(aForms));
    m_pAI->LogSeregNumber(pGuard->GetID(), "OrzoSereg will guard VL", nVL);
    // An index outside the plan list, such as -1, leaves the plans untouched, but the guard army
    // is still made and listed.
    if (nVL >= 0 && nVL < m_pVLPlans->GetCount())
        (*m_pVLPlans)[nVL].nKind = VLPLAN_GUARD;
    m_pSeregs->Add(pGuard);
    return pGuard;
}

CVLTamadoSereg* CBATPatternBase::CreateVLTamadoSereg(const AArray<CForm*>& aForms)
{
    return Adopt(new CVLTamadoSereg(m_pAI->GetNextSeregId(), m_pAI, aForms), "VLTamadoSereg created");
}

CVLTamadoSereg* CBATPatternBase::CreateVLTamadoSeregOfArmy(CArmy* pArmy)
{
    return Adopt(new CVLTamadoSereg(m_pAI->GetNextSeregId(), m_pAI, pArmy), "VLTamadoSereg created");
}

CVLTamadoSereg* CBATPatternBase::CreateVLTamadoSeregFromForm(CForm* pForm)
{
    Require(pForm, 211);
    AArray<CForm*> aForms;
    aForms.Add(pForm);
    return CreateVLTamadoSereg(aForms);
}

CKeszenletiSereg* CBATPatternBase::CreateKeszenletiSereg(const AArray<CForm*>& aForms)
{
    return Adopt(new CKeszenletiSereg(m_pAI->GetNextSeregId(), m_pAI, aForms), "KeszenletiSereg created");
}

// An army that already attacks comes back unchanged and nothing new is listed. Otherwise the old
// army stays in the tactic's list, empty and marked, so loops over that list have to skip marked
// armies.
CVLTamadoSereg* CBATPatternBase::MakeVLTamadoSereg(CAISeregBase* pSereg)
{
    Require(pSereg, 246);
    if (auto* pAttacker = AsVLAttackerSereg(pSereg))
        return pAttacker;
    // The forms must be copied out before RemoveAllForms, or there would be nothing left to give
    // to the new army.
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    pSereg->RemoveAllForms();
    pSereg->MarkForDeletion();
    return CreateVLTamadoSereg(aForms);
}

CKeszenletiSereg* CBATPatternBase::MakeKeszenletiSereg(CAISeregBase* pSereg)
{
    Require(pSereg, 308);
    if (auto* pStandby = AsStandbySereg(pSereg))
        return pStandby;
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    pSereg->RemoveAllForms();
    pSereg->MarkForDeletion();
    return CreateKeszenletiSereg(aForms);
}

CVLTamadoSereg* CBATPatternBase::SplitFastForms(CAISeregBase* pSereg)
{
    Require(pSereg, 268);
    const float fLimit = static_cast<float>(gpConstArray->GetInt(BATTLEAI_FASTFORMLIMIT));
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    AArray<CForm*> aFast;
    for (CForm* pForm : aForms)
        if (pForm->GetUnitSpeed() > fLimit)
            aFast.Add(pForm);
    // Splitting makes sense only for a mixed army. With a limit of 20, speeds 15, 20 and 25 send
    // off just the last form, while 25 and 30 give null and leave the army whole. An empty army
    // also ends here.
    if (aFast.GetCount() == 0 || aFast.GetCount() == aForms.GetCount())
        return nullptr;
    pSereg->RemoveForms(aFast);
    return CreateVLTamadoSereg(aFast);
}

CVLTamadoSereg* CBATPatternBase::DetachFastestForm(CAISeregBase* pSereg)
{
    Require(pSereg, 154);
    const int nForms = pSereg->GetFormCount();
    if (nForms == 0)
        return nullptr;
    // Taking the only form would leave an empty army behind, so the whole army is converted
    // instead. The result can then be the very army that was passed in.
    if (nForms == 1)
        return MakeVLTamadoSereg(pSereg);
    CForm* pFastest = GetFastestForm(pSereg);
    if (!pFastest)
        return nullptr;
    // The form leaves its army before the new one is built around it, and the remaining forms are
    // regrouped without it.
    pSereg->RemoveForm(pFastest);
    pSereg->Regroup(false);
    return CreateVLTamadoSeregFromForm(pFastest);
}
