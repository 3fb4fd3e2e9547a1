#pragma once
// Cleave: a hero's timed ability, four levels; its blows hit more enemies at once.

#include "system/spells/Magic.h"

class CSPELL_Cleave : public CMagic
{
public:
    CSPELL_Cleave();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    virtual int GetLevel() const { return 1; }
};

class CSPELL_Cleave2 : public CSPELL_Cleave
{
public:
    CSPELL_Cleave2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Cleave3 : public CSPELL_Cleave
{
public:
    CSPELL_Cleave3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Cleave4 : public CSPELL_Cleave
{
public:
    CSPELL_Cleave4();
    int GetLevel() const override { return 4; }
};
