#pragma once
// Warcry: a hero's timed ability, four levels, that weakens the enemy forms near the hero.

#include "system/spells/classes/SpellHelpers.h"

class CSPELL_Warcry : public CHeroTroopSpell
{
public:
    CSPELL_Warcry();
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                 void* pOut2) override;
    bool IsInRange(CForm* pForm) override;
};

class CSPELL_Warcry2 : public CSPELL_Warcry
{
public:
    CSPELL_Warcry2();
    int GetLevel() const override { return 2; }
};

class CSPELL_Warcry3 : public CSPELL_Warcry
{
public:
    CSPELL_Warcry3();
    int GetLevel() const override { return 3; }
};

class CSPELL_Warcry4 : public CSPELL_Warcry
{
public:
    CSPELL_Warcry4();
    int GetLevel() const override { return 4; }
};
