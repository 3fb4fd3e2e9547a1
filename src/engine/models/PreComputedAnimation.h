#pragma once
// CPreComputedAnimation: one animation of a shared skeleton baked once: for each key of its
// longest track the pose of the whole skeleton in model space, and for each mesh drawn on the
// skeleton the matrix palettes of that pose. An instance then only picks the key nearest to its
// time and points its descriptors at the baked palettes. Baked descriptors hold the identity as
// their transform; instances are placed by their updater's world transform.

#include "engine/models/HierarchyMeshUpdaterBase.h"
#include "engine/models/PreComputedFrame.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

#include <map>
#include <memory>
#include <vector>

class CHierarchyAnimation;
class CHierarchyFrame;
class CMesh;

struct SPreComputedKey
{
    std::unique_ptr<CPreComputedFrame> m_pRoot;
    unsigned m_uTime = 0;
    // Looked up by mesh only; owned.
    std::map<CMesh*, SMeshUpdateDesc*> m_mapDescs;
};

class CPreComputedAnimation : public CDeviceRestorable
{
public:
    // Bakes the poses; the animation is left at the time of the last key.
    CPreComputedAnimation(CHierarchyFrame* pSkeleton, CHierarchyAnimation* pAnimation);
    CPreComputedAnimation(const CPreComputedAnimation&) = delete;
    CPreComputedAnimation& operator=(const CPreComputedAnimation&) = delete;
    ~CPreComputedAnimation() override;

    // The key to show at the time, which loops on the last key's time; -1 without keys.
    int FrameIndexAt(unsigned uTime) const;
    int GetKeyCount() const { return m_iKeyCount; }
    unsigned GetKeyTime(int i) const;
    // Null outside the keys.
    CPreComputedFrame* GetFrameRoot(int i) const;
    // Null outside the keys or for a mesh not added.
    SMeshUpdateDesc* GetKeyDesc(int i, CMesh* pMesh) const;
    // Bakes the mesh for every key unless it was baked before.
    void AddMesh(CMesh* pMesh);
    int GetMeshCount() const { return m_aMeshes.GetCount(); }

    // The pose node whose skeleton frame has the name (exact), walking the two trees side by
    // side; none when the trees hold no such frame.
    static CPreComputedFrame* FindNodeByName(const CString& sName, CPreComputedFrame* pNode,
                                             const CHierarchyFrame* pFrame);

private:
    void BakeKey(SPreComputedKey& key, CHierarchyAnimation& animation);
    static void FillPose(CPreComputedFrame* pNode, const CHierarchyFrame* pFrame, const D3DXMATRIX& mParent,
                         const CHierarchyAnimation& animation);
    SMeshUpdateDesc* BakeMesh(const CMesh& mesh, const SPreComputedKey& key) const;

    CHierarchyFrame* m_pSkeleton; // borrowed
    std::vector<SPreComputedKey> m_pKeys;
    int m_iKeyCount = 0;
    // Sorted by address without duplicates; only searched.
    AArray<CMesh*> m_aMeshes;
};
