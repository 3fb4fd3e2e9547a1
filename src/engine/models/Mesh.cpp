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
    if (m_pVertexBuffer)
        m_pVertexBuffer->Release();
}

// The copy shares the frame, device and borrowed pointers and owns copies of every material
// array, group, level and bone; the blend value, special-shader flag, sinker and visibility
// start as in a new mesh.
CMesh& CMesh::operator=(const CMesh& other)
{
    if (this == &other)
        return *this;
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
    CopyStandInFields(other);
    return *this;
}

void CMesh::CopyStandInFields(const CMesh& other)
{
    m_nKind = other.m_nKind;
    m_dwFlags = other.m_dwFlags;
    m_nBaseAlphaRef = other.m_nBaseAlphaRef;
    m_bOwnTransform = other.m_bOwnTransform;
    m_mOwnTransform = other.m_mOwnTransform;
    m_vBoxCentre = other.m_vBoxCentre;
    m_vBoxSize = other.m_vBoxSize;
    m_fBound = other.m_fBound;
    m_aSubsetLate = other.m_aSubsetLate;
    m_fStoredHeight = other.m_fStoredHeight;
    m_nShaderType = other.m_nShaderType;
    if (!other.m_aVertices.empty())
        SetVertices(other.m_aVertices);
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
    for (CMaterialArray* pArray : m_aMaterials)
        for (CMaterial* pMaterial : pArray->m_aMaterials)
            for (IDirect3DTexture9*& pTexture : pMaterial->m_pTextures)
                gpTexLoader->RefreshTexture(&pTexture, false);
}

void CMesh::CreateSinker(bool bSink)
{
    m_pSinker = std::make_unique<CMeshSinker>(this, bSink);
}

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

void CMesh::SetOwnTransform(const D3DXMATRIX* pTransform)
{
    m_bOwnTransform = pTransform != nullptr;
    if (pTransform)
        m_mOwnTransform = *pTransform;
}

void CMesh::SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize)
{
    m_vBoxCentre = vCentre;
    m_vBoxSize = vSize;
    m_fBound = 0.5f * std::sqrt(vSize.x * vSize.x + vSize.y * vSize.y + vSize.z * vSize.z);
}

void CMesh::SetVertices(const std::vector<D3DXVECTOR3>& aVertices)
{
    if (m_pVertexBuffer)
    {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    m_aVertices = aVertices;
    m_nVertices = static_cast<UINT>(aVertices.size());
    if (aVertices.empty())
        return;
    const UINT nBytes = m_nVertices * sizeof(D3DXVECTOR3);
    m_pVertexBuffer = new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{0, D3DFVF_XYZ, D3DPOOL_MANAGED, nBytes});
    void* pData = nullptr;
    if (m_pVertexBuffer->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, aVertices.data(), nBytes);
        m_pVertexBuffer->Unlock();
    }
}

UINT CMesh::DrawSubset(IDirect3DDevice9* pDevice, int nSubset, const D3DXMATRIX* pWorld, DWORD nAlphaRef,
                       UINT nInstances)
{
    if (!pDevice)
        return 0;
    if (pWorld)
        pDevice->SetTransform(D3DTS_WORLD, pWorld);
    pDevice->SetRenderState(D3DRS_ALPHAREF, nAlphaRef);
    pDevice->SetInstanceCount(nInstances);
    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_nVertices, 0, GetFaceCount());
    pDevice->SetInstanceCount(1);
    return GetFaceCount() * (nInstances == 0 ? 1 : nInstances);
}

bool CMesh::Open(CCryptedFile& file)
{
    DWORD nKind = 0, nSubsets = 0, nVertices = 0, dwLateBits = 0;
    file.ReadDWord(nKind);
    file.ReadDWord(m_dwFlags);
    file.ReadDWord(m_nBaseAlphaRef);
    bool bOwn = false;
    file.ReadBool(bOwn);
    D3DXMATRIX mOwn;
    if (bOwn)
        file.ReadMatrix(mOwn);
    SetOwnTransform(bOwn ? &mOwn : nullptr);
    D3DXVECTOR3 vCentre, vSize;
    file.ReadVector(vCentre);
    file.ReadVector(vSize);
    SetBox(vCentre, vSize);
    file.ReadDWord(nSubsets);
    file.ReadDWord(dwLateBits);
    file.ReadDWord(nVertices);
    if (nKind > 5 || nSubsets == 0 || nSubsets > 32 ||
        static_cast<std::uint64_t>(nVertices) * sizeof(D3DXVECTOR3) > file.GetSize() - file.GetPosition())
        return false;
    m_nKind = static_cast<int>(nKind);
    m_aSubsetLate.assign(nSubsets, false);
    for (DWORD i = 0; i < nSubsets; ++i)
        m_aSubsetLate[i] = (dwLateBits >> i) & 1;
    std::vector<D3DXVECTOR3> aVertices(nVertices);
    for (D3DXVECTOR3& v : aVertices)
        file.ReadVector(v);
    SetVertices(aVertices);
    return true;
}

