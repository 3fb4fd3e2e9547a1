#pragma once
// The states of the mission's objectives as a battle save keeps them. A load re-creates the win
// scripts, whose constructors open the objectives again; this record, read after the scripts,
// puts back what the battle had made of them: the description's objectives with their texts,
// and the side objectives taken on with their markers.

#include "system/foundation/stream/SaveLoadBuffer.h"

// A stored objective that the description lacks (a script added it during the battle) is added
// again; one that the stored record lacks keeps what its script set. A stored side objective that
// was not taken on is passed over. A broken record throws its line.
void SerializeObjectiveStates(CSLBuffer& buffer);
