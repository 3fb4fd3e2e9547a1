#pragma once
// An AI army's base record as a save of a given version writes it (army 61 at (1000, 2000),
// importance 8, idle, retreating to the "hill" at (1500, 2500), in fight 225), and loading a
// record into an army with the save version set, answering the failure text (a kind's own
// line as "line <n>") or "no failure".

#include "platform/mfc/String.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <vector>

class CAISeregBase;

void PutArmyRecord(CSLBuffer& buffer, int nVersion, bool bRetreating);
std::vector<BYTE> ArmyRecord(int nVersion, bool bRetreating);
CString LoadArmyRecord(CAISeregBase& army, const std::vector<BYTE>& aBytes, int nVersion);