void CMesh::Save(CCryptedFile& file) const
{
    file.WriteDWord(static_cast<DWORD>(m_nKind));
    file.WriteDWord(m_dwFlags);
    file.WriteDWord(m_nBaseAlphaRef);
    file.WriteBool(m_bOwnTransform);
    if (m_bOwnTransform)
        file.WriteMatrix(m_mOwnTransform);
    file.WriteVector(m_vBoxCentre);
    file.WriteVector(m_vBoxSize);
    DWORD dwLateBits = 0;
    for (size_t i = 0; i < m_aSubsetLate.size(); ++i)
        if (m_aSubsetLate[i])
            dwLateBits |= 1u << i;
    file.WriteDWord(static_cast<DWORD>(m_aSubsetLate.size()));
    file.WriteDWord(dwLateBits);
    file.WriteDWord(m_nVertices);
    for (const D3DXVECTOR3& v : m_aVertices)
        file.WriteVector(v);
}

CMesh* CMesh::Clone() const
{
    auto* pCopy = new CMesh();
    pCopy->CopyStandInFields(*this);
    return pCopy;
}

void CMesh::Transform(const D3DXMATRIX& m)
{
    std::vector<D3DXVECTOR3> aVertices = m_aVertices;
    for (D3DXVECTOR3& v : aVertices)
    {
        D3DXVECTOR3 w;
        D3DXVec3TransformCoord(&w, &v, &m);
        v = w;
    }
    D3DXVECTOR3 vCentre;
    D3DXVec3TransformCoord(&vCentre, &m_vBoxCentre, &m);
    D3DXVECTOR3 vMin(1e30f, 1e30f, 1e30f);
    D3DXVECTOR3 vMax(-1e30f, -1e30f, -1e30f);
    for (int k = 0; k < 8; ++k)
    {
        const D3DXVECTOR3 p(m_vBoxCentre.x + ((k & 1) ? 0.5f : -0.5f) * m_vBoxSize.x,
                            m_vBoxCentre.y + ((k & 2) ? 0.5f : -0.5f) * m_vBoxSize.y,
                            m_vBoxCentre.z + ((k & 4) ? 0.5f : -0.5f) * m_vBoxSize.z);
        D3DXVECTOR3 w;
        D3DXVec3TransformCoord(&w, &p, &m);
        vMin = D3DXVECTOR3(std::min(vMin.x, w.x), std::min(vMin.y, w.y), std::min(vMin.z, w.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, w.x), std::max(vMax.y, w.y), std::max(vMax.z, w.z));
    }
    SetBox((vMin + vMax) * 0.5f, vMax - vMin);
    if (!aVertices.empty())
        SetVertices(aVertices);
}

void CMesh::TakeFirstStage(CMesh& other)
{
    std::swap(m_aVertices, other.m_aVertices);
    std::swap(m_nVertices, other.m_nVertices);
    std::swap(m_pVertexBuffer, other.m_pVertexBuffer);
}

namespace
{
constexpr float FARTHEST_HIT = 1000000.0f;
}

bool CMesh::Intersect(const CHierarchyMeshUpdater*, int, const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection,
                      bool, D3DXVECTOR3* pHit) const
{
    bool bHit = false;
    for (size_t i = 0; i + 2 < m_aVertices.size(); i += 3)
    {
        D3DXVECTOR3 p[3] = {m_aVertices[i], m_aVertices[i + 1], m_aVertices[i + 2]};
        if (m_bOwnTransform)
            for (D3DXVECTOR3& v : p)
                D3DXVec3TransformCoord(&v, &v, &m_mOwnTransform);
        float u = 0.0f;
        float v = 0.0f;
        float d = 0.0f;
        if (!D3DXIntersectTri(&p[0], &p[1], &p[2], &vOrigin, &vDirection, &u, &v, &d))
            continue;
        bHit = true;
        if (pHit)
            *pHit = p[0] * (1.0f - u - v) + p[1] * u + p[2] * v;
    }
    return bHit;
}

bool CMesh::IntersectPrecise(const CHierarchyMeshUpdater*, int, const D3DXVECTOR3& vOrigin,
                             const D3DXVECTOR3& vDirection, bool, D3DXVECTOR3* pHit, DWORD* pSubset) const
{
    float fBest = FARTHEST_HIT;
    bool bHit = false;
    for (size_t i = 0; i + 2 < m_aVertices.size(); i += 3)
    {
        D3DXVECTOR3 p[3] = {m_aVertices[i], m_aVertices[i + 1], m_aVertices[i + 2]};
        if (m_bOwnTransform)
            for (D3DXVECTOR3& v : p)
                D3DXVec3TransformCoord(&v, &v, &m_mOwnTransform);
        float u = 0.0f;
        float v = 0.0f;
        float d = 0.0f;
        if (!D3DXIntersectTri(&p[0], &p[1], &p[2], &vOrigin, &vDirection, &u, &v, &d) || !(d < fBest))
            continue;
        fBest = d;
        bHit = true;
        if (pHit)
            *pHit = p[0] * (1.0f - u - v) + p[1] * u + p[2] * v;
        if (pSubset)
            *pSubset = 0;
    }
    return bHit;
}
