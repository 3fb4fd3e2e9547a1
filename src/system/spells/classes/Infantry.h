#pragma once
// Infantry: a hero's timed ability, four levels, for light troops and spearmen near the hero.

#include "system/spells/classes/SpellHelpers.h"

class CSPELL_Infantry : public CHeroTroopSpell
{
public:
    CSPELL_Infantry();
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                 void* pOut2) override;
    bool IsInRange(CForm* pForm) override;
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
