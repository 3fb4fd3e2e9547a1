/*
 * One class holds the behaviour, and three derive from it to supply a name, an id and a level
 * number.
 */
#pragma once
// Rage: a passive hero ability, four levels; the units of a form strike faster.

#include "system/spells/Magic.h"

class CSPELL_Rage : public CMagic
{
public:
    CSPELL_Rage();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // Virtual, so that the inherited OnEvent sees the level of the actual object; at 1 the step is
    // multiplied by zero.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_Rage2 : public CSPELL_Rage
{
public:
    CSPELL_Rage2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Rage3 : public CSPELL_Rage
{
public:
    CSPELL_Rage3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Rage4 : public CSPELL_Rage
{
public:
    CSPELL_Rage4();
    int GetLevel() const override { return 4; }
};
