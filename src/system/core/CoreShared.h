#pragma once
// The game shell's and the screen's small look-ups that several of CCore's files make, and what
// counts as a fighting form. Private to this folder: only its own files include it.

#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"

inline bool IsNetworkGame()
{
    return gpGameShell && gpGameShell->IsNetworkGame();
}

inline CQBSoundManager* SoundManager()
{
    return gpGameShell ? gpGameShell->GetSoundManager() : nullptr;
}

inline CNetBase* NetPeer()
{
    return gpGameShell ? gpGameShell->GetNetPeer() : nullptr;
}

inline int CurrentCoreType()
{
    return gpCoreFrameServices ? gpCoreFrameServices->GetCoreType() : ICoreFrameServices::CORE_TYPE_NONE;
}

// A form that takes part in the battle: it exists, has living soldiers and has not fled.
inline bool IsFighting(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}
