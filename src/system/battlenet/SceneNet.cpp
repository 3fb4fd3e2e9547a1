#include "system/battlenet/SceneNet.h"

#include "system/core/Core.h"

namespace
{
C_Halo* gpSceneNet = nullptr;
}

C_Halo* GetSceneNet()
{
    if (gpSceneNet)
        return gpSceneNet;
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

void SetSceneNet(C_Halo* pNet)
{
    gpSceneNet = pNet;
}
