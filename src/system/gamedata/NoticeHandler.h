#pragma once
// CNoticeHandler: while the management tutorial is on, the marks on the management screen where
// something new waits: pending notices 11 to 15 (one per tab), the forms whose free ability
// slots changed and the factions whose influence crossed a level. Outside the campaign's
// missions 0 to 14 no notice is raised.

#include "platform/win32/Types.h"
#include "system/campaign/fractions/FractionType.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CFormData;

class CNoticeHandler : public ISerializable
{
public:
    CNoticeHandler() = default;

    void Clear();

    // Raises the notices that the mission index and the tutorial-progress flags ask for.
    void CheckNotices();
    void QueueNotice11() { Raise(11); }
    void QueueNotice12() { Raise(12); }
    // Not at mission index 0.
    void QueueNotice13();
    void OnFormSlotsChanged(CFormData* pForm);
    void OnFractionLevelChanged(EFractionType eFraction);

    bool HasNotice(UINT nNotice) const { return m_aNotices.Contains(nNotice); }
    void RemoveNotice(UINT nNotice) { m_aNotices.Remove(nNotice); }
    bool HasForm(CFormData* pForm) const { return pForm && m_apForms.Contains(pForm); }
    void RemoveForm(CFormData* pForm);
    bool HasFraction(EFractionType eFraction) const { return m_aFractions.Contains(eFraction); }
    void RemoveFraction(EFractionType eFraction) { m_aFractions.Remove(eFraction); }

    const AArray<UINT>& GetNotices() const { return m_aNotices; }
    const AArray<CFormData*>& GetForms() const { return m_apForms; }
    const AArray<EFractionType>& GetFractions() const { return m_aFractions; }

    // Notices and factions as 4-byte blocks; the forms as their indices in the mission
    // manager's forms, in the manager's order. Loading takes the forms back from the manager,
    // which must have loaded its forms first.
    void Serialize(CSLBuffer& buffer) override;

private:
    static bool IsTutorial();
    static int MissionIndex();
    static bool HasFlags(DWORD nMask);
    void Raise(UINT nNotice);
    void StoreForms(CSLBuffer& buffer) const;
    void LoadForms(CSLBuffer& buffer);

    AArray<UINT> m_aNotices;
    AArray<CFormData*> m_apForms; // not owned
    AArray<EFractionType> m_aFractions;
};
