#pragma once
// Infantry: a hero's timed ability, four levels, for light troops and spearmen near the hero.

#include "system/spells/Magic.h"

class CSPELL_Infantry : public CMagic
{
public:
    CSPELL_Infantry();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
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
