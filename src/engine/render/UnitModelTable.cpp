/*
 * Maps a unit type to its skeleton, model path and material range, and builds its master unit from
 * them. LoadCharacter is the shared way in: it asks the store first and creates a unit only when
 * none is found. CreateMasterUnitForType does the building and leaves ownership with its caller,
 * which LoadCharacter then hands to the store.
 */
#include "engine/render/UnitModelTable.h"

#include "engine/models/MasterUnit.h"
#include "engine/models/MasterUnitCommonized.h"
#include "engine/models/SkeletonStore.h"
#include "engine/scene/CommonObjStore.h"
#include "platform/d3d9/Device.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"

#include <algorithm>
#include <iterator>

namespace
{
// The billboard run removes units under the same key, so the two values must stay equal.
constexpr int MASTER_UNIT_KEY = 7;

constexpr EGYSEGTIPUS gaOwnSkeleton[] = {8, 50, 117};
constexpr EGYSEGTIPUS gaHorseSkeleton[] = {0,  5,  6,  7,   17,  20,  31,  36,  47,  56,  57,  59,  60,  61,  95,
                                           96, 97, 98, 99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                           111, 112, 113, 114, 115, 116};
constexpr EGYSEGTIPUS gaHundredMaterials[] = {0,  1,  2,  4,  7,  8,  10, 11,  12,  13,  14,  15,  16,  17,  19,
                                              20, 21, 36, 37, 38, 39, 41, 42,  43,  49,  50,  52,  53,  54,  57,
                                              58, 59, 60, 61, 72, 73, 74, 75,  77,  78,  107, 108, 109, 110, 111,
                                              117, 118, 119, 120};

template <size_t N> bool Lists(const EGYSEGTIPUS (&aTypes)[N], EGYSEGTIPUS eType)
{
    return std::find(std::begin(aTypes), std::end(aTypes), eType) != std::end(aTypes);
}
} // namespace

// The own-skeleton list is tested first, and a type in neither list falls to the main skeleton: 50
// gives Own, 5 gives Horse and 1 gives Main.
EUnitSkeleton GetUnitSkeleton(EGYSEGTIPUS eType)
{
    if (Lists(gaOwnSkeleton, eType))
        return EUnitSkeleton::Own;
    return Lists(gaHorseSkeleton, eType) ? EUnitSkeleton::Horse : EUnitSkeleton::Main;
}

bool GetUnitModelPath(EGYSEGTIPUS eType, CString& sFolder, CString& sFile)
{
    const char* pszName = GetUnitModelName(eType);
    if (!pszName)
        return false;
    // Type 76 reads the first hero's file from the second hero's folder.
    const CString sFolderName = eType == 76 ? CString("Faction_hero_2") : CString(pszName);
    sFolder = CString(".\\Models\\") + sFolderName + "\\";
    sFile = CString(pszName) + ".KMF";
    return true;
}

// Type 7 is listed and gets 0 and 100; type 3 is not and gets 0 and 1. A type out of range writes
// nothing, so callers set their own defaults first.
void GetUnitMaterialRange(int nUnitType, int* pMaterialStart, int* pMaterialCount)
{
    if (nUnitType < 0 || nUnitType >= static_cast<int>(UNIT_TYPE_COUNT))
        return;
    *pMaterialStart = 0;
    *pMaterialCount = Lists(gaHundredMaterials, static_cast<EGYSEGTIPUS>(nUnitType)) ? 100 : 1;
}

CMasterUnitBase* CreateMasterUnitForType(EGYSEGTIPUS eType)
{
    CString sFolder;
    CString sFile;
    if (!GetUnitModelPath(eType, sFolder, sFile))
        return nullptr;
    CMasterUnitBase* pMaster = nullptr;
    switch (GetUnitSkeleton(eType))
    {
    case EUnitSkeleton::Own:
        pMaster = new CMasterUnit(gpD3DDevice, eType, nullptr);
        break;
    case EUnitSkeleton::Horse:
        pMaster = new CMasterUnitCommonized(gpD3DDevice, eType, gpSkeletonStoreHorse);
        break;
    case EUnitSkeleton::Main:
        pMaster = new CMasterUnitCommonized(gpD3DDevice, eType, gpSkeletonStoreMan);
        break;
    }
    pMaster->Load(sFolder, sFile);
    return pMaster;
}

CMasterUnitBase* LoadCharacter(EGYSEGTIPUS eType, int nCoreType)
{
    CCommonObjStore* pStore = CCommonObjStore::GetInstance();
    // Without a store nothing is loaded, since no one would own the new unit.
    if (!pStore || eType >= UNIT_TYPE_COUNT)
        return nullptr;
    const auto nSubKey = static_cast<int32_t>(eType);
    // The store hands back an untyped pointer to the item base, so it is cast to that base first
    // and only then down to the master unit. A direct cast could give a wrong address if the base
    // does not lie at the start of the object.
    if (void* pFound = pStore->Find(MASTER_UNIT_KEY, nSubKey, true))
        return static_cast<CMasterUnitBase*>(static_cast<CCommonObjStoreItem*>(pFound));
    CMasterUnitBase* pMaster = CreateMasterUnitForType(eType);
    if (!pMaster)
        return nullptr;
    // A refused add means that the key is already taken. The new unit is then still ours to
    // delete, and the stored one is returned, so callers share a single unit per type.
    if (!pStore->AddIfAbsent(MASTER_UNIT_KEY, nCoreType, nSubKey, pMaster))
    {
        delete pMaster;
        return static_cast<CMasterUnitBase*>(static_cast<CCommonObjStoreItem*>(pStore->Find(MASTER_UNIT_KEY, nSubKey, true)));
    }
    int nStart = 0;
    int nCount = 1;
    GetUnitMaterialRange(static_cast<int>(eType), &nStart, &nCount);
    const CEgysegtulajdonsag* pProperties = GetUnitTypeProperties(eType);
    // Only a newly stored unit gets here; one found in the store returned earlier and is not set
    // up again.
    if (pProperties && pProperties->m_bSharedModel)
        pMaster->InitializeDependencies(static_cast<unsigned long>(nStart), static_cast<unsigned long>(nCount), eType);
    return pMaster;
}
