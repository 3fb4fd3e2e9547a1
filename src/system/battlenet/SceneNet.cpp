#include "system/battlenet/SceneNet.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/math/BoundBox.h"

namespace
{
C_Halo* gpSceneNet = nullptr;

// Ground-mode bound boxes stand on the current scene's net; its writers report every change of
// its ground, so the flat net's heights come without the blend.
float SceneNetHeight(float x, float y)
{
    const C_Halo* pNet = GetSceneNet();
    return pNet ? pNet->GetHeightBySerial(x, y) : CBoundBox::HEIGHT_WITHOUT_NET;
}

[[maybe_unused]] const bool gbBoundBoxGround = (SetBoundBoxGroundHook(&SceneNetHeight), true);
} // namespace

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
