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
    void Add(CBATPatternBase* pPattern);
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
    // The first pattern of each class, noted as the patterns are added: every army asks for
    // them in every step.
    struct SFirstOfClass
    {
        CBATPatternRetreat* pRetreat = nullptr;
        CBATPatternSupport* pSupport = nullptr;
        CBATPatternCombine* pCombine = nullptr;
        CBATPatternLeaveVL* pLeaveVL = nullptr;
        CBATPatternIdle* pIdle = nullptr;
        CBATPatternWait* pWait = nullptr;
        CBATPatternSetTarget* pSetTarget = nullptr;
        CBATPatternDivide4Fight* pDivide4Fight = nullptr;
        CBATPatternGuardVL* pGuardVL = nullptr;
    };

    CBattleAITacticBase* m_pTactic;       // not owned
    AArray<CBATPatternBase*> m_aPatterns; // owned
    SFirstOfClass m_first;
};
