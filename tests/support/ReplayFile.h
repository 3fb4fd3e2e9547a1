#pragma once
// A system replay of one item starting at the given game time, in the archive form the facade's
// movie and key-framing calls read.

#include "platform/mfc/Archive.h"

CMemFile ReplayFile(ULONG nLastMs);
