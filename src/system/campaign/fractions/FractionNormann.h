#pragma once
// CFractionNormann: the campaign fraction of index 1. Its influence earns the main hero's form refilled every
// turn and the healed dead from 2, one hero level at the first rise to 5, its archers' recruiting from 8, the
// main hero's ability from 12, and its hero at 16.

#include "system/campaign/fractions/Fraction.h"

class CFractionNormann : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1816;
    static constexpr UINT FIRST_CAPTION_TEXT = 2058;
    static constexpr UINT FIRST_DESCRIPTION_TEXT = 2069;

    CFractionNormann();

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
