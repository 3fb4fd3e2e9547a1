#pragma once
#include "system/foundation/Logger.h"
#include "system/gamedata/Reader.h"
