#pragma once
// CArmy: a group of a player's forms that takes orders together. This holds what the command
// items ask of an army so far: its player, its index in that player's list and its name.

#include "platform/mfc/String.h"

class CPlayer;

class CArmy
{
public:
    CArmy() = default;
    virtual ~CArmy() = default;

    CArmy(const CArmy&) = delete;
    CArmy& operator=(const CArmy&) = delete;

    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer) { m_pPlayer = pPlayer; }
    // Position in its player's army list.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }

    CString m_sName;

private:
    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
};
