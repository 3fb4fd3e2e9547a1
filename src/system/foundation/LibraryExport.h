#pragma once
// VARANDELS_API marks what libvarandels.so exports. The library is compiled with hidden
// visibility, so calls inside it bind directly rather than through the PLT, and the host sees
// only the classes meant for it: the facade it drives (CPublicFunctionality and its game
// subclass CVarandelsPublicFunctionality) and the scene classes it reaches (CMesh, CTerrain,
// CTerrainMesh, CMasterUnitBase, CMasterUnit, CMasterUnitCommonized, CHierarchyMesh,
// CPointLightSphere, SEffectLinkedToUnitInfo). Mark the class itself, which exports its members,
// its vtable and its type information:
//
//     class VARANDELS_API CPublicFunctionality { ... };
//
// Tests, benchmarks, fuzzers and tools link the same objects from a static archive and reach
// everything, marked or not.

#define VARANDELS_API __attribute__((visibility("default")))
