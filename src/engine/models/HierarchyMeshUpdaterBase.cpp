/*
 * Holds the per-instance state that the updaters share and manages the memory of the skinning
 * descriptors. A descriptor is created from a mesh's groups, filled by the derived updater and
 * released through FreeDescriptors. Overrides, body-part slots and draw settings are range-checked
 * on entry, so bad values leave the earlier state in place.
 */
#include "engine/models/HierarchyMeshUpdaterBase.h"

#include "engine/models/Mesh.h"

#include <cstdlib>

namespace
{
// Palettes go to the matrix routines, which want 16-byte alignment.
constexpr std::size_t PALETTE_ALIGNMENT = 16;

D3DXMATRIX* NewPalette(int nBones)
{
    // aligned_alloc wants a size that is a multiple of the alignment; a matrix is 64 bytes, so 3
    // bones take 192, which 16 divides.
    void* pBytes =
        std::aligned_alloc(PALETTE_ALIGNMENT, sizeof(D3DXMATRIX) * static_cast<std::size_t>(nBones));
    if (!pBytes)
        return nullptr;
    auto* pPalette = static_cast<D3DXMATRIX*>(pBytes);
    for (int k = 0; k < nBones; ++k)
        D3DXMatrixIdentity(&pPalette[k]);
    return pPalette;
}
} // namespace

SMeshUpdateDesc* CreateMeshUpdateDesc(const CMesh& mesh)
{
    auto* pDesc = new SMeshUpdateDesc;
    D3DXMatrixIdentity(&pDesc->m_mTransform);
    pDesc->m_iGroupCount = static_cast<int>(mesh.m_aSubsets.size());
    if (pDesc->m_iGroupCount == 0)
        return pDesc;
    pDesc->m_ppPalettes = new D3DXMATRIX*[static_cast<std::size_t>(pDesc->m_iGroupCount)];
    for (int g = 0; g < pDesc->m_iGroupCount; ++g)
    {
        const int nBones = mesh.m_aSubsets[static_cast<std::size_t>(g)].m_iBoneCount;
        // A null palette, from a group without bones or a failed allocation, is one the palette
        // loops must test for.
        pDesc->m_ppPalettes[g] = nBones > 0 ? NewPalette(nBones) : nullptr;
    }
    return pDesc;
}

void DeleteMeshUpdateDesc(SMeshUpdateDesc* pDesc)
{
    if (!pDesc)
        return;
    // Palettes come from aligned_alloc and go back through free, while the pointer table and the
    // descriptor come from new and need delete.
    for (int g = 0; g < pDesc->m_iGroupCount; ++g)
        std::free(pDesc->m_ppPalettes[g]);
    delete[] pDesc->m_ppPalettes;
    delete pDesc;
}

CHierarchyMeshUpdaterBase::CHierarchyMeshUpdaterBase()
{
    for (D3DXMATRIX& m : m_amBodyPart)
        D3DXMatrixIdentity(&m);
    D3DXMatrixIdentity(&m_mWorld);
}

CHierarchyMeshUpdaterBase::~CHierarchyMeshUpdaterBase()
{
    FreeDescriptors();
}

void CHierarchyMeshUpdaterBase::FreeDescriptors()
{
    for (SMeshUpdateDesc* pDesc : m_aDescs)
        DeleteMeshUpdateDesc(pDesc);
    // Emptying the list leaves no dangling pointers, so a rebuild and the destructor can both call
    // this.
    m_aDescs.RemoveAll();
}

void CHierarchyMeshUpdaterBase::SetColor(const float* pColor)
{
    if (!pColor)
        return;
    for (int i = 0; i < 4; ++i)
        m_vColor[i] = pColor[i];
}

void CHierarchyMeshUpdaterBase::SetTransition(float f)
{
    // 1.5 leaves the old value rather than being clamped to 1, and NaN fails both comparisons and
    // is ignored too.
    if (f >= 0.0f && f <= 1.0f)
        m_fTransition = f;
}

void CHierarchyMeshUpdaterBase::SetOpacity(float f)
{
    if (f >= 0.0f && f <= 1.0f)
        m_fOpacity = f;
}

const D3DXMATRIX& CHierarchyMeshUpdaterBase::GetFrameMatrix(EBodyPart ePart) const
{
    // Parts outside the slots read the unwritten "Unknown" slot, which stays identity.
    if (ePart < 0 || ePart >= BODY_PART_SLOTS)
        return m_amBodyPart[BODYPART_UNKNOWN];
    return m_amBodyPart[ePart];
}

void CHierarchyMeshUpdaterBase::WriteBodyPart(EBodyPart ePart, const D3DXMATRIX& m)
{
    if (ePart >= 0 && ePart < BODYPART_UNKNOWN)
        m_amBodyPart[ePart] = m;
}

void CHierarchyMeshUpdaterBase::SetOverrideMatrix(int iFrame, const D3DXMATRIX* pMatrix)
{
    if (iFrame < 0 || !pMatrix)
        return;
    m_mapOverride[iFrame] = pMatrix;
}

const D3DXMATRIX* CHierarchyMeshUpdaterBase::FindOverride(int iFrame) const
{
    // Overrides may be stored before the ragdoll is switched on, but they take effect only while
    // it is on.
    if (!m_bRagdoll)
        return nullptr;
    const auto it = m_mapOverride.find(iFrame);
    return it == m_mapOverride.end() ? nullptr : it->second;
}

void CHierarchyMeshUpdaterBase::SetRagdoll(bool bOn)
{
    m_bRagdoll = bOn;
    if (!bOn)
        m_mapOverride.clear();
}
