#include "system/ai/battleai/tactics/BATPatternSet.h"

#include "system/ai/battleai/tactics/BATPatterns.h"

namespace
{
template <class TPattern> TPattern* FirstOf(const AArray<CBATPatternBase*>& aPatterns)
{
    for (CBATPatternBase* pPattern : aPatterns)
        if (auto* pFound = dynamic_cast<TPattern*>(pPattern))
            return pFound;
    return nullptr;
}
} // namespace

void CBATPatternSet::DeleteAll()
{
    for (CBATPatternBase* pPattern : m_aPatterns)
        delete pPattern;
    m_aPatterns.RemoveAll();
}

CBATPatternRetreat* CBATPatternSet::GetRetreatPattern() const
{
    return FirstOf<CBATPatternRetreat>(m_aPatterns);
}

CBATPatternSupport* CBATPatternSet::GetSupportPattern() const
{
    return FirstOf<CBATPatternSupport>(m_aPatterns);
}

CBATPatternCombine* CBATPatternSet::GetCombinePattern() const
{
    return FirstOf<CBATPatternCombine>(m_aPatterns);
}

CBATPatternLeaveVL* CBATPatternSet::GetLeaveVLPattern() const
{
    return FirstOf<CBATPatternLeaveVL>(m_aPatterns);
}

CBATPatternIdle* CBATPatternSet::GetIdlePattern() const
{
    return FirstOf<CBATPatternIdle>(m_aPatterns);
}

CBATPatternWait* CBATPatternSet::GetWaitPattern() const
{
    return FirstOf<CBATPatternWait>(m_aPatterns);
}

CBATPatternSetTarget* CBATPatternSet::GetSetTargetPattern() const
{
    return FirstOf<CBATPatternSetTarget>(m_aPatterns);
}

CBATPatternDivide4Fight* CBATPatternSet::GetDivide4FightPattern() const
{
    return FirstOf<CBATPatternDivide4Fight>(m_aPatterns);
}

CBATPatternGuardVL* CBATPatternSet::GetGuardVLPattern() const
{
    return FirstOf<CBATPatternGuardVL>(m_aPatterns);
}
