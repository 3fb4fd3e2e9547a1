#pragma once
#include <src/system/gamedata/Reader.h>
#include "src/system/gamedata/Reader.h"
