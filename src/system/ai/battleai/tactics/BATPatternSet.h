#pragma once
// CBATPatternSet: a tactic's patterns, in the order the tactic made them, owned by the set. The
// lookups give the first pattern of a class; the first pattern of all gives the tactic and the
// forced orders the base's army making.

#include "system/foundation/stream/AArray.h"

class CBATPatternBase;
class CBattleAITacticBase;
class CBATPatternCombine;
class CBATPatternDivide4Fight;
class CBATPatternGuardVL;
class CBATPatternIdle;
class CBATPatternLeaveVL;
class CBATPatternRetreat;
class CBATPatternSetTarget;
class CBATPatternSupport;
class CBATPatternWait;

class CBATPatternSet
{
public:
    // The tactic that owns the set; the patterns read its mode. Null for a set of its own.
    explicit CBATPatternSet(CBattleAITacticBase* pTactic = nullptr) : m_pTactic(pTactic) {}
    ~CBATPatternSet() { DeleteAll(); }

    CBATPatternSet(const CBATPatternSet&) = delete;
    CBATPatternSet& operator=(const CBATPatternSet&) = delete;

    // Takes ownership.
    void Add(CBATPatternBase* pPattern) { m_aPatterns.Add(pPattern); }
    void DeleteAll();
    int GetCount() const { return m_aPatterns.GetCount(); }
    CBATPatternBase* GetAt(int i) const { return m_aPatterns.GetAtOrNull(i); }
    // Null for an empty set.
    CBATPatternBase* GetFirstPattern() const { return m_aPatterns.GetAtOrNull(0); }
    CBattleAITacticBase* GetTactic() const { return m_pTactic; }

    CBATPatternRetreat* GetRetreatPattern() const;
    CBATPatternSupport* GetSupportPattern() const;
    CBATPatternCombine* GetCombinePattern() const;
    CBATPatternLeaveVL* GetLeaveVLPattern() const;
    CBATPatternIdle* GetIdlePattern() const;
    CBATPatternWait* GetWaitPattern() const;
    CBATPatternSetTarget* GetSetTargetPattern() const;
    CBATPatternDivide4Fight* GetDivide4FightPattern() const;
    CBATPatternGuardVL* GetGuardVLPattern() const;

private:
    CBattleAITacticBase* m_pTactic;       // not owned
    AArray<CBATPatternBase*> m_aPatterns; // owned
};
