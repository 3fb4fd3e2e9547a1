/*
 * Runs the common step over the AI's armies and keeps the army list in line with the location
 * plans. The pattern set is built with pointers to both lists, so patterns work on the same data
 * that the step walks through. A step refreshes mode and plans, offers each army to the patterns
 * and updates it, lets the commander work on the fights, sends support and deletes the marked
 * armies last. The other methods build armies from candidate groups, cut form lists to army size
 * and write the state texts.
 */
#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/tactics/BATAltalanos.h"
#include "system/ai/battleai/tactics/BATMegoszto.h"
#include "system/ai/battleai/tactics/BATPatterns.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BattleAITacticsBase";
// The kind value of the forms DivideForms hands out last.
constexpr int DISTRIBUTED_LAST_KIND = 2;

using PatternMaker = CBATPatternBase* (*)(CLevel0AI*, CBATPatternSet*, AArray<CAISeregBase*>*,
                                          AArray<SVLPlan>*);

// Gives all pattern constructors one function type, so that a plain table can hold them and fix
// their order.
template <class TPattern>
CBATPatternBase* MakePattern(CLevel0AI* pAI, CBATPatternSet* pSet, AArray<CAISeregBase*>* pSeregs,
                             AArray<SVLPlan>* pPlans)
{
    return new TPattern(pAI, pSet, pSeregs, pPlans);
}

// The chain in the order the set holds it.
constexpr PatternMaker PATTERN_ORDER[] = {
    &MakePattern<CBATPatternRetreat>,   &MakePattern<CBATPatternSupport>,
    &MakePattern<CBATPatternCombine>,   &MakePattern<CBATPatternLeaveVL>,
    &MakePattern<CBATPatternIdle>,      &MakePattern<CBATPatternWait>,
    &MakePattern<CBATPatternSetTarget>, &MakePattern<CBATPatternDivide4Fight>,
    &MakePattern<CBATPatternGuardVL>,
};

// The retreat-kind preferences by key; keys 0 and 1 are kept though nothing reads them.
const struct
{
    int nKey;
    std::initializer_list<unsigned int> kinds;
} RETREAT_TARGETS[] = {
    {0, {0, 1, 2, 4, 3, 6}},
    {1, {2, 0, 1, 4, 3, 6}},
    {2, {0, 5, 1, 2, 4, 3, 6}},
    {3, {2, 5, 0, 1, 4, 3, 6}},
};

// A form without a representative unit yields -1, so DivideForms deals it out in its first pass
// with the ordinary kinds.
int KindValueOf(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep ? static_cast<int>(pRep->m_Properties.m_nFightKind) : -1;
}
} // namespace

// The patterns are made in the body, when all members exist, because each one receives the
// addresses of m_aSeregs and m_aVLPlans. Those addresses stay valid for the tactic's life, as the
// class cannot be copied.
CBattleAITacticBase::CBattleAITacticBase(CLevel0AI* pAI) : m_Patterns(this), m_pAI(pAI)
{
    CreatePatterns();
    // One plan is added per location, so a location's index is also its plan's index. Without a
    // core the list stays empty, which is why users of a plan check the index against the count.
    const int nLocations = gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
    for (int i = 0; i < nLocations; ++i)
        m_aVLPlans.Add(SVLPlan());
    for (const auto& entry : RETREAT_TARGETS)
    {
        AArray<EAI_RETREAT_TARGET>& aKinds = m_mRetreatTargets[entry.nKey];
        for (unsigned int nKind : entry.kinds)
            aKinds.Add(static_cast<EAI_RETREAT_TARGET>(nKind));
    }
}

CBattleAITacticBase::~CBattleAITacticBase()
{
    DeleteAllSeregs();
}

void CBattleAITacticBase::CreatePatterns()
{
    for (PatternMaker make : PATTERN_ORDER)
    {
        try
        {
            m_Patterns.Add(make(m_pAI, &m_Patterns, &m_aSeregs, &m_aVLPlans));
        }
        catch (...)
        {
            // The tactic's own destructor does not run when its constructor throws, so the
            // patterns already added are deleted here before the exception travels on.
            m_Patterns.DeleteAll();
            throw;
        }
    }
}

// Resets no plan entry and detaches no supporter itself; DeleteDeadSeregs does both when single
// armies go and the others stay.
void CBattleAITacticBase::DeleteAllSeregs()
{
    for (CAISeregBase* pSereg : m_aSeregs)
        delete pSereg;
    m_aSeregs.RemoveAll();
}

