/*
 * Keeps one shared pointer to the category function, sends each query through it, and returns the
 * previous function on a swap so that the caller can restore it.
 */
#include "system/ai/battleai/AISpellCategory.h"

#include "system/ai/battleai/BattleAIFightHelper.h"

namespace
{
SpellCategoryFunction gpfnSpellCategory = &GetSpellAICategory;
}

int GetSpellCategoryForAI(CLevel0AI* pAI, int nSpellId, bool bOutsideRangePhase)
{
    return gpfnSpellCategory(pAI, nSpellId, bOutsideRangePhase);
}

SpellCategoryFunction SetSpellCategoryFunction(SpellCategoryFunction pfnCategory)
{
    const SpellCategoryFunction pfnPrevious = gpfnSpellCategory;
    gpfnSpellCategory = pfnCategory ? pfnCategory : &GetSpellAICategory;
    return pfnPrevious;
}
