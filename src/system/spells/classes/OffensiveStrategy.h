/*
 * Declares one working class and three thin levels on top of it, which differ only in the name and
 * id set by their constructors and in the number GetLevel returns.
 */
#pragma once
// Offensive strategy: a passive player-wide hero ability, four levels.

#include "system/spells/Magic.h"

class CSPELL_OffensiveStrategy : public CMagic
{
public:
    CSPELL_OffensiveStrategy();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // OnEvent multiplies its step by this number minus one, so 1 means the base bonus alone.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_OffensiveStrategy2 : public CSPELL_OffensiveStrategy
{
public:
    CSPELL_OffensiveStrategy2();
    int GetLevel() const override { return 2; }
};

class CSPELL_OffensiveStrategy3 : public CSPELL_OffensiveStrategy
{
public:
    CSPELL_OffensiveStrategy3();
    int GetLevel() const override { return 3; }
};

class CSPELL_OffensiveStrategy4 : public CSPELL_OffensiveStrategy
{
public:
    CSPELL_OffensiveStrategy4();
    int GetLevel() const override { return 4; }
};
