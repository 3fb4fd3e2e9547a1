// The AI army's orders: every move, stop, turn and re-forming is a command item queued at the
// core for the current frame, exactly as a player's order, so that replays and peers see the
// same items. Regrouping makes or dissolves the army's CArmy directly, and three form settings
// (fire at will, hold, importance) are set on the forms themselves.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/QBException.h"

#include <algorithm>

namespace
{
const char* const SOURCE = "System/Ai/Seregek/AISeregBase";
constexpr UINT UNIT_CLASS_RANGED = 2;
// The spell AI categories an army casts and the effectiveness each must exceed.
constexpr int SPELL_CATEGORY_AREA = 4;
constexpr float SPELL_LIMIT_AREA = 40000.0f;
constexpr int SPELL_CATEGORY_TARGETED = 3;
constexpr float SPELL_LIMIT_TARGETED = 10000.0f;

// The representative unit alone decides for the whole form. A form without one counts as not
// ranged, so SetFormsFlag14 changes it even when not forced.
bool IsRanged(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep && pRep->m_Properties.m_nFightKind == UNIT_CLASS_RANGED;
}
} // namespace

// Each order method starts from this item and fills in the command type, sources and targets
// itself. Without an AI the player stays null.
CCommandItem CAISeregBase::NewOrder() const
{
    CCommandItem item;
    item.pPlayer = m_pAI ? m_pAI->GetPlayer() : nullptr;
    return item;
}

// Without a core the order is dropped silently and the caller is not told. Callers pass __LINE__,
// so the number names the place that gave the order, not this function.
void CAISeregBase::Queue(const CCommandItem& item, int nLine) const
{
    if (gpCore)
        gpCore->AddCommand(item, SOURCE, nLine);
}

void CAISeregBase::MoveToPos(MovementVertex* pCell, bool bRunning, bool bChooseFormations)
{
    LogSereg("called MoveToPos command");
    MoveOrAttack(pCell, bRunning, bChooseFormations, false);
}

void CAISeregBase::AttackToPos(MovementVertex* pCell, bool bRunning, bool bChooseFormations)
{
    LogSereg("called AttackToPos command");
    MoveOrAttack(pCell, bRunning, bChooseFormations, true);
}

// One item, reused: the CArmy's command first, then the loose forms' to the same cell. The
// form commands still carry the CArmy in pSourceArmy when there is one.
void CAISeregBase::MoveOrAttack(MovementVertex* pCell, bool bRunning, bool bChooseFormations, bool bAttack)
{
    // A CArmy plus three loose forms gives two items: one CT_SEREGMOVE for the CArmy, then one
    // CT_MULTIFORMMOVE listing the three. With neither a CArmy nor loose forms nothing is queued
    // here.
    CCommandItem item = NewOrder();
    item.aTargetPlaces.Add(pCell);
    item.fRunning = bRunning;
    item.vDirection = VECTOR();
    if (m_pArmy)
    {
        item.cmdType = bAttack ? CT_SEREGATTACKPOS : CT_SEREGMOVE;
        item.pSourceArmy = m_pArmy;
        Queue(item, __LINE__);
    }
    if (m_aForms.GetCount() == 1)
    {
        item.cmdType = bAttack ? CT_FORMATTACKPOS : CT_FORMMOVE;
        item.pSourceForm = m_aForms[0];
        // An attack by a single form names that form both as source and in aTargetForms; a plain
        // move names it only as source.
        if (bAttack)
            item.aTargetForms.Add(m_aForms[0]);
        Queue(item, __LINE__);
    }
    else if (m_aForms.GetCount() > 1)
    {
        item.cmdType = bAttack ? CT_MULTIFORMATTACKPOS : CT_MULTIFORMMOVE;
        for (CForm* pForm : m_aForms)
            item.aTargetForms.Add(pForm);
        Queue(item, __LINE__);
    }
    // Asked for last, so the rearrange items are queued behind the movement items of the same
    // call.
    if (bChooseFormations)
        SetBestFormations();
}

