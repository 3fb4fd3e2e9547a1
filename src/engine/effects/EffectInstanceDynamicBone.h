#pragma once
// CEffectInstanceDynamicBone: an effect instance that follows a bone of one soldier. Nothing is
// drawn yet: it keeps what it was given, so that the render units' use of it can be followed.

#include "engine/effects/EffectInstanceBase.h"
#include "engine/models/HierarchyFrame.h"
#include "platform/d3d9/Math.h"

class C_RenderUnit;
class CEffectBase;
class CUnit;

class CEffectInstanceDynamicBone : public CEffectInstanceBase
{
public:
    static constexpr int KIND_DYNAMIC_BONE = 6;

    explicit CEffectInstanceDynamicBone(CEffectBase* pEffect) : CEffectInstanceBase(KIND_DYNAMIC_BONE), m_pEffect(pEffect)
    {
        D3DXMatrixIdentity(&m_mOffset);
    }

    void SetOffset(const D3DXMATRIX* pOffset) { m_mOffset = *pOffset; }
    void SetOwnerUnit(CUnit* pUnit) { m_pOwnerUnit = pUnit; }
    void SetBone(EBodyPart eBone) { m_eBone = eBone; }
    void AttachRenderUnit(C_RenderUnit* pRenderUnit) { m_pRenderUnit = pRenderUnit; }

    CEffectBase* GetEffect() const { return m_pEffect; }
    const D3DXMATRIX& GetOffset() const { return m_mOffset; }
    CUnit* GetOwnerUnit() const { return m_pOwnerUnit; }
    EBodyPart GetBone() const { return m_eBone; }
    C_RenderUnit* GetRenderUnit() const { return m_pRenderUnit; }

private:
    CEffectBase* m_pEffect; // not owned
    D3DXMATRIX m_mOffset;
    CUnit* m_pOwnerUnit = nullptr;
    EBodyPart m_eBone = BODYPART_LAST;
    C_RenderUnit* m_pRenderUnit = nullptr;
};
