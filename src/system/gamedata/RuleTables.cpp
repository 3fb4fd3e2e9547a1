#include "system/gamedata/RuleTables.h"

#include "system/gamedata/AllowedFormations.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/UnitModifiers.h"

void BuildRuleTables()
{
    BuildAllowedFormations();
    BuildFormationLayerTables();
    BuildFormationRowTables();
    BuildFormationSlotLookups();
    BuildExtraAttackers();
    BuildBoundingBoxSizes();
    BuildClashReductions();
    BuildTerrainUnitModifiers();
    BuildRainUnitModifiers();
}
