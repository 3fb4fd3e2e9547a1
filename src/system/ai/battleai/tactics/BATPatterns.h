#pragma once
// The nine patterns of a tactic's chain. Until their rules are written each one is a pattern
// that takes no army; the calls the tactics make on them directly are here with the least
// effect: no fight or location is supported, no guard is wanted or left, and a location attack
// is ordered plainly.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class CBATPatternPending : public CBATPatternBase
{
public:
    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override { return IsApplicable(pSereg); }
    bool IsApplicable(CAISeregBase*) override { return false; }
};

class CBATPatternRetreat final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;
};

class CBATPatternSupport final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;

    void SupportFight(int) {}
    void SupportVL(int) {}
};

class CBATPatternCombine final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;
};

class CBATPatternLeaveVL final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;
};

class CBATPatternIdle final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;
};

class CBATPatternWait final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;
};

class CBATPatternSetTarget final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;

    // The army, made a VL attacker first, attacks the location; its plan becomes an attack. A
    // negative index or a null army throws.
    void AttackVL(CAISeregBase* pSereg, int nVL);
};

class CBATPatternDivide4Fight final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;
};

class CBATPatternGuardVL final : public CBATPatternPending
{
public:
    using CBATPatternPending::CBATPatternPending;

    int GetGuardsWanted(int) const { return 0; }
    // The guard army split off the army for the location; none yet.
    COrzoSereg* LeaveGuard(CAISeregBase*, int) { return nullptr; }
};
