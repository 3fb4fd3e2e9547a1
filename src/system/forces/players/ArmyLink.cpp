/*
 * Stores an army as its player's index plus its own id, and finds it again through the core's
 * player; an army without a player gives an empty link.
 */
#include "system/forces/players/ArmyLink.h"

#include "system/core/Core.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"

CArmyLink& CArmyLink::operator=(CArmy* pArmy)
{
    const CPlayer* pPlayer = pArmy ? pArmy->GetPlayer() : nullptr;
    m_nPlayer = pPlayer ? pPlayer->GetIndex() : -1;
    m_nId = pPlayer ? pArmy->GetId() : -1;
    return *this;
}

CArmy* CArmyLink::Get() const
{
    if (m_nId < 0 || !gpCore)
        return nullptr;
    const CPlayer* pPlayer = gpCore->GetPlayer(m_nPlayer);
    return pPlayer ? pPlayer->FindArmyById(m_nId) : nullptr;
}
