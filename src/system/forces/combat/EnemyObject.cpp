#include "system/forces/combat/EnemyObject.h"
