#pragma once
// CHierarchyFrame: one node of a model's frame tree, with its name and its combined transform.
// This holds what the physics descriptions look for: a frame found by name in the tree
// (depth first: the frame, its children's subtrees, then its later siblings' subtrees) and its
// combined matrix.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"

#include <memory>

class CHierarchyFrame
{
public:
    explicit CHierarchyFrame(const CString& sName = "Unnamed Frame") : m_sName(sName)
    {
        D3DXMatrixIdentity(&m_mCombined);
    }
    CHierarchyFrame(const CHierarchyFrame&) = delete;
    CHierarchyFrame& operator=(const CHierarchyFrame&) = delete;

    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }
    const D3DXMATRIX& GetCombined() const { return m_mCombined; }
    void SetCombined(const D3DXMATRIX& m) { m_mCombined = m; }

    // Takes ownership; the child goes after the frame's other children.
    CHierarchyFrame* AddChild(std::unique_ptr<CHierarchyFrame> pChild);
    CHierarchyFrame* GetFirstChild() const { return m_pFirstChild.get(); }
    CHierarchyFrame* GetNextSibling() const { return m_pNextSibling.get(); }

    // The first frame of that name, or null.
    const CHierarchyFrame* FindFrame(const CString& sName) const;

private:
    CString m_sName;
    D3DXMATRIX m_mCombined;
    std::unique_ptr<CHierarchyFrame> m_pFirstChild;
    std::unique_ptr<CHierarchyFrame> m_pNextSibling;
};
