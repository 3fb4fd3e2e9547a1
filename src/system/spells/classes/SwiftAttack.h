/*
 * Puts the behaviour in one base class; the subclasses for levels 2 to 4 replace the name, the id
 * and GetLevel.
 */
#pragma once
// Swift attack: a passive hero ability, four levels; the hero strikes faster while cleave runs.

#include "system/spells/Magic.h"

class CSPELL_SwiftAttack : public CMagic
{
public:
    CSPELL_SwiftAttack();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // OnEvent multiplies the step by this number less one, so level 1 gets the base percent alone.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_SwiftAttack2 : public CSPELL_SwiftAttack
{
public:
    CSPELL_SwiftAttack2();
    int GetLevel() const override { return 2; }
};

class CSPELL_SwiftAttack3 : public CSPELL_SwiftAttack
{
public:
    CSPELL_SwiftAttack3();
    int GetLevel() const override { return 3; }
};

class CSPELL_SwiftAttack4 : public CSPELL_SwiftAttack
{
public:
    CSPELL_SwiftAttack4();
    int GetLevel() const override { return 4; }
};
