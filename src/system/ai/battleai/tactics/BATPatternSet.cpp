/*
 * Keeps two views of the same patterns in step: the list, which owns them, and a table of typed
 * pointers into it. Add appends a pattern and offers it to each slot of the table, so the getters
 * read one pointer and neither walk the list nor cast. Emptying the set has to reset both
 * together.
 */
#include "system/ai/battleai/tactics/BATPatternSet.h"

#include "system/ai/battleai/tactics/BATPatterns.h"

namespace
{
// The cast is tried only while the slot is empty, and a failed cast leaves it null. A second
// pattern of the same class therefore joins the list but does not replace the first in the table.
template <class TPattern> void NoteIfFirst(TPattern*& pFirst, CBATPatternBase* pPattern)
{
    if (!pFirst)
        pFirst = dynamic_cast<TPattern*>(pPattern);
}
} // namespace

void CBATPatternSet::Add(CBATPatternBase* pPattern)
{
    m_aPatterns.Add(pPattern);
    NoteIfFirst(m_first.pRetreat, pPattern);
    NoteIfFirst(m_first.pSupport, pPattern);
    NoteIfFirst(m_first.pCombine, pPattern);
    NoteIfFirst(m_first.pLeaveVL, pPattern);
    NoteIfFirst(m_first.pIdle, pPattern);
    NoteIfFirst(m_first.pWait, pPattern);
    NoteIfFirst(m_first.pSetTarget, pPattern);
    NoteIfFirst(m_first.pDivide4Fight, pPattern);
    NoteIfFirst(m_first.pGuardVL, pPattern);
}

void CBATPatternSet::DeleteAll()
{
    for (CBATPatternBase* pPattern : m_aPatterns)
        delete pPattern;
    m_aPatterns.RemoveAll();
    // The slots still point at deleted patterns here; clearing them makes the getters give null
    // and lets a refilled set note its first patterns afresh.
    m_first = SFirstOfClass{};
}

CBATPatternRetreat* CBATPatternSet::GetRetreatPattern() const
{
    return m_first.pRetreat;
}

CBATPatternSupport* CBATPatternSet::GetSupportPattern() const
{
    return m_first.pSupport;
}

CBATPatternCombine* CBATPatternSet::GetCombinePattern() const
{
    return m_first.pCombine;
}

CBATPatternLeaveVL* CBATPatternSet::GetLeaveVLPattern() const
{
    return m_first.pLeaveVL;
}

CBATPatternIdle* CBATPatternSet::GetIdlePattern() const
{
    return m_first.pIdle;
}

CBATPatternWait* CBATPatternSet::GetWaitPattern() const
{
    return m_first.pWait;
}

CBATPatternSetTarget* CBATPatternSet::GetSetTargetPattern() const
{
    return m_first.pSetTarget;
}

CBATPatternDivide4Fight* CBATPatternSet::GetDivide4FightPattern() const
{
    return m_first.pDivide4Fight;
}

CBATPatternGuardVL* CBATPatternSet::GetGuardVLPattern() const
{
    return m_first.pGuardVL;
}
