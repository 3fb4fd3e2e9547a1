#pragma once
// What the AI's save records share: the version of the battle save being read, the rule that a
// value the stream cannot give fails the load with the line that asked for it, and the stamps of
// the AI's throttles. Private to the AI's folders.

#include "system/core/Core.h"
#include "system/foundation/time/TimeLog.h"

namespace ai_save
{
inline int LoadedVersion()
{
    return gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
}

inline void Require(bool bRead, int nLine)
{
    if (!bRead)
        throw nLine;
}

// From this save version on the throttles' "last update" stamps hold game milliseconds.
constexpr int VERSION_GAME_TIME_STAMPS = 187;

inline DWORD CurrentGameTime()
{
    const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return pClock ? pClock->GetGameTime() : 0;
}

// A stored stamp as the game clock reads it: an older save's wall-clock stamp means nothing
// there and becomes the current game time.
inline DWORD LoadedStamp(int nVersion, DWORD dwStored)
{
    return nVersion >= VERSION_GAME_TIME_STAMPS ? dwStored : CurrentGameTime();
}
} // namespace ai_save
