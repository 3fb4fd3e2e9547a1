// Any bytes as a map's camera-slot list: the load either completes or leaves the list empty
// with a logged reason; the slots read are then recalled, moved, cleared and written again.
#include "engine/scene/Camera.h"
#include "engine/scene/CameraLock.h"
#include "fuzz/FuzzImage.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static C_Camera camera(nullptr);
    gpCamera = &camera;
    camera.SetMovementDriving(false);
    const char* pszPath = fuzzimage::ImagePath("slots.bin");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CCameraLock slots;
    {
        CCryptedFile file;
        if (!file.Open(pszPath, 1))
            return 0;
        slots.Load(file);
    }
    for (int i = -1; i <= slots.GetSlotCount(); ++i)
        slots.RestoreSlot(i);
    slots.MoveSlot(0, slots.GetSlotCount());
    slots.MoveSlot(slots.GetSlotCount() - 1, 0);
    slots.ClearSlot(slots.GetSlotCount() - 1);
    CCryptedFile out;
    if (out.Open(pszPath, 0))
    {
        slots.Save(out);
        out.Close();
    }
    gpCamera = nullptr;
    return 0;
}
