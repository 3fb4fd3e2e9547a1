#pragma once
// CFraction: one of the four campaign fractions: the player's influence with it (0 to 16), the
// highest influence reached, and the mission in which each influence band was first entered.
// Its record is part of the campaign save. The kinds add what the influence earns: the
// mission each offers, the prices and gains they change, the bonuses of the thresholds 2, 5,
// 8, 12 and 16 and the rewards of every campaign turn.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/campaign/fractions/FractionType.h"
#include "system/campaign/fractions/ValueModifier.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CObjective;

class CFraction : public ISerializable
{
public:
    static constexpr BYTE MAX_INFLUENCE = 16;
    static constexpr int LEVEL_COUNT = 11;

    explicit CFraction(EFractionType eType) : m_eType(eType) {}
    ~CFraction() override = default;

    // Influence as one byte, the maximum (read from version 3), the band map as a count and
    // per band a 1-byte and a 4-byte block (read from version 12). The load sets the fields
    // alone: the bonuses they earned are part of the saved campaign already.
    void Serialize(CSLBuffer& buffer) override;

    // The objectives the fraction offers for the mission, new and owned by the caller, each
    // with the fraction and the mission as its offer; empty for a mission it offers nothing for.
    virtual AArray<CObjective*> GetOfferedObjectives(UINT nMission) = 0;
    // Changes a gain or a price of the kind; a null pointer the kind needs changes nothing.
    virtual void ModifyValue(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra) const = 0;
    // What the influence earns on every campaign turn.
    virtual void GiveTurnRewards() = 0;
    // The caption or the description text of a level 0 to 10; empty for any other level.
    virtual CString GetInfluenceCaption(BYTE nLevel) const = 0;
    virtual CString GetInfluenceDescription(BYTE nLevel) const = 0;

    EFractionType GetType() const { return m_eType; }
    CString GetName() const { return m_sName; }
    int GetInfluence() const { return m_nInfluence; }
    int GetMaxInfluence() const { return m_nMaxInfluence; }
    const std::map<BYTE, int>& GetBandMissions() const { return m_mapBandMissions; }

    // Clamped to 0 to 16. The threshold effects see the maximum from before the change; a
    // crossed band is told to the notices and noted with the mission.
    void ChangeInfluence(int nDelta);
    // The first band, in ascending order, first entered in that mission; false for none.
    bool GetBandReachedInMission(int nMission, BYTE& nBand) const;
    // A level above 16 stands for the current influence.
    CString GetInfluenceText(bool bCaption, BYTE nLevel) const;

protected:
    virtual void AdjustInfluenceDelta(int* pDelta) { (void)pDelta; }
    virtual void OnInfluenceChanged(int nOldInfluence) { (void)nOldInfluence; }
    virtual void OnSerialized(CSLBuffer& buffer) { (void)buffer; }
    void SetName(const CString& sName) { m_sName = sName; }

    // Whether the change from the old influence to the current one crossed the threshold.
    bool RoseTo(int nOldInfluence, int nThreshold) const
    {
        return m_nInfluence >= nThreshold && nOldInfluence < nThreshold;
    }
    bool FellFrom(int nOldInfluence, int nThreshold) const
    {
        return m_nInfluence < nThreshold && nOldInfluence >= nThreshold;
    }
    // The unit type joins or leaves the pool: a joining entry takes the first form's maxima.
    static void AddTypeToPool(int nUnitType);
    static void RemoveTypeFromPool(int nUnitType);
    // The objective kinds the fraction offers, by mission index 0 to 14 (-1 for none).
    AArray<CObjective*> MakeOffers(const int* pKindByMission, UINT nMission) const;
    // value × percent / 100 as 32-bit signed arithmetic does it: the product wraps, the
    // division truncates.
    static int TimesPercent(int nValue, int nPercent);
    // The text of first + level for levels 0 to 10.
    static CString LevelText(UINT nFirst, BYTE nLevel);
    // At 16 the fraction's hero joins with a form of his own, into the reserve, once.
    void GiveFractionHero(int nHeroType, int nFormType) const;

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
