#pragma once
// CFractionProvance: the campaign fraction of index 0. Its influence earns the relic of the first rise to 2,
// the pilgrims' and the white company's recruiting from 5, cheaper forms from 8, the extra form spell from
// 12, and its hero at 16.

#include "system/campaign/fractions/Fraction.h"

class CFractionProvance : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1815;
    static constexpr UINT FIRST_CAPTION_TEXT = 1992;
    static constexpr UINT FIRST_DESCRIPTION_TEXT = 2003;

    CFractionProvance();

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
