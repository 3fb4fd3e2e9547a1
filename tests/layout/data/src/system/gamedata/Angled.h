#pragma once
#include <vector>
#include <system/foundation/Logger.h>
#include <platform/b/Other.h>
