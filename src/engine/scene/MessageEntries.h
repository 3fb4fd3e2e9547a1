#pragma once
// The messages to the player (the text messages and the battle's events) that the headless
// presentation kept, and what the mission scripts asked of the battle screen (messages and
// notices by text number, camera scripts), oldest first, for the host program to print. Plain C
// entries found by name, as the battle report's are.

#include "system/foundation/LibraryExport.h"

extern "C" VARANDELS_API int VarandelsGetMessageCount();
// The message at that index, or null outside the list; valid until the next message comes.
extern "C" VARANDELS_API const char* VarandelsGetMessage(int nIndex);

extern "C" VARANDELS_API int VarandelsGetScriptRequestCount();
// The request at that index as a line, e.g. "ShowMessage 2934 15000 53" (text, time shown,
// sound), or null outside the list; valid until the next request comes.
extern "C" VARANDELS_API const char* VarandelsGetScriptRequest(int nIndex);
