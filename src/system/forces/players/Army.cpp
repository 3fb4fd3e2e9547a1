#include "system/forces/players/Army.h"
