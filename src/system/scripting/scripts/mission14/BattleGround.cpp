/*
 * Stores and loads a street fight through the same sequence of calls, so changing their order or
 * number would misread records already saved.
 */
#include "system/scripting/scripts/mission14/BattleGround.h"

#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission14/Mission14Names.h"

using namespace MissionScript;
using Mission14::SerializeFormLinks;

void SBattleGround::Serialize(CSLBuffer& buffer)
{
    SerializeVectors(buffer, aFightPoints);
    SerializeVectors(buffer, aSideASpawns);
    SerializeVectors(buffer, aSideBSpawns);
    SerializeFormLinks(buffer, aSideAForms);
    SerializeFormLinks(buffer, aSideBForms);
}
