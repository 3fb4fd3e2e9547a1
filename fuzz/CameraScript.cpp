// Any bytes as a camera-script file, played on a camera to its end and skipped: the load either
// completes or is refused with a logged reason, and playing never reads outside the keys.
#include "engine/scene/Camera.h"
#include "engine/scene/CameraScript.h"
#include "fuzz/FuzzImage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static C_Camera camera(nullptr);
    gpCamera = &camera;
    const char* pszPath = fuzzimage::ImagePath("script.KSCF");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CCameraScript played(pszPath);
    for (int i = 0; i < 64 && played.Advance(static_cast<UINT>(17 + i * 13)); ++i)
    {
    }
    CCameraScript skipped(pszPath);
    skipped.Advance(40);
    skipped.Finish();
    gpCamera = nullptr;
    return 0;
}
