// Any bytes as a model file: the reader never throws, never reads outside a buffer, never sizes
// a buffer by a count the data cannot hold, keeps its type and animation lists aligned, and a
// model it read whole writes and reads back whole.
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "fuzz/FuzzImage.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("model.kmf");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CKMFDataIO reader(pszPath, true);
    if (reader.m_aAnimations.size() != reader.m_aAnimTypes.size())
        __builtin_trap();
    if (!reader.m_pMesh || reader.IsPartial())
        return 0;
    const std::string sCopy = std::string(pszPath) + ".out";
    {
        CKMFDataIO writer(sCopy.c_str(), false);
        writer.m_pMesh = reader.m_pMesh;
        writer.m_aAnimations = reader.m_aAnimations;
        writer.m_aAnimTypes = reader.m_aAnimTypes;
        writer.m_aEffects = reader.m_aEffects;
        writer.m_pPhysics = reader.m_pPhysics;
        writer.m_mapTextLists = reader.m_mapTextLists;
    }
    CKMFDataIO again(sCopy.c_str(), true);
    if (!again.m_pMesh || again.IsPartial() || again.m_aAnimations.size() != reader.m_aAnimations.size())
        __builtin_trap();
    std::remove(sCopy.c_str());
    return 0;
}
