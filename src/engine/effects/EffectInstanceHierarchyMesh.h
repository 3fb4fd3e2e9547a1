#pragma once
// CEffectInstanceHierarchyMesh: an effect instance placed on a body part of a hierarchy mesh,
// with its offset from that part.

#include "engine/effects/EffectInstanceBase.h"
#include "engine/models/HierarchyFrame.h"
#include "platform/d3d9/Math.h"

class CEffectInstanceHierarchyMesh : public CEffectInstanceBase
{
public:
    CEffectInstanceHierarchyMesh(EBodyPart eBodyPart, const D3DXMATRIX& mOffset)
        : CEffectInstanceBase(KIND_HIERARCHY_MESH), m_eBodyPart(eBodyPart), m_mOffset(mOffset)
    {
    }

    EBodyPart GetBodyPart() const { return m_eBodyPart; }
    const D3DXMATRIX& GetOffset() const { return m_mOffset; }

private:
    EBodyPart m_eBodyPart;
    D3DXMATRIX m_mOffset;
};
