#include "engine/render/UnitModelAnimations.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/SkeletonStore.h"
#include "engine/render/UnitModelTable.h"
#include "system/forces/units/AnimationTable.h"

#include <memory>

namespace
{
unsigned int TicksOf(int nLength) { return nLength > 0 ? static_cast<unsigned int>(nLength) : 0u; }

void AddAnimation(CAnimationTable& table, EGYSEGTIPUS eUnitType, ANIMTYPE eType, const CHierarchyAnimation* pAnimation)
{
    if (pAnimation)
        table.AddVariant(static_cast<int>(eUnitType), eType, TicksOf(pAnimation->GetLength()),
                         static_cast<unsigned int>(pAnimation->GetEventTime()));
}

// A shared skeleton's lists, as a commonized master unit takes them: nothing without a skeleton.
void AddFromStore(CAnimationTable& table, EGYSEGTIPUS eUnitType, const CSkeletonStore& store)
{
    if (!store.GetSkeletonRoot())
        return;
    for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
        for (int i = 0; i < store.GetAnimCount(eUnitType, eType); ++i)
            AddAnimation(table, eUnitType, eType, store.GetAnim(eUnitType, eType, i));
}

// A model file with its own skeleton, as its master unit reads it: its animations only when the
// file holds a model, each under its own type; types outside the table are skipped.
void AddFromOwnFile(CAnimationTable& table, EGYSEGTIPUS eUnitType)
{
    CString sFolder;
    CString sFile;
    if (!GetUnitModelPath(eUnitType, sFolder, sFile))
        return;
    CKMFDataIO reader(sFolder + sFile, true);
    if (!reader.m_pMesh)
        return;
    for (size_t i = 0; i < reader.m_aAnimations.size() && i < reader.m_aAnimTypes.size(); ++i)
        AddAnimation(table, eUnitType, reader.m_aAnimTypes[i], reader.m_aAnimations[i]);
}

// The game's stores where they exist (made from the same data root); else the files are read
// here for this set-up alone.
class CLevelStores
{
public:
    const CSkeletonStore& Get(EUnitSkeleton eSkeleton)
    {
        const bool bHorse = eSkeleton == EUnitSkeleton::Horse;
        if (const CSkeletonStore* pProcess = bHorse ? gpSkeletonStoreHorse : gpSkeletonStoreMan)
            return *pProcess;
        std::unique_ptr<CSkeletonStore>& pOwn = bHorse ? m_pHorse : m_pMan;
        if (!pOwn)
        {
            pOwn = std::make_unique<CSkeletonStore>();
            pOwn->Load(CSkeletonStore::STORE_FOLDER, bHorse ? CSkeletonStore::HORSE_FILE : CSkeletonStore::MAN_FILE);
        }
        return *pOwn;
    }

private:
    std::unique_ptr<CSkeletonStore> m_pMan;
    std::unique_ptr<CSkeletonStore> m_pHorse;
};

const bool gbAnimationTableFiller = (SetAnimationTableFiller(&FillAnimationTableFromModels), true);
} // namespace

void FillAnimationTableFromModels(CAnimationTable& table)
{
    CLevelStores stores;
    for (EGYSEGTIPUS eUnitType = 0; eUnitType < UNIT_TYPE_COUNT; ++eUnitType)
    {
        const EUnitSkeleton eSkeleton = GetUnitSkeleton(eUnitType);
        if (eSkeleton == EUnitSkeleton::Own)
            AddFromOwnFile(table, eUnitType);
        else
            AddFromStore(table, eUnitType, stores.Get(eSkeleton));
    }
}
