#pragma once
// The patterns of a tactic's chain. Those whose rules are not written yet take no army; the
// calls the tactics make on them directly are here with the least effect: no fight or location
// is supported and a location attack is ordered plainly.

#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/ai/battleai/tactics/BATPatternCombine.h"
#include "system/ai/battleai/tactics/BATPatternGuardVL.h"
#include "system/ai/battleai/tactics/BATPatternWait.h"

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
