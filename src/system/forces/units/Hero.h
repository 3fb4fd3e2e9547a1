#pragma once
// CHero: a soldier who leads a form and lives on between battles in the campaign.

#include "system/forces/units/Unit.h"
#include "system/spells/Artifact.h"

class CBride;

class CHero : public CUnit, public CArtifactHolder
{
public:
    CHero() = default;
    ~CHero() override;

    bool IsHero() const override { return true; }
    // Magic event 45: the unit that takes part of a wound, and the part the hero keeps.
    CUnit* GetDamagePartner(int* pValue) override;
    CBride* GetBride() const { return m_pBride; }

protected:
    CBride* m_pBride = nullptr; // owned
};
