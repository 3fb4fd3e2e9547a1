#pragma once
// CSkeletonStore: one shared skeleton loaded once from a model container with every animation
// made for it: its frame tree, its physics description (for ragdolls), the animations by type,
// the built-in table of the animation names each unit type uses, the resulting lists per unit
// type and animation type (an animation's place in such a list is its variant), and every
// animation baked into poses. The game keeps three process-wide stores: the man's, the woman's
// and the horse's. A store draws nothing, so it loads the same with or without a window.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/gamedata/UnitTypes.h"

class CHierarchyAnimation;
class CHierarchyFrame;
class CKMFDataIO;
class CPhysicsObjectBase;
class CPreComputedAnimation;

// The display names of the animation types, 0 to 46 ("Last").
extern const CString gsAnimTypeNames[ANIM_TYPE_COUNT + 1];

class CSkeletonStore : public CDeviceRestorable
{
public:
    // The folder and the files of the three stores.
    static constexpr const char* STORE_FOLDER = ".\\Models\\MainSkeleton\\";
    static constexpr const char* MAN_FILE = "MainSkeleton.KMF";
    static constexpr const char* WOMAN_FILE = "MainSkeletonWoman.KMF";
    static constexpr const char* HORSE_FILE = "MainSkeletonHorse.KMF";

    CSkeletonStore();
    CSkeletonStore(const CSkeletonStore&) = delete;
    CSkeletonStore& operator=(const CSkeletonStore&) = delete;
    // Deletes the frame tree, the physics description, the animations and the baked ones.
    ~CSkeletonStore() override;

    // Reads the store from folder + file; once, right after construction. A file that cannot be
    // read leaves the store without skeleton and animations (a cut file: what was complete).
    void Load(const CString& sFolder, const CString& sFile);
    // Process-wide; read by the next Load.
    static void SetMirrorSkeletons(bool bMirror);
    static bool GetMirrorSkeletons();

    CHierarchyFrame* GetSkeletonRoot() const { return m_pRoot; }
    bool IsMirrored() const { return m_bMirrored; }
    CPhysicsObjectBase* GetPhysicsObject() const { return m_pPhysics; }

    // The animations of a unit type under a type; 0 and null where there are none.
    int GetAnimCount(EGYSEGTIPUS eUnitType, ANIMTYPE eType) const;
    CHierarchyAnimation* GetAnim(EGYSEGTIPUS eUnitType, ANIMTYPE eType, int iIndex) const;
    // Every animation of the file stored under the type, in file order; none for none.
    const AArray<CHierarchyAnimation*>* GetAnimsOfType(ANIMTYPE eType) const;
    // The animations a unit type uses, in the order of its names; none for none.
    const AArray<CHierarchyAnimation*>* GetAnimsOfUnitType(EGYSEGTIPUS eUnitType) const;

    // The name table: a name goes once to a unit type's list.
    void AddAnimName(EGYSEGTIPUS eUnitType, const CString& sName);
    // The built-in table, every unit type's names in their order.
    void BuildAnimNameTable();
    const AMap<EGYSEGTIPUS, AArray<CString>>& GetAnimNameTable() const { return m_mapAnimNames; }

    void MapNamesToAnimations();
    void BuildUnitTypeAnims();
    void BuildPrecomputed();

    int GetPrecomputedCount() const { return m_mapPrecomputed.GetCount(); }
    // By position in address order, for callers to whom the order does not matter; an index
    // outside the count throws as the map's access by position does.
    CPreComputedAnimation* GetPrecomputed(int iIndex) const;
    // None for an animation that is not the store's.
    CPreComputedAnimation* FindPrecomputed(CHierarchyAnimation* pAnimation) const;

private:
    void TakeAnimations(CKMFDataIO& reader);
    void DeleteBaked();

    CHierarchyFrame* m_pRoot = nullptr; // owned
    bool m_bMirrored = false;
    AMap<ANIMTYPE, AArray<CHierarchyAnimation*>> m_mapAnimsByType; // owns the animations
    AMap<EGYSEGTIPUS, AArray<CHierarchyAnimation*>> m_mapAnimsByUnit;
    AMap<EGYSEGTIPUS, AArray<CString>> m_mapAnimNames;
    AMap<EGYSEGTIPUS, AMap<ANIMTYPE, AArray<CHierarchyAnimation*>>> m_mapUnitTypeAnims;
    // Owned; looked up only, or read by position where the order does not matter.
    AMap<CHierarchyAnimation*, CPreComputedAnimation*> m_mapPrecomputed;
    CPhysicsObjectBase* m_pPhysics = nullptr; // owned
};

// The three process-wide stores the game shell makes; null until then. The man's is the default
// store of commonized master units.
extern CSkeletonStore* gpSkeletonStoreMan;
extern CSkeletonStore* gpSkeletonStoreWoman;
extern CSkeletonStore* gpSkeletonStoreHorse;

// The process-wide store of a kind (0 the man's, 1 the woman's, 2 the horse's): made and loaded
// from the store folder unless it exists, with the mirror option the game's setting gives (off);
// deleted. Other kinds do nothing.
void CreateProcessSkeletonStore(int nKind);
void DeleteProcessSkeletonStore(int nKind);