// The kind comes from the object's real class, so a call from within this base constructor would
// answer KIND_OTHER: the derived part does not exist yet.
int CBattleAITacticBase::GetKindOf() const
{
    if (dynamic_cast<const CBATAltalanos*>(this))
        return KIND_GENERAL;
    if (dynamic_cast<const CBATMegoszto*>(this))
        return KIND_DIVIDING;
    return KIND_OTHER;
}

bool CBattleAITacticBase::GetRetreatTargets(int nKey, AArray<EAI_RETREAT_TARGET>& aKinds) const
{
    // A lookup with find adds no empty entry for a missing key. On a miss aKinds keeps what the
    // caller had in it.
    const auto it = m_mRetreatTargets.find(nKey);
    if (it == m_mRetreatTargets.end())
        return false;
    aKinds = it->second;
    return true;
}

// Armies

int CBattleAITacticBase::GetSeregIndex(const CAISeregBase* pSereg) const
{
    for (int i = 0; i < m_aSeregs.GetCount(); ++i)
        if (m_aSeregs[i] == pSereg)
            return i;
    return -1;
}

int CBattleAITacticBase::FindSeregById(int nId) const
{
    for (int i = 0; i < m_aSeregs.GetCount(); ++i)
        if (m_aSeregs[i]->GetID() == nId)
            return i;
    return -1;
}

// On equal form counts the earlier army wins; an empty list gives null.
CAISeregBase* CBattleAITacticBase::GetLargestSereg() const
{
    CAISeregBase* pLargest = nullptr;
    for (CAISeregBase* pSereg : m_aSeregs)
        if (!pLargest || pSereg->GetFormCount() > pLargest->GetFormCount())
            pLargest = pSereg;
    return pLargest;
}

int CBattleAITacticBase::GetStandbyUnitCount() const
{
    int nUnits = 0;
    for (const CAISeregBase* pSereg : m_aSeregs)
        if (AsStandbySereg(pSereg))
            nUnits += pSereg->GetUnitCount();
    return nUnits;
}

AArray<int> CBattleAITacticBase::GetSeregIds() const
{
    AArray<int> aIds;
    for (const CAISeregBase* pSereg : m_aSeregs)
        aIds.Add(pSereg->GetID());
    return aIds;
}

AArray<int> CBattleAITacticBase::GetIdleSeregIds() const
{
    AArray<int> aIds;
    for (const CAISeregBase* pSereg : m_aSeregs)
        if (pSereg->IsIdle())
            aIds.Add(pSereg->GetID());
    return aIds;
}

int CBattleAITacticBase::GetSeregVLIndex(const CAISeregBase* pSereg) const
{
    if (!pSereg)
        throw SQBException(SOURCE, 773);
    return pSereg->GetBoundVL();
}

int CBattleAITacticBase::CreateSeregFromArmy(CArmy* pArmy)
{
    // The maker belongs to the pattern base class, so any pattern would do and the first one is
    // taken.
    CBATPatternBase* pFirst = m_Patterns.GetFirstPattern();
    if (!pArmy || !pFirst)
        return -1;
    const CVLTamadoSereg* pSereg = pFirst->CreateVLTamadoSeregOfArmy(pArmy);
    return pSereg ? pSereg->GetID() : -1;
}

bool CBattleAITacticBase::DetachVLGuard(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 1587);
    CBATPatternGuardVL* pGuardVL = m_Patterns.GetGuardVLPattern();
    return pGuardVL && pGuardVL->LeaveGuard(pSereg, GetSeregVLIndex(pSereg)) != nullptr;
}

void CBattleAITacticBase::CreateSeregsFromSeregTests()
{
    m_pAI->Log("Creating Seregek from Seregtestek");
    // The old armies go before the form count is checked, so an AI that has no forms left ends
    // with an empty list.
    DeleteAllSeregs();
    if (m_pAI->GetOwnFormCount() == 0)
        return;
    AArray<EAI_RETREAT_TARGET> aKinds;
    // Key 3 gives every new army the order 2, 5, 0, 1, 4, 3, 6. The list is fetched once, ahead of
    // the loops, and a missing key would leave the armies with the kinds they were made with.
    const bool bKinds = GetRetreatTargets(3, aKinds);
    // A candidate army may hold more forms than an army can (the forces refuse to make such an
    // army, and the AI army would command nothing): it becomes several armies of neighbouring
    // members, in the order its growth took them.
    for (const CSeregTest& test : m_pAI->GetOwnSeregTests())
        for (const AArray<CForm*>& aForms : SplitToArmySize(test.GetForms()))
        {
            CBATPatternBase* pFirst = m_Patterns.GetFirstPattern();
            CVLTamadoSereg* pSereg = pFirst ? pFirst->CreateVLTamadoSereg(aForms) : nullptr;
            if (!pSereg)
                throw SQBException(SOURCE, 1555);
            if (bKinds)
                pSereg->SetRetreatTargetKinds(aKinds);
            pSereg->UpdatePosition();
        }
}

