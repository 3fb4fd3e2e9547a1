#pragma once
// CPreComputedFrame: one node of a baked pose. The nodes mirror a skeleton's frame tree, children
// in the same order, and hold each frame's combined transform in model space for one key.

#include "engine/models/HierarchyFrame.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"

#include <memory>

class CPreComputedFrame : public CDeviceRestorable
{
public:
    CPreComputedFrame();
    CPreComputedFrame(const CPreComputedFrame&) = delete;
    CPreComputedFrame& operator=(const CPreComputedFrame&) = delete;
    // Deletes the children, each its own.
    ~CPreComputedFrame() override;

    // A node for every frame of the skeleton's subtree (the frame, its children, its later
    // siblings), each with the frame's body part.
    static std::unique_ptr<CPreComputedFrame> MirrorTree(const CHierarchyFrame* pSkeleton);

    CPreComputedFrame* GetFirstChild() const { return m_pFirstChild.get(); }
    CPreComputedFrame* GetNextSibling() const { return m_pNextSibling.get(); }
    EBodyPart GetBodyPart() const { return m_eBodyPart; }

    D3DXMATRIX m_mMatrix;

private:
    EBodyPart m_eBodyPart = BODYPART_LAST;
    std::unique_ptr<CPreComputedFrame> m_pFirstChild;
    std::unique_ptr<CPreComputedFrame> m_pNextSibling;
};
