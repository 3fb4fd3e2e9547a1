/*
 * Stores a form as its player's index plus its own, and finds it again through the core's player;
 * a form without a player gives an empty link.
 */
#include "system/forces/players/FormLink.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"

CFormLink& CFormLink::operator=(CForm* pForm)
{
    const CPlayer* pPlayer = pForm ? pForm->GetPlayer() : nullptr;
    m_nPlayer = pPlayer ? pPlayer->GetIndex() : -1;
    m_nForm = pPlayer ? pForm->GetIndex() : -1;
    return *this;
}

CForm* CFormLink::Get() const
{
    if (m_nForm < 0 || !gpCore)
        return nullptr;
    const CPlayer* pPlayer = gpCore->GetPlayer(m_nPlayer);
    return pPlayer ? pPlayer->FindFormByIndex(m_nForm) : nullptr;
}