bool CAISeregBase::MoveToPosBreakUpArmies(const AArray<VECTOR>& aPoints, bool bRunning)
{
    LogSereg("called MoveToPos(BreakUpArmies) command");
    // Must come before the count, because the CArmy's forms become loose forms and need points
    // too. A CArmy of four with one loose form needs five points; with four the call returns
    // false, and the CArmy is dissolved all the same. Surplus points are ignored.
    BreakUpArmy();
    if (aPoints.GetCount() < m_aForms.GetCount())
        return false;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    CCommandItem item = NewOrder();
    item.cmdType = CT_FORMMOVE;
    item.fRunning = bRunning;
    item.vDirection = VECTOR();
    for (int i = 0; i < m_aForms.GetCount(); ++i)
    {
        MovementVertex* pCell = pNet ? pNet->GetCellAt(aPoints[i].x, aPoints[i].y) : nullptr;
        // With no core or battle net no cell can be found, so the first form already throws. When
        // a later point has no cell, the moves of the forms before it are already queued.
        if (!pCell)
            throw SQBException(SOURCE, 1062);
        item.pSourceForm = m_aForms[i];
        // The item is reused for each form, so the previous form's cell has to go first; otherwise
        // the second order would carry two places, the third three.
        item.aTargetPlaces.RemoveAll();
        item.aTargetPlaces.Add(pCell);
        Queue(item, __LINE__);
    }
    SetBestFormations();
    return true;
}

void CAISeregBase::Halt()
{
    LogSereg("called Halt command");
    CCommandItem item = NewOrder();
    // An idle CArmy and forms already standing get no stop order, so halting an army at rest
    // queues nothing.
    if (m_pArmy && m_pArmy->GetState() != CArmy::STATE_IDLE)
    {
        item.cmdType = CT_SEREGSTOP;
        item.pSourceArmy = m_pArmy;
        Queue(item, __LINE__);
    }
    item.cmdType = CT_FORMSTOP;
    for (CForm* pForm : m_aForms)
    {
        if (pForm->GetState() == CForm::STATE_STANDING)
            continue;
        item.pSourceForm = pForm;
        Queue(item, __LINE__);
    }
}

// Unlike Halt, this looks at no state and sends no CArmy order: each form, whether in the CArmy or
// loose, gets its own CT_FORMSTOP.
void CAISeregBase::HaltImmediately()
{
    LogSereg("called Halt immidiately command");
    CCommandItem item = NewOrder();
    item.cmdType = CT_FORMSTOP;
    if (m_pArmy)
        for (CForm* pForm : m_pArmy->GetForms())
        {
            item.pSourceForm = pForm;
            Queue(item, __LINE__);
        }
    for (CForm* pForm : m_aForms)
    {
        item.pSourceForm = pForm;
        Queue(item, __LINE__);
    }
}

void CAISeregBase::RotateSeregTo(const VECTOR& vPoint)
{
    LogSereg("called RotateSeregTo command");
    // Loose forms are not turned; an army made only of them queues nothing.
    if (!m_pArmy)
        return;
    CCommandItem item = NewOrder();
    item.cmdType = CT_SEREGREARRANGE;
    item.pSourceArmy = m_pArmy;
    const VECTOR& vArmy = m_pArmy->GetPosition();
    // The direction is the offset from the CArmy to the point, not scaled to unit length: a CArmy
    // at (100, 50, 0) told to face (400, 50, 0) gets (300, 0, 0).
    item.vDirection = VECTOR(vPoint.x - vArmy.x, vPoint.y - vArmy.y, vPoint.z - vArmy.z);
    item.fRunning = true;
    // Passing the current arrangement along makes the rearrange order ask for a new facing without
    // asking for a different layout.
    item.nSeregType = m_pArmy->GetArrangement();
    Queue(item, __LINE__);
}

void CAISeregBase::MoveFormAlongRoute(CForm* pForm, MovementVertex* pCell, bool bRunning)
{
    if (!pForm || !pCell)
        throw SQBException(SOURCE, 1081);
    CCommandItem item = NewOrder();
    item.cmdType = CT_FORMMOVE;
    item.pSourceForm = pForm;
    item.aTargetPlaces.Add(pCell);
    item.fRunning = bRunning;
    Queue(item, __LINE__);
}

