#pragma once
// SPlayerMapData: one player of a battle set-up with its forms, armies and enemies. Its index in
// the set-up's player list is its player index everywhere.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/FormMapData.h"
#include "system/gamedata/SeregMapData.h"

struct SPlayerMapData
{
    bool operator==(const SPlayerMapData& o) const
    {
        return m_bComputer == o.m_bComputer && m_nAIID == o.m_nAIID && m_bAIDeploy == o.m_bAIDeploy &&
               m_aForms == o.m_aForms && m_aArmies == o.m_aArmies && m_aEnemies == o.m_aEnemies &&
               m_nSide == o.m_nSide && m_sName == o.m_sName && m_nDeployMode == o.m_nDeployMode;
    }

    bool m_bComputer = false;
    int m_nAIID = -1; // -1: no battle AI
    bool m_bAIDeploy = false;
    AArray<SFormMapData, const SFormMapData&> m_aForms;
    AArray<SSeregMapData, const SSeregMapData&> m_aArmies;
    AArray<int> m_aEnemies; // player indices, each once
    CString m_sName;
    int m_nSide = 0; // 1: defender, 0: attacker
    // The deployment zone's side the level set-up gives the player.
    int m_nDeployMode = 0;
};
