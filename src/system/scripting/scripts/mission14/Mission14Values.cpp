/*
 * Defines the shared values with the same starting settings that ResetSharedValues restores.
 */
#include "system/scripting/scripts/mission14/Mission14Values.h"

bool gbBattleGroundsActive = false;
int gnCounterAttackFirstForm = -1;
int gnCounterAttackFormCount = -1;