void CAISeregBase::SetBestFormations()
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    AArray<CForm*> aForms;
    GetForms(aForms);
    for (CForm* pForm : aForms)
    {
        // Checked before the commander, so a form without a representative unit throws even when
        // there is no commander to choose a formation.
        if (!pForm->GetRepresentativeUnit())
            throw SQBException(SOURCE, 1258);
        if (!pCommander)
            continue;
        const FORMTYPE nFormation = pCommander->ChooseFormation(pForm, 0, false, false, false);
        // Skipping forms that already have the formation or are ordered into it keeps repeated
        // calls from queuing the same rearrangement again.
        if (HasFormationOrIsOrdered(pForm, nFormation))
            continue;
        CCommandItem item = NewOrder();
        item.cmdType = CT_FORMREARRANGE;
        item.pSourceForm = pForm;
        item.nFormType = static_cast<UINT>(nFormation);
        item.fRunning = true;
        item.vDirection = VECTOR();
        Queue(item, __LINE__);
    }
}

void CAISeregBase::SetFormsFlag14(bool bValue, bool bForce)
{
    for (CForm* pForm : m_aForms)
        pForm->SetFlag14(bValue);
    if (!m_pArmy)
        return;
    // When not forced, a ranged form of the CArmy keeps whatever flag it had, whether the call
    // sets or clears it. Loose ranged forms were changed above regardless.
    for (CForm* pForm : m_pArmy->GetForms())
        if (bForce || !IsRanged(pForm))
            pForm->SetFlag14(bValue);
}

void CAISeregBase::SetFormsHold(bool bValue)
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    for (CForm* pForm : aForms)
        pForm->SetHold(bValue);
}

// Casts at most one spell per call. The casting data is gathered once and filtered anew for each
// pass.
bool CAISeregBase::CastSpells()
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (!pCommander || !m_pAI->AreSpellsEnabled())
        return false;
    AArray<CForm*> aForms;
    GetForms(aForms);
    const AArray<SSpellCastingData> aAll = pCommander->GetSpellCastingData(aForms);
    struct SPass
    {
        int nCategory;
        float fLimit;
        bool bSpellTarget;
    };
    // The order is a priority: targeted spells are considered only when the area pass cast
    // nothing, however effective they might be.
    static constexpr SPass PASSES[] = {{SPELL_CATEGORY_AREA, SPELL_LIMIT_AREA, false},
                                       {SPELL_CATEGORY_TARGETED, SPELL_LIMIT_TARGETED, true}};
    for (const SPass& pass : PASSES)
    {
        AArray<SSpellCastingData> aCandidates = pCommander->FilterSpellsForTarget(aAll, pass.nCategory, false, nullptr);
        // Taken by reference, since the sort and the test below read the target and effectiveness
        // from these same entries.
        for (SSpellCastingData& data : aCandidates)
        {
            CForm* pCaster = data.pHero ? data.pHero->GetForm() : nullptr;
            AArray<CForm*> aTargets;
            pCommander->GetEnemyFormsInSpellRange(pCaster ? pCaster->GetPosition() : VECTOR(), data.pSpell, aTargets);
            if (pass.bSpellTarget)
                pCommander->PickBestSpellTarget(data, aTargets);
            else
                pCommander->PickBestCandidate(data, aTargets);
        }
        // A stable sort leaves equal candidates in the order the filter gave them, so a tie is
        // settled the same way for the same input.
        std::stable_sort(aCandidates.begin(), aCandidates.end());
        // Only the front candidate is tested. If it has no target or does not exceed the limit,
        // the pass ends without trying the next one; in the area pass exactly 40000 is not enough.
        if (aCandidates.GetCount() > 0 && aCandidates[0].pTarget && aCandidates[0].fEffectiveness > pass.fLimit)
        {
            pCommander->CastSpell(aCandidates[0].pSpell, aCandidates[0].pHero, aCandidates[0].pTarget,
                                  aCandidates[0].fEffectiveness);
            return true;
        }
    }
    return false;
}
