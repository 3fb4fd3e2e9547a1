#pragma once
// Heavy infantry: a passive player-wide hero ability, four levels, for heavy infantry.

#include "system/spells/Magic.h"

class CSPELL_HeavyInfantry : public CMagic
{
public:
    CSPELL_HeavyInfantry();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    virtual int GetLevel() const { return 1; }
};

class CSPELL_HeavyInfantry2 : public CSPELL_HeavyInfantry
{
public:
    CSPELL_HeavyInfantry2();
    int GetLevel() const override { return 2; }
};

class CSPELL_HeavyInfantry3 : public CSPELL_HeavyInfantry
{
public:
    CSPELL_HeavyInfantry3();
    int GetLevel() const override { return 3; }
};

class CSPELL_HeavyInfantry4 : public CSPELL_HeavyInfantry
{
public:
    CSPELL_HeavyInfantry4();
    int GetLevel() const override { return 4; }
};
