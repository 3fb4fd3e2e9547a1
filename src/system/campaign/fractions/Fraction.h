#pragma once
// CFraction: one of the four campaign fractions: the player's influence with it (0 to 16), the
// highest influence reached, and the mission in which each influence band was first entered.
// Its record is part of the campaign save; the kinds' offers and bonuses live in the kinds.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/campaign/fractions/FractionType.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CFraction : public ISerializable
{
public:
    static constexpr BYTE MAX_INFLUENCE = 16;

    explicit CFraction(EFractionType eType) : m_eType(eType) {}
    ~CFraction() override = default;

    // Influence as one byte, the maximum (read from version 3), the band map as a count and
    // per band a 1-byte and a 4-byte block (read from version 12). The load sets the fields
    // alone: the bonuses they earned are part of the saved campaign already.
    void Serialize(CSLBuffer& buffer) override;

    EFractionType GetType() const { return m_eType; }
    CString GetName() const { return m_sName; }
    int GetInfluence() const { return m_nInfluence; }
    int GetMaxInfluence() const { return m_nMaxInfluence; }
    const std::map<BYTE, int>& GetBandMissions() const { return m_mapBandMissions; }

    // Clamped to 0 to 16; a crossed band is told to the notices and noted with the mission.
    void ChangeInfluence(int nDelta);

protected:
    virtual void AdjustInfluenceDelta(int* pDelta) { (void)pDelta; }
    virtual void OnInfluenceChanged(int nOldInfluence) { (void)nOldInfluence; }
    virtual void OnSerialized(CSLBuffer& buffer) { (void)buffer; }
    void SetName(const CString& sName) { m_sName = sName; }

private:
    // The band's key is its lower bound: 0, 2, 5, 8, 12 or 16.
    static BYTE BandOf(int nInfluence);
    void RecordInfluenceBand(int nOldInfluence);
    void LoadBandMissions(CSLBuffer& buffer);

    EFractionType m_eType;
    CString m_sName;
    BYTE m_nInfluence = 0;
    BYTE m_nMaxInfluence = 0;
    std::map<BYTE, int> m_mapBandMissions;
};
