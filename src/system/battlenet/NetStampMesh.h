#pragma once
// CNetStampMesh: a plain triangle mesh with casts, standing in for the placed map object where
// the net's object stamp needs one and the scene has none: a list of positions, a list of
// 16-bit indexes and the casts' matrices and scales. Its box is the positions' bounding box.

#include "system/battlenet/NetStampObject.h"

#include <vector>

class CNetStampMesh : public INetStampObject
{
public:
    void AddVertex(const VECTOR& vPosition) { m_aVertices.push_back(vPosition); }
    void AddTriangle(WORD a, WORD b, WORD c);
    void AddCast(const D3DXMATRIX& mWorld, const VECTOR& vScale);
    bool IsLocked() const { return m_bLocked; }

    bool GetStampBox(VECTOR& vCentre, VECTOR& vSize) const override;
    bool LockStampTriangles(SNetStampTriangles& triangles) override;
    void UnlockStampTriangles() override { m_bLocked = false; }
    int GetStampCastCount() const override { return static_cast<int>(m_aCasts.size()); }
    bool GetStampCast(int i, D3DXMATRIX& mWorld, VECTOR& vScale) const override;

private:
    struct SCast
    {
        D3DXMATRIX m_mWorld;
        VECTOR m_vScale;
    };
    std::vector<VECTOR> m_aVertices;
    std::vector<WORD> m_aIndices;
    std::vector<SCast> m_aCasts;
    bool m_bLocked = false;
};
