/*
 * Declares the upgrade's four levels, the higher ones reusing the first one's event handling.
 */
#pragma once
// Armour: the passive armour upgrade of a form, four levels.

#include "system/spells/Magic.h"

class CSPELL_Armour : public CMagic
{
public:
    CSPELL_Armour();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // Serves as the index, less 1, into four-entry tables, so an override must stay within 1 to 4.
    virtual int GetLevel() const { return 1; }
};

// Inherits AffectsForm and OnEvent; a change to either in the base reaches all four levels.
class CSPELL_Armour_2 : public CSPELL_Armour
{
public:
    CSPELL_Armour_2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Armour_3 : public CSPELL_Armour
{
public:
    CSPELL_Armour_3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Armour_4 : public CSPELL_Armour
{
public:
    CSPELL_Armour_4();
    int GetLevel() const override { return 4; }
};
