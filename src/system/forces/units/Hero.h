#pragma once
// CHero: the unit that leads a form and lives on between battles. This holds what the spells
// and artifacts need of it so far: it is a unit that carries artifacts.

#include "system/forces/units/Unit.h"
#include "system/spells/Artifact.h"

class CHero : public CUnit, public CArtifactHolder
{
public:
    CHero() = default;
};
