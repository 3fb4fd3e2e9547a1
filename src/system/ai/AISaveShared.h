#pragma once
// What the AI's save records share: the version of the battle save being read, and the rule
// that a value the stream cannot give fails the load with the line that asked for it. Private to
// the AI's folders.

#include "system/core/Core.h"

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
} // namespace ai_save
