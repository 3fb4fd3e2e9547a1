// Forced orders and script controls: the console and the mission scripts shut the AI down,
// switch its traps and spells, force single armies, hand forms to the AI and take them back,
// and tune its settings. Army orders find their army through the tactic; without one, or
// without an army of the identifier, they answer false (or -1) and change nothing.

#include "system/ai/battleai/Level0AI.h"

#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/constants/ConstArray.h"

namespace
{
// The keyed form flag that marks a form as the AI's: the form lists take the player's forms
// that carry it.
constexpr int AI_FORM_FLAG = CForm::FLAG_MAY_FIGHT_BACK;

// Works in two steps, identifier to index and index to army, because GetSereg takes an index. A
// missing tactic gives null, so callers need only one test.
CAISeregBase* FindSereg(const CBattleAITacticBase* pTactic, int nSeregId)
{
    return pTactic ? pTactic->GetSereg(pTactic->FindSeregById(nSeregId)) : nullptr;
}

// The army as a VL attacker: itself when it is one, else a new one that takes its forms.
CVLTamadoSereg* VLAttacker(CBattleAITacticBase* pTactic, int nSeregId)
{
    CAISeregBase* pSereg = FindSereg(pTactic, nSeregId);
    // The first pattern does the conversion, so a tactic without patterns gives null even when the
    // army exists. Callers go on with the returned army, since the one looked up may have lost its
    // forms to it.
    CBATPatternBase* pFirst = pTactic ? pTactic->GetPatterns().GetFirstPattern() : nullptr;
    return pSereg && pFirst ? pFirst->MakeVLTamadoSereg(pSereg) : nullptr;
}
} // namespace

int CLevel0AI::GetSeregIndex(const CAISeregBase* pSereg) const
{
    return m_pTactic ? m_pTactic->GetSeregIndex(pSereg) : -1;
}

AArray<int> CLevel0AI::GetIdleSeregIds() const
{
    return m_pTactic ? m_pTactic->GetIdleSeregIds() : AArray<int>();
}

AArray<int> CLevel0AI::GetSeregIds() const
{
    return m_pTactic ? m_pTactic->GetSeregIds() : AArray<int>();
}

int CLevel0AI::GetLargestSeregId() const
{
    const CAISeregBase* pLargest = m_pTactic ? m_pTactic->GetLargestSereg() : nullptr;
    return pLargest ? pLargest->GetID() : -1;
}

// The first guard in the tactic's order wins when several hold the same location. The tactic test
// sits in the loop condition, so without a tactic the loop never runs and the answer is -1.
int CLevel0AI::GetGuardSeregIdOfVL(int nVL) const
{
    for (int i = 0; m_pTactic && i < m_pTactic->GetSeregCount(); ++i)
        if (const auto* pGuard = AsGuardSereg(m_pTactic->GetSereg(i)); pGuard && pGuard->GetVL() == nVL)
            return pGuard->GetID();
    return -1;
}

CAISeregBase* CLevel0AI::GetSereg(int nIndex) const
{
    return m_pTactic ? m_pTactic->GetSereg(nIndex) : nullptr;
}

AArray<CAISeregBase*> CLevel0AI::GetSeregs() const
{
    return m_pTactic ? m_pTactic->GetSeregs() : AArray<CAISeregBase*>();
}

bool CLevel0AI::IsSeregInFight(int nId) const
{
    const CAISeregBase* pSereg = m_pTactic ? m_pTactic->GetSereg(m_pTactic->FindSeregById(nId)) : nullptr;
    // A fight identifier of 0 is a fight too; only negative values mean none.
    return pSereg && pSereg->GetFightID() >= 0;
}

bool CLevel0AI::Shutdown()
{
    Log("AI is shutting down...");
    m_bEnabled = false;
    if (m_pTactic)
        m_pTactic->Shutdown();
    return true;
}

bool CLevel0AI::SetTrapsEnabled(bool bOn)
{
    m_bTrapsEnabled = bOn;
    return true;
}

bool CLevel0AI::SetSpellsEnabled(bool bOn)
{
    m_bSpellsEnabled = bOn;
    return true;
}

bool CLevel0AI::ForceRetreat(int nSeregId)
{
    CAISeregBase* pSereg = FindSereg(m_pTactic, nSeregId);
    if (!pSereg)
        return false;
    pSereg->RequestRetreat();
    return true;
}

bool CLevel0AI::ForceNeedSupport(int nSeregId, float fStrength)
{
    CAISeregBase* pSereg = FindSereg(m_pTactic, nSeregId);
    if (!pSereg)
        return false;
    pSereg->SetNeed(fStrength);
    return true;
}

bool CLevel0AI::ForceAttackVL(int nSeregId, int nVL)
{
    CVLTamadoSereg* pAttacker = VLAttacker(m_pTactic, nSeregId);
    if (!pAttacker || !gpCore || !gpCore->GetVictoryLocations().GetAtOrNull(nVL))
        return false;
    pAttacker->AttackVL(nVL);
    return true;
}

bool CLevel0AI::ForceAttackPoint(int nSeregId, MovementVertex* pCell)
{
    // The cell is tested first, so a null one ends the order before VLAttacker can replace the
    // army.
    CVLTamadoSereg* pAttacker = pCell ? VLAttacker(m_pTactic, nSeregId) : nullptr;
    if (!pAttacker)
        return false;
    pAttacker->SetTargetCell(pCell);
    return true;
}

