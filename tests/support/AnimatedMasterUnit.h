#pragma once
// A master unit on an empty model ("Double.KMF") whose animation table a test fills: one
// animation of each given type, 1000 ticks long plus the given ticks per animation type.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/MasterUnitBase.h"

#include <array>
#include <memory>
#include <vector>

class CAnimatedMasterUnit : public CMasterUnitBase
{
public:
    explicit CAnimatedMasterUnit(const std::vector<ANIMTYPE>& aTypes, int nTicksPerType = 100)
        : CMasterUnitBase(nullptr, 3)
    {
        m_pMesh = &m_model;
        m_sFileName = "Double.KMF";
        for (ANIMTYPE eType : aTypes)
        {
            m_aAnimations.push_back(std::make_unique<CHierarchyAnimation>());
            m_aAnimations.back()->SetLength(1000 + nTicksPerType * eType);
            m_aTable[static_cast<size_t>(eType)].Add(m_aAnimations.back().get());
        }
    }
    ~CAnimatedMasterUnit() override { m_pMesh = nullptr; }
    CAnimatedMasterUnit(const CAnimatedMasterUnit&) = delete;
    CAnimatedMasterUnit& operator=(const CAnimatedMasterUnit&) = delete;
    CHierarchyAnimationHolder* GetAnimTable() override { return m_aTable.data(); }
    const CHierarchyAnimationHolder* GetAnimTable() const override { return m_aTable.data(); }

private:
    CHierarchyMesh m_model;
    std::vector<std::unique_ptr<CHierarchyAnimation>> m_aAnimations;
    std::array<CHierarchyAnimationHolder, ANIM_TYPE_COUNT> m_aTable;
};
