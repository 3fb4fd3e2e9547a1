/*
 * Multiplies the hit points and weapon values of the listed players' units by the mission
 * manager's factors, once. Players must be added before the script's first step, since that step
 * also ends it.
 */
#include "system/scripting/ScriptDifficultyLevel.h"

#include "system/campaign/MissionManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/WeaponDesc.h"

namespace
{
int Scaled(int nValue, float fFactor)
{
    // The cast drops the fraction: 5 scaled by 1.5 is 7.5 and becomes 7.
    return static_cast<int>(static_cast<float>(nValue) * fFactor);
}
} // namespace

int CScriptDifficultyLevel::AddPlayer(CPlayer* pPlayer)
{
    // A player listed twice would have his units multiplied twice.
    if (!pPlayer || m_aPlayers.Contains(pPlayer))
        return -1;
    m_aPlayers.Add(pPlayer);
    return m_aPlayers.GetCount() - 1;
}

bool CScriptDifficultyLevel::Run()
{
    // Without a mission manager the factor 1 leaves the values as they are.
    const float fHitPoints = gpMissionManager ? gpMissionManager->GetHitPointMultiplier() : 1.0f;
    const float fDamage = gpMissionManager ? gpMissionManager->GetDamageMultiplier() : 1.0f;
    for (CPlayer* pPlayer : m_aPlayers)
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
                if (CUnit* pUnit = pForm->GetUnit(u); pUnit && !dynamic_cast<CHero*>(pUnit))
                    ScaleUnit(*pUnit, fHitPoints, fDamage);
        }
    // Ending here matters: another step would multiply the already scaled values again.
    return false;
}

void CScriptDifficultyLevel::ScaleUnit(CUnit& unit, float fHitPoints, float fDamage)
{
    unit.m_BaseProperties.m_nHitPoints = Scaled(unit.m_BaseProperties.m_nHitPoints, fHitPoints);
    unit.m_Properties.m_nHitPoints = Scaled(unit.m_Properties.m_nHitPoints, fHitPoints);
    for (int i = 0; i < 2; ++i)
        if (SWeaponDesc* pWeapon = unit.GetWeapon(i))
            pWeapon->m_nValue1 = Scaled(pWeapon->m_nValue1, fDamage);
}
