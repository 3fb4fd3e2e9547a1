#include "engine/models/MasterUnitBillboard.h"

#include "engine/models/MasterUnitBase.h"

CMasterUnitBillboard::CMasterUnitBillboard(CMasterUnitBase* pMaster, unsigned long nMaterialStart,
                                           unsigned long nMaterialCount, EGYSEGTIPUS eType)
    : m_pMaster(pMaster), m_nMaterialStart(nMaterialStart), m_nMaterialCount(nMaterialCount), m_eType(eType)
{
}

bool CMasterUnitBillboard::Covers(unsigned long nMaterialStart, unsigned long nMaterialCount) const
{
    return m_nMaterialStart <= nMaterialStart && m_nMaterialStart + m_nMaterialCount >= nMaterialStart + nMaterialCount;
}

bool CMasterUnitBillboard::Prepare()
{
    // Sheets are pictures of the model: without one there is nothing to show.
    return m_pMaster && m_pMaster->GetMesh();
}

void CMasterUnitBillboard::AddInstance(int, const D3DXMATRIX*, unsigned long nMaterial, float, unsigned long,
                                       unsigned long, bool)
{
    if (nMaterial >= m_nMaterialStart && nMaterial - m_nMaterialStart < m_nMaterialCount)
        ++m_nInstances;
}
