#include "engine/models/HierarchyFrame.h"

CHierarchyFrame* CHierarchyFrame::AddChild(std::unique_ptr<CHierarchyFrame> pChild)
{
    std::unique_ptr<CHierarchyFrame>* pSlot = &m_pFirstChild;
    while (*pSlot)
        pSlot = &(*pSlot)->m_pNextSibling;
    *pSlot = std::move(pChild);
    return pSlot->get();
}

const CHierarchyFrame* CHierarchyFrame::FindFrame(const CString& sName) const
{
    // Siblings by a loop, children by recursion: a long sibling row costs no stack.
    for (const CHierarchyFrame* pFrame = this; pFrame; pFrame = pFrame->m_pNextSibling.get())
    {
        if (pFrame->m_sName == sName)
            return pFrame;
        if (pFrame->m_pFirstChild)
            if (const CHierarchyFrame* pFound = pFrame->m_pFirstChild->FindFrame(sName))
                return pFound;
    }
    return nullptr;
}
