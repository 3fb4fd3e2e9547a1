/*
 * Declares relic spells that are independent of each other and derive straight from CMagic. Those
 * that override OnEvent adjust figures as events come in; the rest do their work in Activate. None
 * has a field of its own, so the strength is read from the hero's faith when it is needed.
 */
#pragma once
// The relic spells: a relic a hero carries works in battle as one passive spell of the hero.
// Three last while the hero keeps them; the other six act once, when they start.

#include "system/spells/Magic.h"

// Scales the melee and missile damage of the hero's form on each damage event.
class CSPELL_S_Ostmunds_Horn : public CMagic
{
public:
    CSPELL_S_Ostmunds_Horn();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};

// Changes hit points by a percentage, in both property sets of each unit.
class CSPELL_Tears_of_the_Blessed_Quenlis : public CMagic
{
public:
    CSPELL_Tears_of_the_Blessed_Quenlis();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
};

// Changes the resistance in each weapon record by a share of itself, so a zero stays zero.
class CSPELL_The_Pieces_of_the_Cross : public CMagic
{
public:
    CSPELL_The_Pieces_of_the_Cross();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
};

// Adds a flat defence bonus to the weapon records, not to the unit properties.
class CSPELL_S_Pellins_Ring : public CMagic
{
public:
    CSPELL_S_Pellins_Ring();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
};

// Works on the form's vigour, not on its units: first the maximum, then the vigour, both by the
// same percent.
class CSPELL_S_Corvanes_Locket : public CMagic
{
public:
    CSPELL_S_Corvanes_Locket();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
};

// Adds a flat defence bonus to both property sets of each unit and leaves the weapon records
// alone.
class CSPELL_S_Pellins_Skull : public CMagic
{
public:
    CSPELL_S_Pellins_Skull();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
};

// Multiplies m_fValue5 in each weapon record by a factor that is 1 at zero faith.
class CSPELL_S_Dunmires_Hand : public CMagic
{
public:
    CSPELL_S_Dunmires_Hand();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
};

// Adjusts a target's armour, shooting armour or resistance, provided the attacking unit's current
// weapon is not a melee one.
class CSPELL_S_Meridocs_Bones : public CMagic
{
public:
    CSPELL_S_Meridocs_Bones();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};

// Acts on vigour changes of zero or more; a loss is left as it is.
class CSPELL_S_Talveks_Blood : public CMagic
{
public:
    CSPELL_S_Talveks_Blood();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    bool AffectsUnit(CUnit* pUnit) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
