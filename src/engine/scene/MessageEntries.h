#pragma once
// The messages to the player (the text messages and the battle's events) that the headless
// presentation kept, oldest first, for the host program to print. Plain C entries found by
// name, as the battle report's are.

#include "system/foundation/LibraryExport.h"

extern "C" VARANDELS_API int VarandelsGetMessageCount();
// The message at that index, or null outside the list; valid until the next message comes.
extern "C" VARANDELS_API const char* VarandelsGetMessage(int nIndex);
