/*
 * Builds a small frame tree, its skin and its animations in code, so that a test can work out the
 * expected matrices by hand. Constructing STwoBoneModel does all the wiring and leaves raw
 * pointers to the parts a test looks at. MakeAnimation names its tracks the way Add names frames,
 * with one string as both name and animation frame name.
 */
#pragma once
// A small skinned model for the updater tests: Root -> spine -> head -> Tip, and a hand on the
// spine that is no bone. The mesh skins spine and head in group 0, has a group of no bones, and
// a group whose second bone index lies past the bone count.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/Mesh.h"

#include <gtest/gtest.h>

#include <memory>

inline D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

inline D3DXMATRIX Scaling(float f)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, f, f, f);
    return m;
}

// D3DX treats points as row vectors, so a takes effect first and b second.
inline D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &a, &b);
    return m;
}

inline D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Stops at the first entry, row by row, that differs by more than 1e-4 in absolute terms, so a
// failure names that entry alone.
inline ::testing::AssertionResult MatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a.m[r][c] - b.m[r][c]) > 1e-4f)
                return ::testing::AssertionFailure()
                       << "entry " << r << "," << c << ": " << a.m[r][c] << " vs " << b.m[r][c];
    return ::testing::AssertionSuccess();
}

struct STwoBoneModel
{
    std::unique_ptr<CHierarchyMesh> pModel = std::make_unique<CHierarchyMesh>();
    CHierarchyFrame* pRoot = nullptr;
    CHierarchyFrame* pSpine = nullptr;
    CHierarchyFrame* pHead = nullptr;
    CHierarchyFrame* pTip = nullptr;
    CHierarchyFrame* pHand = nullptr;
    CMesh* pMesh = nullptr;

    static CHierarchyFrame* Add(CHierarchyMesh& model, CHierarchyFrame* pParent, const char* pszName,
                                const D3DXMATRIX& mLocal)
    {
        auto pFrame = std::make_unique<CHierarchyFrame>(&model);
        pFrame->SetName(pszName);
        pFrame->SetAnimationFrameName(pszName);
        pFrame->DetermineBodyPart();
        pFrame->m_mLocal = mLocal;
        return pParent->AddChild(std::move(pFrame));
    }

    STwoBoneModel()
    {
        // The root has no parent and so bypasses Add; it gets no animation frame name and no
        // DetermineBodyPart call.
        auto* pTree = new CHierarchyFrame(pModel.get());
        pTree->SetName("Root");
        pTree->m_mLocal = Translation(1.0f, 0.0f, 0.0f);
        // Scaling comes first, so the offset of 2 stays unscaled, while everything below the spine
        // is doubled. With each local matrix multiplied before its parent's, head's origin goes
        // from (0,0,3) to (0,0,6), then (0,2,6), and ends at (1,2,6) under the root.
        pSpine = Add(*pModel, pTree, "Model::spine", Product(Scaling(2.0f), Translation(0.0f, 2.0f, 0.0f)));
        pHead = Add(*pModel, pSpine, "Model::head", Translation(0.0f, 0.0f, 3.0f));
        pTip = Add(*pModel, pHead, "Tip", Translation(0.0f, 0.0f, 1.0f));
        pHand = Add(*pModel, pSpine, "Model::RightHand", Translation(1.0f, 1.0f, 0.0f));
        auto pSkin = std::make_unique<CMesh>();
        pSkin->m_sName = "Skin";
        for (const char* pszBone : {"Model::spine", "Model::head"})
        {
            SMeshBone bone;
            bone.m_sName = pszBone;
            pSkin->m_pBones.push_back(bone);
        }
        // These offsets do not cancel the frames' own transforms, so skinning visibly moves
        // vertices. With the offset applied first, a vertex at the origin lands at (1,-2,0)
        // through the spine and at (1,2,-4) through the head.
        pSkin->m_pBones[0].m_mOffset = Translation(0.0f, -2.0f, 0.0f);
        pSkin->m_pBones[1].m_mOffset = Translation(0.0f, 0.0f, -5.0f);
        // Set by hand, so it must follow the number of bones pushed above.
        pSkin->m_iBoneCount = 2;
        SMeshSubsetInfo both(4, 2);
        both.m_piBoneIndex = {0, 1};
        SMeshSubsetInfo none(4, 0);
        SMeshSubsetInfo beyond(4, 2);
        beyond.m_piBoneIndex = {1, 7};
        pSkin->AddSubset(both);
        pSkin->AddSubset(none);
        pSkin->AddSubset(beyond);
        // Taken before the move, after which pSkin can no longer supply it.
        pMesh = pSkin.get();
        pTree->AddMesh(std::move(pSkin));
        pModel->SetRoot(pTree);
        pRoot = pModel->GetRoot();
    }
};

// An animation with one track per frame name, each with the keys' times and matrices.
struct STrackSpec
{
    const char* pszFrame;
    std::vector<std::pair<DWORD, D3DXMATRIX>> aKeys;
};

inline std::unique_ptr<CHierarchyAnimation> MakeAnimation(const char* pszName,
                                                          const std::vector<STrackSpec>& aTracks)
{
    auto pAnimation = std::make_unique<CHierarchyAnimation>();
    pAnimation->SetName(pszName);
    for (const STrackSpec& spec : aTracks)
    {
        auto pTrack = std::make_unique<CHierarchyFrame>();
        pTrack->SetName(spec.pszFrame);
        pTrack->SetAnimationFrameName(spec.pszFrame);
        for (const auto& [dwTime, m] : spec.aKeys)
            pTrack->AddKey(dwTime, m);
        // Must follow the AddKey calls and precede the move that gives the track away.
        pTrack->UpdateLastKeyTime();
        pAnimation->AddTrack(std::move(pTrack));
    }
    pAnimation->ComputeLength();
    return pAnimation;
}
