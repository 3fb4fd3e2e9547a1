// Any bytes as the camera movement's state: the 145-byte archive block of a map and the stream
// form of the camera packet. Each load either completes or is refused with a logged reason and
// the state kept; a frame of the movement then runs on what was loaded.
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMovement.h"
#include "platform/mfc/Archive.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static C_Camera camera(nullptr);
    gpCamera = &camera;
    {
        CMemFile file(std::vector<BYTE>(pData, pData + nSize));
        CArchive archive(&file, CArchive::load);
        CCameraMovement movement;
        movement.SerializeArchive(archive);
        movement.Update(40.0f);
    }
    {
        CSLMemBuffer stream(false, true);
        stream.SetData(pData, static_cast<ULONG>(nSize));
        CCameraMovement movement;
        movement.Serialize(stream);
        movement.Update(40.0f);
    }
    gpCamera = nullptr;
    return 0;
}
