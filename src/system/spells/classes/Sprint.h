/*
 * Declares one base class with the whole behaviour and a subclass a level, which adds only its
 * constructor and its level number.
 */
#pragma once
// Sprint: a hero's timed ability, four levels; a form runs faster.

#include "system/spells/Magic.h"

class CSPELL_Sprint : public CMagic
{
public:
    CSPELL_Sprint();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                 void* pOut2) override;
    // Level 1 is the base class itself. The durations do not come from here: each constructor
    // passes its level as a number.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_Sprint2 : public CSPELL_Sprint
{
public:
    CSPELL_Sprint2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Sprint3 : public CSPELL_Sprint
{
public:
    CSPELL_Sprint3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Sprint4 : public CSPELL_Sprint
{
public:
    CSPELL_Sprint4();
    int GetLevel() const override { return 4; }
};
