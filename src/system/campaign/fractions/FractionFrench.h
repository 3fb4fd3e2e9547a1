#pragma once
// CFractionFrench: the campaign fraction of index 3. Its influence earns more form experience from 2, cheaper
// captains from 5, the weaponry ceiling 4 from 8, the chevaliers' recruiting from 12, and its hero at 16.

#include "system/campaign/fractions/Fraction.h"

class CFractionFrench : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1818;
    static constexpr UINT FIRST_CAPTION_TEXT = 2014;
    static constexpr UINT FIRST_DESCRIPTION_TEXT = 2025;

    CFractionFrench();

    AArray<CObjective*> GetOfferedObjectives(UINT nMission) override;
    void ModifyValue(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra) const override;
    void GiveTurnRewards() override;
    CString GetInfluenceCaption(BYTE nLevel) const override { return LevelText(FIRST_CAPTION_TEXT, nLevel); }
    CString GetInfluenceDescription(BYTE nLevel) const override
    {
        return LevelText(FIRST_DESCRIPTION_TEXT, nLevel);
    }

protected:
    void OnInfluenceChanged(int nOldInfluence) override;
};
