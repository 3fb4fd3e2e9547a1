#pragma once
// CFractionLorraine: the campaign fraction of index 2. Its influence earns the refund of losses from 2,
// cheaper upgrades from 5, the gendarmes' recruiting from 8, the armour ceiling 4 from 12, and its hero
// at 16.

#include "system/campaign/fractions/Fraction.h"

class CFractionLorraine : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1817;
    static constexpr UINT FIRST_CAPTION_TEXT = 2036;
    static constexpr UINT FIRST_DESCRIPTION_TEXT = 2047;

    CFractionLorraine();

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
