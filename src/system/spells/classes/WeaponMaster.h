/*
 * Declares a passive ability whose base class is level 1 and whose three subclasses change only
 * the constructor and GetLevel.
 */
#pragma once
// Weapon master: a passive player-wide hero ability, four levels, that raises the upgrades.

#include "system/spells/Magic.h"

class CSPELL_WeaponMaster : public CMagic
{
public:
    CSPELL_WeaponMaster();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // OnEvent adds the upgrade step once for each level above 1, so the base class gets the
    // default bonus alone.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_WeaponMaster2 : public CSPELL_WeaponMaster
{
public:
    CSPELL_WeaponMaster2();
    int GetLevel() const override { return 2; }
};

class CSPELL_WeaponMaster3 : public CSPELL_WeaponMaster
{
public:
    CSPELL_WeaponMaster3();
    int GetLevel() const override { return 3; }
};

class CSPELL_WeaponMaster4 : public CSPELL_WeaponMaster
{
public:
    CSPELL_WeaponMaster4();
    int GetLevel() const override { return 4; }
};
