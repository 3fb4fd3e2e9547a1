#pragma once
// Infantry: a hero's timed ability, four levels, for light troops and spearmen near the hero.

#include "system/spells/Magic.h"

class CSPELL_Infantry : public CMagic
{
public:
    CSPELL_Infantry();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    virtual bool IsInRange(CForm* pForm);
    virtual int GetLevel() const { return 1; }
};

class CSPELL_Infantry2 : public CSPELL_Infantry
{
public:
    CSPELL_Infantry2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Infantry3 : public CSPELL_Infantry
{
public:
    CSPELL_Infantry3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Infantry4 : public CSPELL_Infantry
{
public:
    CSPELL_Infantry4();
    int GetLevel() const override { return 4; }
};
