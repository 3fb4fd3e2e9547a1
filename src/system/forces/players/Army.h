#pragma once
// CArmy: a group of a player's forms that takes orders together. This holds what the command
// items and the battle core ask of an army so far: its player, its index in that player's list,
// its name, its forms, its per-frame update and its route search.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"

class CForm;
class CPlayer;
struct VECTOR;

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

    // The forms it leads; it does not own them.
    int GetFormCount() const { return m_aForms.GetCount(); }
    void AddForm(CForm* pForm) { m_aForms.AddUnique(pForm); }
    CForm* GetForm(int i) const { return m_aForms.GetAtOrNull(i); }

    // The name and the forms as index records; loading keeps the records for the relink.
    void Serialize(CSLBuffer& buffer);
    void SerializeCmdStack(CSLBuffer& buffer) {}
    const AArray<SFormPlayerIndex>& GetLoadedFormIndices() const { return m_aLoadedForms; }
    void SetForms(const AArray<CForm*>& aForms) { m_aForms = aForms; }

    // The least speed its forms reported since its last move step; -1 for none. A negative
    // report is ignored.
    void ReportFormSpeed(float fSpeed);
    void ResetFormSpeedReport() { m_fSlowestFormSpeed = -1.0f; }
    float GetSlowestFormSpeed() const { return m_fSlowestFormSpeed; }

    void Update();
    void UtKereses(const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1, int nParam2);

    CString m_sName;
    // Automatic attack checks; deployment switches them off until the battle starts.
    bool m_bAutoAttack = false;

private:
    AArray<CForm*> m_aForms; // not owned
    AArray<SFormPlayerIndex> m_aLoadedForms;
    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
    float m_fSlowestFormSpeed = -1.0f;
};
