/*
 * The base class handles activation, range and events for all levels, and the subclasses supply
 * their constructor and level number.
 */
#pragma once
// Masterful tactics: a hero's timed ability, four levels, for the forms of the player near the hero.

#include "system/spells/Magic.h"

class CSPELL_MasterfulTactics : public CMagic
{
public:
    CSPELL_MasterfulTactics();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    // Besides answering for a form, it serves as the range gate inside OnEvent, so a change here
    // also moves the limit of the bonuses.
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // Sets how many range steps AffectsForm adds; level 1 adds none.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_MasterfulTactics2 : public CSPELL_MasterfulTactics
{
public:
    CSPELL_MasterfulTactics2();
    int GetLevel() const override { return 2; }
};

class CSPELL_MasterfulTactics3 : public CSPELL_MasterfulTactics
{
public:
    CSPELL_MasterfulTactics3();
    int GetLevel() const override { return 3; }
};

class CSPELL_MasterfulTactics4 : public CSPELL_MasterfulTactics
{
public:
    CSPELL_MasterfulTactics4();
    int GetLevel() const override { return 4; }
};
