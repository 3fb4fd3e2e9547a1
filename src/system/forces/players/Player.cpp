#include "system/forces/players/Player.h"

#include "system/ai/MissionAI.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/CallRecord.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"

CPlayer::~CPlayer()
{
    // The spells end while the player's forms they may refer to still exist.
    ClearMagic();
    delete m_pAI;
    for (CArmy* pArmy : m_aArmies)
        delete pArmy;
    for (CForm* pForm : m_aForms)
        delete pForm;
}

CForm* CPlayer::CreateForm()
{
    CForm* pForm = new CForm();
    m_aForms.Add(pForm);
    pForm->SetPlayer(this);
    pForm->SetIndex(m_aForms.GetCount() - 1);
    return pForm;
}

CArmy* CPlayer::CreateArmy()
{
    CArmy* pArmy = new CArmy();
    m_aArmies.Add(pArmy);
    pArmy->SetPlayer(this);
    pArmy->SetIndex(m_aArmies.GetCount() - 1);
    return pArmy;
}

void CPlayer::AddEnemy(CPlayer* pPlayer)
{
    if (pPlayer)
        m_aEnemies.AddUnique(pPlayer);
}

void CPlayer::SetAI(CMissionAI* pAI)
{
    if (pAI == m_pAI)
        return;
    delete m_pAI;
    m_pAI = pAI;
}

int CPlayer::GetTotalUnitValue() const
{
    int nValue = 0;
    for (const CForm* pForm : m_aForms)
        nValue += pForm->GetKillValue();
    return nValue;
}

void CPlayer::UpdateFormMorale()
{
    RecordForcesCall("P%d.UpdateFormMorale", m_nPlayerIndex);
    for (CForm* pForm : m_aForms)
        if (!pForm->IsDead())
            pForm->UpdateMorale();
}

void CPlayer::UpdateMagic()
{
    RecordForcesCall("P%d.UpdateMagic", m_nPlayerIndex);
}

void CPlayer::Update()
{
    RecordForcesCall("P%d.Update", m_nPlayerIndex);
    for (int i = 0; i < m_aArmies.GetCount(); ++i)
        m_aArmies[i]->Update();
    for (int i = 0; i < m_aForms.GetCount(); ++i)
        m_aForms[i]->Update();
}

void CPlayer::ApplyCombatMorale()
{
    RecordForcesCall("P%d.ApplyCombatMorale", m_nPlayerIndex);
}

void CPlayer::ExecuteCommand(const CCommandItem& item, bool bClearStack)
{
    RecordForcesCall("P%d.ExecuteCommand %s%s", m_nPlayerIndex, item.GetTypeName().GetString(),
                     bClearStack ? "" : " (kept)");
    if (item.pSourceForm)
        item.pSourceForm->ExecuteCommand(item, "System/Main/Player", 0, bClearStack, false);
}

void CPlayer::CountKilledUnit(EGYSEGTIPUS eType)
{
    if (eType < UNIT_TYPE_COUNT)
        ++m_anKilledByType[eType];
    --m_nUnitsInFight;
}
