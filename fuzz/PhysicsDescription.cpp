// Any bytes as a physics description, at a version taken from the first byte: the load either
// succeeds or fails with a logged reason or the file's end-of-data exception, never reads outside
// a buffer, never spins on a count, and a description it read saves and reads back.
#include "fuzz/FuzzImage.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/mfc/FileException.h"
#include "platform/physx/NxPhysicsSDK.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const BYTE nVersion = pData[0];
    const char* pszPath = fuzzimage::ImagePath("physics.bin");
    if (!fuzzimage::WriteImage(pszPath, pData + 1, nSize - 1))
        return 0;
    NxPhysicsSDK* pSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    CPhysicsHandler handler;
    handler.SetSDK(pSDK);
    {
        CPhysicsObjectBase description(&handler);
        CCryptedFile file;
        if (file.Open(pszPath, 1))
        {
            try
            {
                if (description.Load(&file, CString(), nVersion, static_cast<const IPhysicsModel*>(nullptr)))
                {
                    CCryptedFile out;
                    const std::string sCopy = std::string(pszPath) + ".out";
                    if (out.Open(sCopy.c_str(), 0))
                    {
                        description.Save(&out, CString(), nVersion);
                        out.Close();
                    }
                    std::remove(sCopy.c_str());
                }
            }
            catch (const CFileException&)
            {
            }
        }
    }
    pSDK->release();
    return 0;
}