void CBattleAITacticBase::RebuildSeregs(AArray<CForm*>)
{
    CreateSeregsFromSeregTests();
}

void CBattleAITacticBase::ReleaseForms(const AArray<CForm*>& aForms)
{
    for (CAISeregBase* pSereg : m_aSeregs)
        pSereg->RemoveForms(aForms);
}

void CBattleAITacticBase::RemoveFightFromSeregs(int nFightId)
{
    for (CAISeregBase* pSereg : m_aSeregs)
        pSereg->UnignoreFight(nFightId);
}

bool CBattleAITacticBase::ForceAttackVLByRoute(int nSeregId, int nVL, const AArray<D3DXVECTOR2>& aWayPoints)
{
    const int nIndex = FindSeregById(nSeregId);
    CBATPatternBase* pFirst = m_Patterns.GetFirstPattern();
    if (nIndex < 0 || !pFirst)
        return false;
    CVLTamadoSereg* pAttacker = pFirst->MakeVLTamadoSereg(m_aSeregs[nIndex]);
    if (!pAttacker)
        return false;
    if (!gpCore || !gpCore->GetVictoryLocations().GetAtOrNull(nVL))
        return false;
    pAttacker->AttackVLByRoute(nVL, aWayPoints);
    return true;
}

bool CBattleAITacticBase::Shutdown()
{
    // All armies are halted and marked first, so the one call below removes them all and also
    // clears their plans and support links.
    for (CAISeregBase* pSereg : m_aSeregs)
    {
        pSereg->HaltImmediately();
        pSereg->MarkForDeletion();
    }
    DeleteDeadSeregs();
    return true;
}

void CBattleAITacticBase::DissolveSeregs()
{
    for (CAISeregBase* pSereg : m_aSeregs)
        pSereg->RemoveAllForms();
    DeleteAllSeregs();
}

void CBattleAITacticBase::DeleteDeadSeregs()
{
    // Runs backwards, because RemoveAt moves the later entries down and a forward walk would skip
    // the one after each deleted army.
    for (int i = m_aSeregs.GetCount() - 1; i >= 0; --i)
    {
        CAISeregBase* pSereg = m_aSeregs[i];
        if (!pSereg->IsMarkedForDeletion())
            continue;
        m_pAI->LogSereg(pSereg->GetID(), "is deleted");
        // The location is given back to planning before the army goes; an army bound to none
        // reports -1 and changes no plan.
        const int nVL = GetSeregVLIndex(pSereg);
        if (nVL >= 0 && nVL < m_aVLPlans.GetCount())
            m_aVLPlans[nVL].nKind = VLPLAN_NOPLAN;
        pSereg->LeaveSupportedSereg();
        // Supporters are detached while this army still exists, so none keeps a pointer to it. The
        // loop relies on LeaveSupportedSereg taking the supporter out of this army's list: entry 0
        // is then the next one, and the count reaches zero.
        while (pSereg->GetSupporterCount() > 0)
        {
            CAISeregBase* pSupporter = pSereg->GetSupporter(0);
            if (!pSupporter)
                throw SQBException(SOURCE, 816);
            pSupporter->LeaveSupportedSereg();
        }
        delete pSereg;
        m_aSeregs.RemoveAt(i);
    }
}

void CBattleAITacticBase::PrepareInitialTargets(bool bDeployed)
{
    UpdateVLImportance();
    // Armies made by a deployment must be kept, and CreateSeregsFromSeregTests starts by deleting
    // every army in the list.
    if (!bDeployed)
        CreateSeregsFromSeregTests();
}

// The step

