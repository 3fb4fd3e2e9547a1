// Any bytes as a saved battle loaded over a set-up battle: the load either succeeds or fails
// with its logged text and leaves the core in the quit state, frees what it made, and never
// reads outside the data.
#include "fuzz/FuzzBattleSave.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CFuzzBattle battle;
    const bool bLoaded = battle.Core().LoadAll(pData, static_cast<ULONG>(nSize));
    if (!bLoaded && nSize > 0 && battle.Core().GetGameState() != CCore::GS_QUIT)
        __builtin_trap();
    return 0;
}
