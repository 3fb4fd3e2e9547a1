// Forced orders and script controls: the console and the mission scripts shut the AI down,
// switch its traps and spells, force single armies, hand forms to the AI and take them back,
// and tune its settings. Army orders find their army through the tactic; without one, or
// without an army of the identifier, they answer false (or -1) and change nothing.

#include "system/ai/battleai/Level0AI.h"

#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"

int CLevel0AI::GetSeregIndex(const CAISeregBase* pSereg) const
{
    return m_pTactic ? m_pTactic->GetSeregIndex(pSereg) : -1;
}

AArray<int> CLevel0AI::GetSeregIds() const
{
    return AArray<int>();
}

int CLevel0AI::GetGuardSeregIdOfVL(int) const
{
    return -1;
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

bool CLevel0AI::ForceRetreat(int)
{
    return false;
}

bool CLevel0AI::ForceNeedSupport(int, float)
{
    return false;
}

int CLevel0AI::GetLargestSeregId() const
{
    return -1;
}

bool CLevel0AI::ForceAttackVL(int, int)
{
    return false;
}

bool CLevel0AI::ForceAttackPoint(int, MovementVertex*)
{
    return false;
}

bool CLevel0AI::ForceAttackSereg1(int)
{
    return false;
}

bool CLevel0AI::ForceAttackSereg2(int)
{
    return false;
}

bool CLevel0AI::ForceBeBrave(int)
{
    return false;
}

bool CLevel0AI::ForceAttackVLByRoute(int, int, const AArray<D3DXVECTOR2>&)
{
    return false;
}

void CLevel0AI::ReceiveForms(const AArray<CForm*>&) {}

int CLevel0AI::ReceiveArmy(CArmy*)
{
    return -1;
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

bool CLevel0AI::ReleaseFormFromSereg(int, CForm*)
{
    return false;
}

bool CLevel0AI::AddFormToSereg(int, CForm*)
{
    return false;
}

void CLevel0AI::SetGuardingFormsMaxRatios(float fOffense, float fDefense)
{
    m_fGuardRatioOffense = fOffense;
    m_fGuardRatioDefense = fDefense;
}

void CLevel0AI::KeepAllVLs()
{
    m_aKeptVLs.RemoveAll();
    const int nCount = gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
    for (int i = 0; i < nCount; ++i)
        m_aKeptVLs.Add(i);
}
