#include "system/battlenet/SceneNet.h"

namespace
{
C_Halo* gpSceneNet = nullptr;
}

C_Halo* GetSceneNet()
{
    return gpSceneNet;
}

void SetSceneNet(C_Halo* pNet)
{
    gpSceneNet = pNet;
}
