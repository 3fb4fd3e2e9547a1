/*
 * Declares the timed ability and its three higher levels, which add a constructor for name, ID and
 * duration and override the level.
 */
#pragma once
// Cleave: a hero's timed ability, four levels; its blows hit more enemies at once.

#include "system/spells/Magic.h"

class CSPELL_Cleave : public CMagic
{
public:
    CSPELL_Cleave();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                 void* pOut2) override;
    // Scales the extra targets in OnEvent but not the duration, which each constructor sets with
    // its own number; a new level must give both.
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
