/*
 * The base class does the work for all four levels, and the subclasses supply only a constructor
 * and a level number.
 */
#pragma once
// Famous leader: a passive hero ability, four levels; the player's forms gain vigour.

#include "system/spells/Magic.h"

class CSPELL_FamousLeader : public CMagic
{
public:
    CSPELL_FamousLeader();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    // Read by Activate to work out the percentage. Activate runs on a finished object, so the
    // override of the subclass applies there, which it would not do inside the base constructor.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_FamousLeader2 : public CSPELL_FamousLeader
{
public:
    CSPELL_FamousLeader2();
    int GetLevel() const override { return 2; }
};

class CSPELL_FamousLeader3 : public CSPELL_FamousLeader
{
public:
    CSPELL_FamousLeader3();
    int GetLevel() const override { return 3; }
};

class CSPELL_FamousLeader4 : public CSPELL_FamousLeader
{
public:
    CSPELL_FamousLeader4();
    int GetLevel() const override { return 4; }
};