void CBattleAITacticBase::DoCommonStep()
{
    UpdateMode();
    UpdateVLPlans();
    // Armies the patterns make in this step are appended and stepped in this pass too.
    for (int i = 0; i < m_aSeregs.GetCount(); ++i)
    {
        CAISeregBase* pSereg = m_aSeregs[i];
        // A lost army is only marked here and sees neither patterns nor Update. It stays in the
        // list until DeleteDeadSeregs at the end of the step, so the index of this loop remains
        // right.
        if (pSereg->IsAllDeadOrRouted())
        {
            pSereg->MarkForDeletion();
            continue;
        }
        OfferToPatterns(pSereg);
        pSereg->Update();
    }
    CBattleAIFightCommander* pCommander = m_pAI->GetFightCommander();
    pCommander->UpdateFights();
    // Follows UpdateFights, so the needs are read from fights already brought up to date in this
    // step.
    SupportNeedyFights();
    if (m_nMode == MODE_DEFENSIVE)
        if (CBATPatternSupport* pSupport = m_Patterns.GetSupportPattern())
            for (int nVL = 0; nVL < m_aVLPlans.GetCount(); ++nVL)
                pSupport->SupportVL(nVL);
    DeleteDeadSeregs();
}

// The first pattern whose Handle returns true takes the army for this step. Retreat is asked ahead
// of the support check, so even an army helping another can retreat, but the rest of the chain is
// closed to a helper. The order matters: a waiting attacker reaches the wait pattern, which ends
// its wait, only after support, division, idle and leaving have all declined. This order is
// separate from PATTERN_ORDER.
void CBattleAITacticBase::OfferToPatterns(CAISeregBase* pSereg)
{
    CBATPatternBase* pRetreat = m_Patterns.GetRetreatPattern();
    if (pRetreat && pRetreat->Handle(pSereg))
        return;
    if (pSereg->GetSupportedSereg())
        return;
    CBATPatternBase* const chain[] = {
        m_Patterns.GetSupportPattern(),   m_Patterns.GetDivide4FightPattern(), m_Patterns.GetIdlePattern(),
        m_Patterns.GetLeaveVLPattern(),   m_Patterns.GetWaitPattern(),         m_Patterns.GetCombinePattern(),
    };
    for (CBATPatternBase* pPattern : chain)
        if (pPattern && pPattern->Handle(pSereg))
            return;
}

void CBattleAITacticBase::SupportNeedyFights()
{
    CBATPatternSupport* pSupport = m_Patterns.GetSupportPattern();
    const std::vector<CBattleAIFightCommander::SNeedyFight> aFights = m_pAI->GetFightCommander()->GetNeedyFights();
    if (!pSupport)
        return;
    // The first fight's need is the one just worked out: finding the needy fights only reads.
    // Support sent to one fight may change the next one's lists, so their needs are worked out
    // again.
    for (size_t i = 0; i < aFights.size(); ++i)
    {
        if (i == 0)
            pSupport->SupportFight(aFights[i].nId, aFights[i].fNeed);
        else
            pSupport->SupportFight(aFights[i].nId);
    }
}

// Groups

AArray<CBattleAITacticBase::SFormGroup> CBattleAITacticBase::DivideForms(AArray<CForm*> aForms, int nLimit)
{
    // Each of the first nLimit forms opens a group, and every later one joins the smallest group.
    // With nLimit 2 and values 5, 3, 4, 1 of ordinary kinds, 5 and 3 open groups, 4 joins the
    // weaker to make 7, and 1 joins the shorter to make 6. With forms to deal, nLimit must be at
    // least 1, since the balancing part takes group 0.
    AArray<SFormGroup> aGroups;
    auto take = [&](CForm* pForm)
    {
        const float fValue = GetFormFightValue(pForm, true, true);
        if (aGroups.GetCount() < nLimit)
        {
            SFormGroup group;
            group.aForms.Add(pForm);
            group.fValue = fValue;
            aGroups.Add(group);
            return;
        }
        // Fewest forms come first and the lower value breaks a tie; the stable sort keeps the
        // present order on a full tie, so equal input gives equal groups. Sorting moves the
        // groups, so the result need not be in the order they were opened.
        std::stable_sort(aGroups.begin(), aGroups.end(),
                         [](const SFormGroup& a, const SFormGroup& b)
                         {
                             if (a.aForms.GetCount() != b.aForms.GetCount())
                                 return a.aForms.GetCount() < b.aForms.GetCount();
                             return a.fValue < b.fValue;
                         });
        aGroups[0].aForms.Add(pForm);
        aGroups[0].fValue += fValue;
    };
    for (CForm* pForm : aForms)
        if (KindValueOf(pForm) != DISTRIBUTED_LAST_KIND)
            take(pForm);
    // The second pass deals the held-back kind onto groups already balanced without it, which
    // spreads these forms by the same rule.
    for (CForm* pForm : aForms)
        if (KindValueOf(pForm) == DISTRIBUTED_LAST_KIND)
            take(pForm);
    return aGroups;
}

