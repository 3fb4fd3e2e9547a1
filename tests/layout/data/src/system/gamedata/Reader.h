#pragma once
#include "system/core/Core.h"
