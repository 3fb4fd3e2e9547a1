/*
 * One working class carries the hooks, and three subclasses reuse them with their own constructor
 * and level number.
 */
#pragma once
// Relic devotion: a passive hero ability, four levels, that strengthens the hero's faith.

#include "system/spells/Magic.h"

class CSPELL_EreklyeTap : public CMagic
{
public:
    CSPELL_EreklyeTap();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // Multiplies the faith bonus in OnEvent. It is virtual so that the shared code sees the level
    // of the actual object; a subclass without an override would count as level 1.
    virtual int GetLevel() const { return 1; }
};

class CSPELL_EreklyeTap2 : public CSPELL_EreklyeTap
{
public:
    CSPELL_EreklyeTap2();
    int GetLevel() const override { return 2; }
};

class CSPELL_EreklyeTap3 : public CSPELL_EreklyeTap
{
public:
    CSPELL_EreklyeTap3();
    int GetLevel() const override { return 3; }
};

class CSPELL_EreklyeTap4 : public CSPELL_EreklyeTap
{
public:
    CSPELL_EreklyeTap4();
    int GetLevel() const override { return 4; }
};
