#pragma once
#include "platform/b/Other.h"
#include "engine/scene/Camera.h"
