#pragma once
// TAKTIKAITIPUS: the tactical type of a unit type (fast archer, slow archer, fast melee fighter
// and so on). The battle net stores such values as unsigned 32-bit numbers without reading them.

#include "platform/win32/Types.h"

using TAKTIKAITIPUS = UINT;
