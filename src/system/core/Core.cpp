#include "system/core/Core.h"

CCore* gpCore = nullptr;
