/*
 * The base class holds the event handling and the range test, and the subclasses plug in their
 * level through GetLevel.
 */
#pragma once
// Heavy cavalry: a hero's timed ability, four levels, for the heavy cavalry near the hero.

#include "system/spells/classes/SpellHelpers.h"

class CSPELL_HeavyCavalry : public CHeroTroopSpell
{
public:
    CSPELL_HeavyCavalry();
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                 void* pOut2) override;
    // Called by OnEvent with the form of the unit, after the category has matched.
    bool IsInRange(CForm* pForm) override;
};

class CSPELL_HeavyCavalry2 : public CSPELL_HeavyCavalry
{
public:
    CSPELL_HeavyCavalry2();
    // IsInRange feeds this number into the range lookup, so it must agree with the level the
    // constructor names.
    int GetLevel() const override { return 2; }
};

class CSPELL_HeavyCavalry3 : public CSPELL_HeavyCavalry
{
public:
    CSPELL_HeavyCavalry3();
    int GetLevel() const override { return 3; }
};

class CSPELL_HeavyCavalry4 : public CSPELL_HeavyCavalry
{
public:
    CSPELL_HeavyCavalry4();
    int GetLevel() const override { return 4; }
};