AArray<CBattleAITacticBase::SFormGroup> CBattleAITacticBase::WithinArmySize(const AArray<SFormGroup>& aGroups)
{
    AArray<SFormGroup> aResult;
    for (const SFormGroup& group : aGroups)
    {
        const int nForms = group.aForms.GetCount();
        if (nForms <= CArmy::MAX_FORMS)
        {
            aResult.Add(group);
            continue;
        }
        // The division rounds up: if MAX_FORMS were 20, 45 forms would ask for (45 + 19) / 20 = 3
        // groups of 15. DivideForms fills the shortest group first, so sizes differ by one at most
        // and no part exceeds the limit.
        for (const SFormGroup& part : DivideForms(group.aForms, (nForms + CArmy::MAX_FORMS - 1) / CArmy::MAX_FORMS))
            aResult.Add(part);
    }
    return aResult;
}

AArray<AArray<CForm*>> CBattleAITacticBase::SplitToArmySize(const AArray<CForm*>& aForms)
{
    const int nForms = aForms.GetCount();
    // The minimum of 1 keeps the divisions by nParts below valid for an empty list, which comes
    // back as one empty part, not as no parts.
    const int nParts = std::max(1, (nForms + CArmy::MAX_FORMS - 1) / CArmy::MAX_FORMS);
    AArray<AArray<CForm*>> aParts;
    aParts.Reserve(nParts);
    int nFirst = 0;
    for (int p = 0; p < nParts; ++p)
    {
        // The remainder is spread over the first parts: 10 forms in 3 parts give 10 / 3 = 3 each
        // with 1 left over, so the lengths are 4, 3 and 3.
        const int nLength = nForms / nParts + (p < nForms % nParts ? 1 : 0);
        // The reference points into aParts, so it may be used only until the next Add.
        AArray<CForm*>& aPart = aParts[aParts.Add(AArray<CForm*>())];
        aPart.Reserve(nLength);
        for (int i = nFirst; i < nFirst + nLength; ++i)
            aPart.Add(aForms[i]);
        nFirst += nLength;
    }
    return aParts;
}

// Texts

CString CBattleAITacticBase::GetVLPlanText() const
{
    if (m_aVLPlans.GetCount() == 0)
        return " NA";
    CString sText;
    for (int i = 0; i < m_aVLPlans.GetCount(); ++i)
    {
        CString sEntry;
        // Format takes its arguments printf-style, so strings go in as plain character pointers;
        // the temporaries behind them live until the call ends.
        sEntry.Format("%d: %s - %s  ", i, VLImportanceText(m_aVLPlans[i].nImportance).GetString(),
                      VLPlanKindText(m_aVLPlans[i].nKind).GetString());
        sText += sEntry;
    }
    return sText;
}

CString CBattleAITacticBase::GetSeregText(int i) const
{
    // An index outside the list yields the placeholder text, so a state page may ask for any row.
    const CAISeregBase* pSereg = m_aSeregs.GetAtOrNull(i);
    if (!pSereg)
        return "NNN";
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    CString sText;
    sText.Format("%d: %s  %s%s ", pSereg->GetID(), FormatFormIds(aForms).GetString(),
                 pSereg->IsBrave() ? "B" : "", pSereg->GetStateText().GetString());
    // The star goes in front of the finished text and marks the main army; a "B" after the form
    // list marks a brave one.
    if (pSereg->IsMainSereg())
        sText = "*" + sText;
    return sText;
}

// The factory

CBattleAITacticBase* CreateTactic(CLevel0AI* pAI, int nKind)
{
    // Running out of memory ends in the same exception as an unknown kind, KIND_OTHER included.
    // Anything else a tactic's constructor throws passes through unchanged.
    try
    {
        switch (nKind)
        {
        case CBattleAITacticBase::KIND_GENERAL:
            return new CBATAltalanos(pAI);
        case CBattleAITacticBase::KIND_DIVIDING:
            return new CBATMegoszto(pAI);
        default:
            break;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    throw SQBException(SOURCE, 247);
}
