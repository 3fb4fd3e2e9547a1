/*
 * Covers the life of a mesh: construction, deep copying, release, and upkeep of its material
 * arrays, sinker and stencil shadow caster. The mesh owns the CMaterialArray pointers in
 * m_aMaterials, so assignment clones them, and the destructor and assignment both free the old
 * ones through ClearMaterials. The device and frame pointers are shared between copies and are not
 * released here.
 */
#include "engine/models/Mesh.h"

#include <algorithm>

#include "engine/models/MeshSinker.h"
#include "engine/models/MeshStencilShadowCaster.h"
#include "platform/engine/EffectRecords.h"
#include "engine/scene/MaterialArray.h"
#include "engine/scene/TexLoader.h"
#include "system/foundation/files/CryptedFile.h"

#include <cmath>
#include <cstring>

CMesh::CMesh() = default;

CMesh::CMesh(IDirect3DDevice9* pDevice) : m_pDevice(pDevice) {}

// Delegating to the default constructor comes first because operator= releases m_pDecl and deletes
// the current materials, which must already be null and empty.
CMesh::CMesh(const CMesh& other) : CMesh()
{
    *this = other;
}

CMesh::CMesh(const CMesh* pOther) : CMesh()
{
    if (pOther)
        *this = *pOther;
}

CMesh::~CMesh()
{
    ClearMaterials();
    if (m_pDecl)
        m_pDecl->Release();
}

// The copy shares the frame, device and borrowed pointers and owns copies of every material
// array, group, level and bone; the blend value, special-shader flag, sinker and visibility
// start as in a new mesh.
CMesh& CMesh::operator=(const CMesh& other)
{
    // Without this test, self-assignment would delete the material arrays before copying them.
    if (this == &other)
        return *this;
    if (m_pDecl)
        m_pDecl->Release();
    // The source's declaration is not taken over, so each mesh releases only its own;
    // EnsureVertexDeclaration makes one for a mesh that has none.
    m_pDecl = nullptr;
    m_pFrame = other.m_pFrame;
    m_pDevice = other.m_pDevice;
    m_sName = other.m_sName;
    m_sMark = other.m_sMark;
    m_sSpare = other.m_sSpare;
    m_sPath = other.m_sPath;
    ClearMaterials();
    for (const CMaterialArray* pArray : other.m_aMaterials)
        m_aMaterials.Add(new CMaterialArray(*pArray));
    m_aSubsets = other.m_aSubsets;
    m_aLODs = other.m_aLODs;
    m_pBones = other.m_pBones;
    m_iBoneCount = other.m_iBoneCount;
    m_vCenter = other.m_vCenter;
    m_vSize = other.m_vSize;
    m_fRadius = other.m_fRadius;
    m_vAverage = other.m_vAverage;
    m_dwFVF = other.m_dwFVF;
    m_iStride = other.m_iStride;
    m_iVertexKind = other.m_iVertexKind;
    m_iRenderKind = other.m_iRenderKind;
    m_bCroppable = other.m_bCroppable;
    m_bBatchFlag = other.m_bBatchFlag;
    m_bVertexColor = other.m_bVertexColor;
    m_bAlphaBlend = other.m_bAlphaBlend;
    m_bObjectFlag = other.m_bObjectFlag;
    m_bHeaderFlag = other.m_bHeaderFlag;
    m_bCastIndexFlag = other.m_bCastIndexFlag;
    m_iAlphaRefBias = other.m_iAlphaRefBias;
    m_bParallax = other.m_bParallax;
    m_bNonIndexed = other.m_bNonIndexed;
    m_iShadowKind = other.m_iShadowKind;
    m_bShadowMapCaster = other.m_bShadowMapCaster;
    m_bLateRendered = other.m_bLateRendered;
    m_pTransform = other.m_pTransform;
    m_pWave = other.m_pWave;
    m_iCurVariant = other.m_iCurVariant;
    m_iCurSubset = other.m_iCurSubset;
    m_iCurLOD = other.m_iCurLOD;
    std::copy(std::begin(other.m_adwSavedStencil), std::end(other.m_adwSavedStencil), m_adwSavedStencil);
    m_fHighlite = other.m_fHighlite;
    m_fSpecularAtten = other.m_fSpecularAtten;
    return *this;
}

void CMesh::DeleteMaterial(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aMaterials.GetCount())
        return;
    CMaterialArray* pArray = m_aMaterials[nIndex];
    // Emptied first: the array's materials are not deleted with it.
    pArray->m_aMaterials.RemoveAll();
    delete pArray;
    m_aMaterials.RemoveAt(nIndex);
}

// Unlike the index form, this deletes the array with its contents still listed. An array that is
// not in this mesh is left alone and stays with the caller.
void CMesh::DeleteMaterial(CMaterialArray* pArray)
{
    const int nIndex = m_aMaterials.Find(pArray);
    if (nIndex < 0)
        return;
    delete pArray;
    m_aMaterials.RemoveAt(nIndex);
}

void CMesh::ClearMaterials()
{
    for (CMaterialArray* pArray : m_aMaterials)
        delete pArray;
    m_aMaterials.RemoveAll();
}

void CMesh::RefreshTextures()
{
    if (!gpTexLoader)
        return;
    // The slots are taken by reference so that the loader receives the address of the material's
    // own pointer, not of a loop copy.
    for (CMaterialArray* pArray : m_aMaterials)
        for (CMaterial* pMaterial : pArray->m_aMaterials)
            for (IDirect3DTexture9*& pTexture : pMaterial->m_pTextures)
                gpTexLoader->RefreshTexture(&pTexture, false);
}

void CMesh::CreateSinker(bool bSink)
{
    m_pSinker = std::make_unique<CMeshSinker>(this, bSink);
}

// For any other shadow kind nothing changes, the shadow-map flag included. The volume is built
// from the mesh as it stands now, so its geometry has to be in place first; a repeated call
// replaces the caster.
void CMesh::CreateStencilCaster()
{
    if (m_iShadowKind != 1)
        return;
    m_pStencilCaster = std::make_unique<CMeshStencilShadowCaster>(
        m_pDevice, gEffectRecords[EFFECT_RECORD_SHADOW_VOLUME].m_pEffect);
    m_pStencilCaster->BuildVolume(this);
    m_bShadowMapCaster = false;
}

void CMesh::UpdateSinker(int nMilliseconds)
{
    if (m_pSinker)
        m_pSinker->Update(nMilliseconds);
}
