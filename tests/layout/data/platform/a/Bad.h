#pragma once
#include "system/foundation/Logger.h"
