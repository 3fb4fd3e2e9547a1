/*
 * Builds and tears down a pose tree; siblings are handled in loops, so call depth grows with the
 * depth of the skeleton and not with the length of a sibling row.
 */
#include "engine/models/PreComputedFrame.h"

CPreComputedFrame::CPreComputedFrame()
{
    D3DXMatrixIdentity(&m_mMatrix);
}

CPreComputedFrame::~CPreComputedFrame()
{
    // A long sibling row is unlinked one by one rather than through nested destructors.
    std::unique_ptr<CPreComputedFrame> pNext = std::move(m_pNextSibling);
    // The move empties the node's link before the node is deleted, so its destructor finds no
    // siblings.
    while (pNext)
        pNext = std::move(pNext->m_pNextSibling);
}

std::unique_ptr<CPreComputedFrame> CPreComputedFrame::MirrorTree(const CHierarchyFrame* pSkeleton)
{
    std::unique_ptr<CPreComputedFrame> pFirst;
    std::unique_ptr<CPreComputedFrame>* ppLink = &pFirst;
    for (const CHierarchyFrame* pFrame = pSkeleton; pFrame; pFrame = pFrame->GetNextSibling())
    {
        *ppLink = std::make_unique<CPreComputedFrame>();
        (*ppLink)->m_eBodyPart = pFrame->GetBodyPart();
        (*ppLink)->m_pFirstChild = MirrorTree(pFrame->GetFirstChild());
        ppLink = &(*ppLink)->m_pNextSibling;
    }
    return pFirst;
}