// Differs from ForceAttackSereg2 only in the number given to AttackSereg; nSeregId names the army
// that attacks, not its target.
bool CLevel0AI::ForceAttackSereg1(int nSeregId)
{
    CVLTamadoSereg* pAttacker = VLAttacker(m_pTactic, nSeregId);
    if (!pAttacker)
        return false;
    pAttacker->AttackSereg(1);
    return true;
}

bool CLevel0AI::ForceAttackSereg2(int nSeregId)
{
    CVLTamadoSereg* pAttacker = VLAttacker(m_pTactic, nSeregId);
    if (!pAttacker)
        return false;
    pAttacker->AttackSereg(2);
    return true;
}

bool CLevel0AI::ForceBeBrave(int nSeregId)
{
    CAISeregBase* pSereg = FindSereg(m_pTactic, nSeregId);
    if (!pSereg)
        return false;
    pSereg->ForceBeBrave();
    return true;
}

// Looks up no army here: the tactic gets the arguments unchecked and its answer is passed on.
bool CLevel0AI::ForceAttackVLByRoute(int nSeregId, int nVL, const AArray<D3DXVECTOR2>& aWayPoints)
{
    return m_pTactic && m_pTactic->ForceAttackVLByRoute(nSeregId, nVL, aWayPoints);
}

// RefreshFormLists remakes m_aOwnForms from the player's flagged forms, so without the flag a
// taken form would drop out at the next step. Adding it to the list as well makes it count before
// then. m_aControlledForms is the list the save stores. AddUnique keeps a form handed over twice
// from being listed twice.
void CLevel0AI::TakeForms(const AArray<CForm*>& aForms)
{
    for (CForm* pForm : aForms)
    {
        pForm->SetFlag(AI_FORM_FLAG, true);
        m_aOwnForms.AddUnique(pForm);
        m_aControlledForms.AddUnique(pForm);
    }
}

void CLevel0AI::ReceiveForms(const AArray<CForm*>& aForms)
{
    if (aForms.GetCount() == 0 || !m_pTactic)
        return;
    CString sLine;
    sLine.Format("AI received forms %s", FormatFormIds(aForms).GetString());
    Log(sLine);
    TakeForms(aForms);
    // The candidate armies are built from all own forms, not just the new ones, so this has to
    // follow TakeForms. RebuildSeregs then gets the received forms alone.
    CSeregTest::BuildList(m_aOwnSeregTests, m_aOwnForms,
                          gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG));
    m_pTactic->RebuildSeregs(aForms);
}

// Makes one AI army from the whole received army. An army without forms is logged but refused with
// -1 before the tactic is asked.
int CLevel0AI::ReceiveArmy(CArmy* pArmy)
{
    if (!m_pTactic || !pArmy)
        return -1;
    const AArray<CForm*> aForms = pArmy->GetForms();
    CString sLine;
    sLine.Format("AI received forms %s", FormatFormIds(aForms).GetString());
    Log(sLine);
    if (aForms.GetCount() == 0)
        return -1;
    TakeForms(aForms);
    return m_pTactic->CreateSeregFromArmy(pArmy);
}

bool CLevel0AI::ReleaseForms(const AArray<CForm*>& aForms)
{
    CString sLine;
    sLine.Format("AI released forms %s", FormatFormIds(aForms).GetString());
    Log(sLine);
    for (CForm* pForm : aForms)
        m_aOwnForms.Remove(pForm);
    if (m_pTactic)
        m_pTactic->ReleaseForms(aForms);
    return true;
}

// Refuses during a fight and for the last form: an army of two gives one up, an army of one
// answers false. With its flag cleared, the form is left out when RefreshFormLists next fills
// m_aOwnForms.
bool CLevel0AI::ReleaseFormFromSereg(int nSeregId, CForm* pForm)
{
    CAISeregBase* pSereg = pForm ? FindSereg(m_pTactic, nSeregId) : nullptr;
    if (!pSereg || pSereg->GetFightID() >= 0 || pSereg->GetFormCount() <= 1 || !pSereg->ContainsForm(pForm))
        return false;
    pSereg->RemoveForm(pForm);
    pForm->SetFlag(AI_FORM_FLAG, false);
    return true;
}

// The flag brings the form into m_aOwnForms at the next RefreshFormLists. Regroup comes last so
// that it works on the army with the new form in it.
bool CLevel0AI::AddFormToSereg(int nSeregId, CForm* pForm)
{
    CAISeregBase* pSereg = pForm ? FindSereg(m_pTactic, nSeregId) : nullptr;
    if (!pSereg)
        return false;
    pForm->SetFlag(AI_FORM_FLAG, true);
    pSereg->AddForm(pForm);
    pSereg->Regroup(true);
    return true;
}

void CLevel0AI::SetGuardingFormsMaxRatios(float fOffense, float fDefense)
{
    m_fGuardRatioOffense = fOffense;
    m_fGuardRatioDefense = fDefense;
}

// Lists every location index, so three locations give 0, 1, 2. Emptying the list first keeps a
// second call from doubling the entries; without a core it ends empty.
void CLevel0AI::KeepAllVLs()
{
    m_aKeptVLs.RemoveAll();
    const int nCount = gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
    for (int i = 0; i < nCount; ++i)
        m_aKeptVLs.Add(i);
}
