/*
 * Declares the four levels as a base class and three classes derived from it, which inherit its
 * event handling and override just the level.
 */
#pragma once
// Archers: a passive player-wide ability, four levels, for arrow volleys.

#include "system/spells/Magic.h"

class CSPELL_Archers : public CMagic
{
public:
    CSPELL_Archers();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // Multiplies the bonus in OnEvent, so an override must return the level itself, counted from
    // 1.
    virtual int GetLevel() const { return 1; }
};

// Derives from level 1, not from the level before, so each higher level depends on the first
// alone.
class CSPELL_Archers2 : public CSPELL_Archers
{
public:
    CSPELL_Archers2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Archers3 : public CSPELL_Archers
{
public:
    CSPELL_Archers3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Archers4 : public CSPELL_Archers
{
public:
    CSPELL_Archers4();
    int GetLevel() const override { return 4; }
};
