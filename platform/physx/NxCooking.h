#pragma once
// The cooking library: convex hulls and cloth meshes cooked into a stream that the SDK turns
// into meshes. Cooking is ours alone and needs no state; init and close only count.

#include "platform/physx/NxDescriptors.h"

class NxStream;
class NxUserAllocator;
class NxUserOutputStream;

bool NxInitCooking(NxUserAllocator* pAllocator = nullptr, NxUserOutputStream* pOutputStream = nullptr);
void NxCloseCooking();
// The hull of the points (the triangles are not needed); false when it has no volume.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
// Points and triangles (16-bit ones widened); false for an invalid description.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream);
