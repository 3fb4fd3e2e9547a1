#pragma once
// CMasterUnitBillboard: a set of billboard sheets that stand in for the far soldiers of one
// material range of a master unit. Until the sheets are drawn, a set covers its range and
// counts the instances it takes in each frame.

#include "platform/d3d9/Math.h"
#include "system/gamedata/UnitTypes.h"

class CMasterUnitBase;

class CMasterUnitBillboard
{
public:
    CMasterUnitBillboard(CMasterUnitBase* pMaster, unsigned long nMaterialStart, unsigned long nMaterialCount,
                         EGYSEGTIPUS eType);

    // The set's start is not above start and its end is not below start + count.
    bool Covers(unsigned long nMaterialStart, unsigned long nMaterialCount) const;
    bool Prepare();
    // Takes the instance when the material lies in the set's range.
    void AddInstance(int nKind, const D3DXMATRIX* pWorld, unsigned long nMaterial, float fBlend, unsigned long nTime,
                     unsigned long nLength, bool bStencilMark);
    void ClearInstances() { m_nInstances = 0; }
    void Draw() { ++m_nDraws; }
    void MarkUsed() { ++m_nUses; }

    unsigned long GetMaterialStart() const { return m_nMaterialStart; }
    unsigned long GetMaterialCount() const { return m_nMaterialCount; }
    int GetInstanceCount() const { return m_nInstances; }
    int GetDrawCount() const { return m_nDraws; }

private:
    CMasterUnitBase* m_pMaster; // not owned
    unsigned long m_nMaterialStart;
    unsigned long m_nMaterialCount;
    EGYSEGTIPUS m_eType;
    int m_nInstances = 0;
    int m_nDraws = 0;
    int m_nUses = 0;
};
