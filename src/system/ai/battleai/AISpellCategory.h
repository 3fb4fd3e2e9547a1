#pragma once
// The one place the battle AI asks which category a spell falls in for its casting steps. The
// answer comes from GetSpellAICategory unless a replacement is installed, so that the casting
// pipeline can be driven with real categories without touching its rules.

class CLevel0AI;

using SpellCategoryFunction = int (*)(CLevel0AI* pAI, int nSpellId, bool bOutsideRangePhase);

int GetSpellCategoryForAI(CLevel0AI* pAI, int nSpellId, bool bOutsideRangePhase);
// Installs the function (null puts GetSpellAICategory back) and answers the one it replaced.
SpellCategoryFunction SetSpellCategoryFunction(SpellCategoryFunction pfnCategory);

// Holds a replacement for its lifetime.
class CSpellCategoryScope
{
public:
    explicit CSpellCategoryScope(SpellCategoryFunction pfnCategory)
        : m_pfnPrevious(SetSpellCategoryFunction(pfnCategory))
    {
    }
    ~CSpellCategoryScope() { SetSpellCategoryFunction(m_pfnPrevious); }
    CSpellCategoryScope(const CSpellCategoryScope&) = delete;
    CSpellCategoryScope& operator=(const CSpellCategoryScope&) = delete;

private:
    SpellCategoryFunction m_pfnPrevious;
};
