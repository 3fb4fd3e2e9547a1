/*
 * The base class does the work for all levels, and the derived ones replace only the name, the id
 * and GetLevel.
 */
#pragma once
// Rally: a hero's instant ability, four levels; the player's forms near the hero recover vigour.

#include "system/spells/Magic.h"

class CSPELL_Rally : public CMagic
{
public:
    CSPELL_Rally();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    // Activate uses this test to choose the forms; AffectsForm is narrower and accepts the
    // caster's own form alone.
    virtual bool IsInRange(CForm* pForm);
    virtual int GetLevel() const { return 1; }
};

class CSPELL_Rally2 : public CSPELL_Rally
{
public:
    CSPELL_Rally2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Rally3 : public CSPELL_Rally
{
public:
    CSPELL_Rally3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Rally4 : public CSPELL_Rally
{
public:
    CSPELL_Rally4();
    int GetLevel() const override { return 4; }
};
