#pragma once
#include "system/foundation/Logger.h"
#include "engine/scene/Camera.h"
