#pragma once
// The core's clock and battle net as the players' and armies' files look them up. Private to
// this folder: only its own files include it.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/time/TimeLog.h"

inline CTimeLog* Clock()
{
    return gpCore ? gpCore->GetTimeLog() : nullptr;
}

inline C_Halo* BattleNet()
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}
