// Any bytes as a saved battle loaded over a set-up battle: the load either succeeds or fails
// with its logged text and leaves the core in the quit state, frees what it made, and never
// reads outside the data. A battle that loaded steps on for a few frames, so a load that
// leaves it unable to step is found too.
#include "fuzz/FuzzBattleSave.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CFuzzBattle battle;
    const bool bLoaded = battle.Core().LoadAll(pData, static_cast<ULONG>(nSize));
    if (!bLoaded && nSize > 0 && battle.Core().GetGameState() != CCore::GS_QUIT)
        __builtin_trap();
    constexpr int STEPPED_FRAMES = 5;
    constexpr int FRAME_MS = 20;
    for (int i = 0; bLoaded && i < STEPPED_FRAMES; ++i)
        battle.Core().RunOneFrame(FRAME_MS);
    return 0;
}
