#pragma once
// CRelic: one of the campaign's ten holy objects. A relic lives for the whole process; a hero
// carries at most one, and the carrier holds the relic's ability (or spell) while he carries
// it. The campaign lists the relics in table order and records which it owns and sold; the
// relic itself records its carrier.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CHero;

class CRelic : public ISerializable
{
public:
    static constexpr int COUNT = 10;

    CRelic(int nNumber, int nAbilityId, BYTE nAbilityLevel, UINT nNameId, UINT nDescriptionId, int nPrice);
    ~CRelic() override = default;

    // The carrier as a hero reference. Loading sets the carrier alone: his abilities come back
    // with his own record.
    void Serialize(CSLBuffer& buffer) override;

    int GetNumber() const { return m_nNumber; }
    int GetAbilityId() const { return m_nAbilityId; }
    BYTE GetAbilityLevel() const { return m_nAbilityLevel; }
    const CString& GetName() const { return m_sName; }
    const CString& GetDescription() const { return m_sDescription; }
    int GetPrice() const { return m_nPrice; }
    CHero* GetHero() const { return m_pHero; }
    // Takes the ability off the old carrier and gives it to the new one; the same carrier
    // changes nothing.
    void SetHero(CHero* pHero);
    // The carrier field alone, for giving back what a failed load overwrote.
    void RestoreHero(CHero* pHero) { m_pHero = pHero; }

private:
    int m_nNumber;
    int m_nAbilityId;
    BYTE m_nAbilityLevel;
    CString m_sName;
    CString m_sDescription;
    int m_nPrice;
    CHero* m_pHero = nullptr; // not owned
};

// The ten relics in table order (numbers 1 to 10), made on first use.
CRelic& GetGlobalRelic(int nTableIndex);
