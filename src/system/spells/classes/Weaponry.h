/*
 * Declares a form's passive damage upgrade as one base class and three subclasses that change only
 * the constructor and GetLevel.
 */
#pragma once
// Weaponry: the passive weapon upgrade of a form, four levels.

#include "system/spells/Magic.h"

class CSPELL_Weaponry : public CMagic
{
public:
    CSPELL_Weaponry();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // OnEvent uses this number less one as an index into tables of four entries, so an override
    // must stay between 1 and 4.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_Weaponry_2 : public CSPELL_Weaponry
{
public:
    CSPELL_Weaponry_2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Weaponry_3 : public CSPELL_Weaponry
{
public:
    CSPELL_Weaponry_3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Weaponry_4 : public CSPELL_Weaponry
{
public:
    CSPELL_Weaponry_4();
    int GetLevel() const override { return 4; }
};
