/*
 * The base class holds the event handling, and the subclasses differ from it in their constructor
 * and level number.
 */
#pragma once
// Heavy infantry: a passive player-wide hero ability, four levels, for heavy infantry.

#include "system/spells/classes/SpellHelpers.h"

class CSPELL_HeavyInfantry : public CHeroTroopSpell
{
public:
    CSPELL_HeavyInfantry();
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                 void* pOut2) override;
    // Replaces the range test with a plain null test, so neither the caster's position nor
    // GetLevel plays a part in it.
    bool IsInRange(CForm* pForm) override;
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
