#pragma once
// CPlayer: one side of the battle with its forms and armies. This holds what the command items
// and the core ask of a player so far: its index, whether a computer plays it, its name, and
// its form and army lists with their creation.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

class CArmy;
class CForm;

class CPlayer
{
public:
    CPlayer() = default;
    virtual ~CPlayer();

    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Position in the core's player list.
    int GetIndex() const { return m_nPlayerIndex; }
    void SetIndex(int nIndex) { m_nPlayerIndex = nIndex; }
    bool IsComputer() const { return m_fComputer; }
    void SetComputer(bool fComputer) { m_fComputer = fComputer; }
    CString GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }

    // Forms: GetForm has no range test; callers check the index against GetFormCount.
    int GetFormCount() const { return m_aForms.GetCount(); }
    CForm* GetForm(int i) const { return m_aForms[i]; }
    // A new form, appended, owned by this player and numbered by its position.
    CForm* CreateForm();

    // Armies: none outside the list.
    int GetArmyCount() const { return m_aArmies.GetCount(); }
    CArmy* GetArmy(int i) const { return m_aArmies.GetAtOrNull(i); }
    // A new army, appended, owned by this player and numbered by its position.
    CArmy* CreateArmy();

private:
    CString m_sName;
    int m_nPlayerIndex = -1;
    bool m_fComputer = false;
    AArray<CForm*> m_aForms;   // owned
    AArray<CArmy*> m_aArmies;  // owned
};
