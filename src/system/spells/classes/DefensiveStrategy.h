/*
 * Declares four levels of one ability, with the shared behaviour in the first and an overridden
 * level in the others.
 */
#pragma once
// Defensive strategy: a passive player-wide hero ability, four levels.

#include "system/spells/Magic.h"

class CSPELL_DefensiveStrategy : public CMagic
{
public:
    CSPELL_DefensiveStrategy();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    // Counted from 1: the bonus uses the level less 1, so level 1 gets the base amount without a
    // step.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_DefensiveStrategy2 : public CSPELL_DefensiveStrategy
{
public:
    CSPELL_DefensiveStrategy2();
    int GetLevel() const override { return 2; }
};

class CSPELL_DefensiveStrategy3 : public CSPELL_DefensiveStrategy
{
public:
    CSPELL_DefensiveStrategy3();
    int GetLevel() const override { return 3; }
};

class CSPELL_DefensiveStrategy4 : public CSPELL_DefensiveStrategy
{
public:
    CSPELL_DefensiveStrategy4();
    int GetLevel() const override { return 4; }
};
