#pragma once
#include "platform/b/Other.h"
#include <vector>
