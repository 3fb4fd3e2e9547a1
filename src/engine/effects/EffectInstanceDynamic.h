#pragma once
// CEffectInstanceDynamic: one instance of an effect template, or of one of the manager's
// built-in effects, in the scene, made by the effect manager. Nothing is drawn yet; it keeps how
// it was made and where it stands.

#include "platform/d3d9/Math.h"

class CEffectTemplate;

class CEffectInstanceDynamic
{
public:
    CEffectInstanceDynamic(const CEffectTemplate* pTemplate, int nKind, int nEmitter, int nLife)
        : m_pTemplate(pTemplate), m_nKind(nKind), m_nEmitter(nEmitter), m_nLife(nLife)
    {
        D3DXMatrixIdentity(&m_mWorld);
    }
    CEffectInstanceDynamic(int nBuiltInEffect, int nKind, int nEmitter, int nLife)
        : CEffectInstanceDynamic(static_cast<const CEffectTemplate*>(nullptr), nKind, nEmitter, nLife)
    {
        m_nBuiltInEffect = nBuiltInEffect;
    }

    void SetWorldMatrix(const D3DXMATRIX& mWorld) { m_mWorld = mWorld; }
    const D3DXMATRIX& GetWorldMatrix() const { return m_mWorld; }
    const CEffectTemplate* GetTemplate() const { return m_pTemplate; }
    int GetKind() const { return m_nKind; }
    int GetEmitter() const { return m_nEmitter; }
    int GetLife() const { return m_nLife; }
    // -1 for an instance of a template.
    int GetBuiltInEffect() const { return m_nBuiltInEffect; }

private:
    const CEffectTemplate* m_pTemplate;
    int m_nKind;
    int m_nEmitter;
    int m_nLife;
    int m_nBuiltInEffect = -1;
    D3DXMATRIX m_mWorld;
};
