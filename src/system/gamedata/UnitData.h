#pragma once
// CUnitData: the two price factors the campaign applies to one unit type: one for recruiting
// a whole form, one for soldiers that refill a form. Both stay 1.0 unless a save says otherwise.

#include "system/foundation/stream/SaveLoadBuffer.h"

class CUnitData : public ISerializable
{
public:
    CUnitData() = default;

    float GetRecruitPriceFactor() const { return m_fRecruitPriceFactor; }
    float GetReplenishPriceFactor() const { return m_fReplenishPriceFactor; }

    // The recruit factor, then the replenish factor; no marker, no version.
    void Serialize(CSLBuffer& buffer) override;

private:
    float m_fRecruitPriceFactor = 1.0f;
    float m_fReplenishPriceFactor = 1.0f;
};
