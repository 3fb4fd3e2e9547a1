#pragma once
// The rigid-body runtime's entry: NxCreatePhysicsSDK makes the SDK object when the back end
// initialises for the version asked for, and null otherwise. The game's facade uses it to see
// that the physics back end is there before anything else is built.

#include <cstdint>

constexpr std::uint32_t NX_PHYSICS_SDK_VERSION = 0x2070000;

struct NxPhysicsSDKDesc
{
    std::uint32_t hwPageSize = 65536;
    std::uint32_t hwMaxPages = 256;
    std::uint32_t hwConvexMax = 2048;
    std::uint32_t flags = 0;
};

class NxUserAllocator;
class NxUserOutputStream;

class NxPhysicsSDK
{
public:
    virtual ~NxPhysicsSDK() = default;
};

// Null when the version is not the one the back end speaks.
inline NxPhysicsSDK* NxCreatePhysicsSDK(std::uint32_t nVersion, NxUserAllocator* pAllocator,
                                        NxUserOutputStream* pOutputStream, const NxPhysicsSDKDesc& desc)
{
    return nVersion == NX_PHYSICS_SDK_VERSION ? new NxPhysicsSDK() : nullptr;
}
