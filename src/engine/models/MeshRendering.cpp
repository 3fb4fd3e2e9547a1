// The mesh's drawing bracket: the effect record of its render kind, the stencil, alpha and
// stream state of the pass, each subset's material set-up and draw, and what it restores at the
// end; the instanced declarations, the draw statistics and the editor's subset highlight.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/Mesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/MaterialArray.h"
#include "engine/terrain/Terrain.h"
#include "platform/d3d9/Effect.h"
#include "platform/engine/D3DWatch.h"
#include "platform/engine/EffectRecords.h"
#include "platform/engine/Engine.h"
#include "system/foundation/ShellServices.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

// DrawSubset adds one to the first count for a subset it tags with 4 and one to the second for a
// subset it tags with 8. The counts run on across meshes until their reset is called.
int g_nSubsetsTagged4 = 0;
int g_nSubsetsTagged8 = 0;

void ResetSubsetsTagged4()
{
    g_nSubsetsTagged4 = 0;
}

void ResetSubsetsTagged8()
{
    g_nSubsetsTagged8 = 0;
}

int GetSubsetsTagged4()
{
    return g_nSubsetsTagged4;
}

int GetSubsetsTagged8()
{
    return g_nSubsetsTagged8;
}

// With the instance count at 0, BeginRender finds nothing to draw until the buffer has been filled
// again.
void SMeshInstancingInfo::OnLostDevice()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pBuffer);
    m_nCapacity = 0;
    m_nInstances = 0;
}

namespace
{
// The effect record of each render kind 0 to 5; other kinds take record 0.
constexpr int RENDER_KIND_RECORDS[] = {0, 2, 2, 4, 3, 1};
constexpr int RENDER_KIND_COUNT = static_cast<int>(std::size(RENDER_KIND_RECORDS));

// The engine's deferred pass that tags subsets in the stencil.
constexpr int TAGGING_PASS = 8;
constexpr int WEATHER_DEPENDENT_SHADER = 29;
// Three corners of POSITION_BYTES each, 3 * 12.
constexpr int FACE_HIGHLIGHT_BYTES = 36;
constexpr UINT POSITION_BYTES = 12;
constexpr DWORD FVF_TANGENT = 0x140312;

// BeginRender saves these states into m_adwSavedStencil and EndRender writes them back by the same
// index. A state added here also needs room in that array and a higher bound in both loops.
constexpr D3DRENDERSTATETYPE STENCIL_STATES[8] = {D3DRS_STENCILENABLE, D3DRS_STENCILFUNC,    D3DRS_STENCILPASS,
                                                  D3DRS_STENCILFAIL,   D3DRS_STENCILZFAIL,   D3DRS_STENCILREF,
                                                  D3DRS_STENCILMASK,   D3DRS_STENCILWRITEMASK};

const C_Engine* CurrentEngine()
{
    const IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetEngine() : nullptr;
}

// The render core's answer wins when there is one. Without it the engine is asked, and with
// neither the result is false.
bool DeferredShading()
{
    if (gpRenderCore)
        return gpRenderCore->IsDeferredShading();
    const C_Engine* pEngine = CurrentEngine();
    return pEngine && pEngine->IsDeferredShading();
}

// Needs the engine for its pass number, so without one the answer is false even if the render core
// reports deferred shading.
bool InTaggingPass()
{
    const C_Engine* pEngine = CurrentEngine();
    return DeferredShading() && pEngine && pEngine->GetPassNumber() == TAGGING_PASS;
}

// Without a render core the kind is 3, which IsShadowMapPass does not count as a shadow pass.
int PassKind()
{
    return gpRenderCore ? gpRenderCore->m_nPassKind : 3;
}

bool IsShadowMapPass()
{
    const int nKind = PassKind();
    return nKind == 0 || nKind == 1;
}

// Direct3D effects require the pass to be closed before the effect, so the order of the two calls
// is fixed. A null effect is ignored.
void EndEffect(ID3DXEffect* pEffect)
{
    if (!pEffect)
        return;
    pEffect->EndPass();
    pEffect->End();
}

// The first layout of stream 0 and the first texture coordinate of the instance matrix.
std::vector<D3DVERTEXELEMENT9> InstancedElements(int nRenderKind, DWORD dwFVF)
{
    std::vector<D3DVERTEXELEMENT9> a;
    // The matrix rows take the texture coordinates after those of the vertex itself: 1 to 4 when
    // the vertex uses only coordinate 0, and 3 to 6 for the tangent layout, which uses 0 to 2.
    BYTE nFirstMatrixCoordinate = 1;
    if (nRenderKind >= 1 && nRenderKind <= 3)
        a = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
             {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
             {0, 24, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
             {0, 28, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
             {0, 40, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}};
    else if (dwFVF == FVF_TANGENT)
    {
        a = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
             {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
             {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
             {0, 32, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 1},
             {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 2}};
        nFirstMatrixCoordinate = 3;
    }
    else
        a = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
             {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
             {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}};
    // Stream 1 holds one matrix per instance as four rows of 16 bytes, at offsets 0, 16, 32 and
    // 48, so its stride comes out as 64.
    for (BYTE nRow = 0; nRow < 4; ++nRow)
        a.push_back({1, static_cast<WORD>(16 * nRow), D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD,
                     static_cast<BYTE>(nFirstMatrixCoordinate + nRow)});
    // CreateVertexDeclaration and D3DXGetDeclVertexSize read the array up to this marker, having
    // no count to go by.
    a.push_back(D3DDECL_END);
    return a;
}

// A mirroring transform reverses the winding of the triangles, so the culled side is swapped.
// Values other than CW and CCW, such as D3DCULL_NONE, pass through.
DWORD MirroredCull(DWORD dwCull)
{
    if (dwCull == D3DCULL_CW)
        return D3DCULL_CCW;
    if (dwCull == D3DCULL_CCW)
        return D3DCULL_CW;
    return dwCull;
}
} // namespace

// Kind 3, for example, takes record 4 and kind 5 record 1, while -1 or 6 falls back to record 0.
// The parameter block is one object shared by the meshes, which lets FlushSharedEffect work
// without knowing who used it last.
void CMesh::SelectEffectRecord()
{
    const bool bKnown = m_iRenderKind >= 0 && m_iRenderKind < RENDER_KIND_COUNT;
    m_ppEffect = &gEffectRecords[bKnown ? RENDER_KIND_RECORDS[m_iRenderKind] : 0];
    m_pParamBlock = &gParameterBlock;
}

// Ends the effect still noted in the shared parameter block. A cleared block or one without an
// effect means that nothing is open, and the call does nothing.
void CMesh::FlushSharedEffect()
{
    if (gParameterBlock.m_bCleared || !gParameterBlock.m_pEffect)
        return;
    EndEffect(gParameterBlock.m_pEffect);
    // Cleared, so that a second flush does not end the effect again.
    gParameterBlock.Clear();
}

// Creates the declaration once and keeps it. It is built from the render kind and FVF of that
// moment, so a later change of either takes effect only after the declaration has been released.
void CMesh::EnsureVertexDeclaration()
{
    if (m_pDecl || !m_pDevice)
        return;
    m_pDevice->CreateVertexDeclaration(InstancedElements(m_iRenderKind, m_dwFVF).data(), &m_pDecl);
}

// Also detaches the instance data, but does not release its buffer; the mesh draws as a single one
// from then on.
void CMesh::ReleaseVertexDeclaration()
{
    m_pInstancing = nullptr;
    if (m_pDecl)
        m_pDecl->Release();
    m_pDecl = nullptr;
}

// Unlike ReleaseVertexDeclaration this keeps m_pInstancing, so the mesh stays instanced. The next
// BeginRender that reaches the stream set-up creates the declaration anew.
void CMesh::OnLostDevice()
{
    if (m_pDecl)
        m_pDecl->Release();
    m_pDecl = nullptr;
    if (m_pInstancing)
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pInstancing->m_pBuffer);
}

// Opens the bracket: BeginRender, then BeginSubset, DrawSubset and EndSubset per subset, then
// EndRender. A null result means that no device state was touched; m_pCurLOD then stays null,
// which turns the later calls into no-ops.
SMeshLODInfo* CMesh::BeginRender(int nLOD, SMeshInstancingInfo** ppInstancing)
{
    m_pCurLOD = nullptr;
    m_pCurSubset = nullptr;
    m_bSubsetBegan = false;
    if (!m_bVisible || !m_pDevice || m_aLODs.empty())
        return nullptr;
    SelectEffectRecord();
    // BeginSubset and DrawSubset use the effect without testing it, so a mesh without one must be
    // stopped here.
    if (!m_ppEffect->m_pEffect)
        return nullptr;
    // Filled before the test below, so a caller sees the instance data even when it has no
    // instances and null is returned.
    if (ppInstancing)
        *ppInstancing = m_pInstancing;
    // An instance stream without a buffer or instances has nothing to draw.
    if (m_pInstancing && (!m_pInstancing->m_pBuffer || m_pInstancing->m_nInstances == 0))
        return nullptr;

    // A level outside the list takes the nearest one: with three levels, 5 becomes 2 and -1
    // becomes 0.
    m_iCurLOD = std::clamp(nLOD, 0, static_cast<int>(m_aLODs.size()) - 1);
    m_pCurLOD = &m_aLODs[static_cast<size_t>(m_iCurLOD)];

    // Saved after the last early return and before the first change, so EndRender gets the values
    // from before the bracket.
    for (int i = 0; i < 8; ++i)
        m_pDevice->GetRenderState(STENCIL_STATES[i], &m_adwSavedStencil[i]);
    // With ALWAYS the stencil test cannot fail, so STENCILFAIL needs no value. A pixel that also
    // passes the depth test writes the reference through the write mask.
    m_pDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_pDevice->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);

    const bool bUnitMarking = gpRenderCore && gpRenderCore->IsUnitStencilMarking();
    const bool bSecondMarking = gpRenderCore && gpRenderCore->IsSecondStencilMarking();
    const bool bTagging = InTaggingPass();
    if (bUnitMarking || bSecondMarking || bTagging)
    {
        m_pDevice->SetRenderState(D3DRS_STENCILREF, 0);
        // Reference 0 with mask 12 clears bits 4 and 8, the two that DrawSubset tags. Kind 3 gets
        // mask 0 and writes nothing, unless a marking below sets its own mask.
        m_pDevice->SetRenderState(D3DRS_STENCILWRITEMASK, m_iRenderKind == 3 ? 0 : 12);
        if (bUnitMarking)
        {
            // Mask 108 is 96 + 12: bits 32 and 64 are set, bits 4 and 8 cleared.
            m_pDevice->SetRenderState(D3DRS_STENCILREF, 96);
            m_pDevice->SetRenderState(D3DRS_STENCILWRITEMASK, 108);
        }
        if (bSecondMarking)
        {
            // Mask 44 is 32 + 8 + 4, and those three bits are cleared. Coming second, these values
            // win when both markings are on.
            m_pDevice->SetRenderState(D3DRS_STENCILREF, 0);
            m_pDevice->SetRenderState(D3DRS_STENCILWRITEMASK, 44);
        }
    }
    // Outside the tagging pass, deferred shading writes bit 16 alone and replaces whatever the
    // markings above have set.
    if (DeferredShading() && !bTagging)
    {
        m_pDevice->SetRenderState(D3DRS_STENCILREF, 16);
        m_pDevice->SetRenderState(D3DRS_STENCILWRITEMASK, 16);
    }

    const C_Engine* pEngine = CurrentEngine();
    if (!pEngine || !pEngine->IsNoAlphaTest())
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // The tagging pass leaves blending as it finds it, even for a blended mesh.
    if (m_bAlphaBlend && !bTagging)
    {
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    if (m_pInstancing)
    {
        // The two-stream declaration, not the single-stream one of the vertex kind: the
        // instance matrices must be part of it and the layout's stride must not change.
        EnsureVertexDeclaration();
        std::vector<D3DVERTEXELEMENT9> aElements;
        if (m_pDecl)
            aElements = m_pDecl->GetDeclaration();
        else
            aElements.push_back(D3DDECL_END);
        // Stream 0 is repeated once per instance, while stream 1 moves on by one matrix for each
        // instance. The strides come from the declaration, so both streams stay in step with
        // InstancedElements.
        m_pDevice->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | m_pInstancing->m_nInstances);
        m_pDevice->SetStreamSource(0, m_pCurLOD->m_pVB, 0, D3DXGetDeclVertexSize(aElements.data(), 0));
        m_pDevice->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
        m_pDevice->SetStreamSource(1, m_pInstancing->m_pBuffer, 0, D3DXGetDeclVertexSize(aElements.data(), 1));
        m_pDevice->SetVertexDeclaration(m_pDecl);
    }
    else
    {
        m_pDevice->SetStreamSource(0, m_pCurLOD->m_pVB, 0, static_cast<UINT>(m_iStride));
        m_pDevice->SetFVF(m_dwFVF);
    }
    m_pDevice->SetIndices(m_pCurLOD->m_pIB);
    SetAlphaReference();
    return m_pCurLOD;
}

// The first matching case decides: 90 for a blended mesh of kind 0, 30 on terrain with the low
// reference, 60 in a shadow map pass, otherwise 70. The mesh's bias is added and the sum held to 0
// to 255, so 70 with a bias of -80 gives 0.
void CMesh::SetAlphaReference()
{
    int nBase = 70;
    if (m_iRenderKind == 0 && m_bAlphaBlend)
        nBase = 90;
    else if (gpRenderCore && gpRenderCore->m_pTerrain && gpRenderCore->m_pTerrain->m_bLowAlphaRef)
        nBase = 30;
    else if (IsShadowMapPass())
        nBase = 60;
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(std::clamp(nBase + m_iAlphaRefBias, 0, 255)));
}

// Selects a subset and its material and opens the effect if needed. Null means that the subset,
// variant or material does not exist. A non-null result may still be a subset that DrawSubset
// skips.
SMeshSubsetInfo* CMesh::BeginSubset(int nSubset, int nMaterialVariant)
{
    // DrawSubset indexes the ranges with m_iCurSubset and no upper bound test of its own, so it
    // relies on this check.
    const bool bInRange = m_pCurLOD && nSubset >= 0 && nSubset < m_pCurLOD->m_iRangeCount &&
                          static_cast<size_t>(nSubset) < m_pCurLOD->m_pRanges.size() &&
                          static_cast<size_t>(nSubset) < m_aSubsets.size();
    const int nVariants = m_aMaterials.GetCount();
    CMaterialArray* pArray = nullptr;
    if (bInRange && m_bVisible && nVariants > 0)
    {
        // Variants wrap around in both directions. With three variants, 7 gives 1; -1 leaves
        // remainder -1, which becomes 2 once 3 is added.
        m_iCurVariant = ((nMaterialVariant % nVariants) + nVariants) % nVariants;
        pArray = m_aMaterials[m_iCurVariant];
    }
    if (!pArray || nSubset >= pArray->m_aMaterials.GetCount())
    {
        m_pCurSubset = nullptr;
        return nullptr;
    }
    m_iCurSubset = nSubset;
    m_pCurSubset = &m_aSubsets[static_cast<size_t>(nSubset)];
    const CMaterial* pMaterial = pArray->m_aMaterials[nSubset];
    m_nCurShaderType = pMaterial->m_nShaderType;

    // A material that casts no shadow is left out of shadow maps. Index -1 makes DrawSubset return
    // at once, while the non-null result still says that the subset exists.
    if (!pMaterial->m_bCastsShadow && IsShadowMapPass())
    {
        m_iCurSubset = -1;
        return m_pCurSubset;
    }

    DWORD dwCull = D3DCULL_NONE;
    // Shadow map passes draw both sides of the triangles, whatever the material's cull mode.
    if (pMaterial->m_nCullMode != CMaterial::CULL_NONE && !IsShadowMapPass())
    {
        dwCull = static_cast<DWORD>(pMaterial->m_nCullMode);
        if (gpRenderCore && gpRenderCore->m_bMirrored)
            dwCull = MirroredCull(dwCull);
    }
    m_pDevice->SetRenderState(D3DRS_CULLMODE, dwCull);

    ID3DXEffect* pEffect = m_ppEffect->m_pEffect;
    const bool bSharedPass = m_iRenderKind == 1 || m_iRenderKind == 3;
    // Kinds 1 and 3 open the effect at subset 0 and keep that pass for the rest, so subset 0 must
    // come first. Later subsets of kind 1 change just the diffuse texture, which CommitChanges in
    // DrawSubset brings into the open pass. The weather dependent shader gets the full set-up for
    // each subset.
    if (pMaterial->m_nShaderType != WEATHER_DEPENDENT_SHADER && bSharedPass && nSubset > 0)
    {
        if (m_iRenderKind == 1)
            pEffect->SetTexture(m_ppEffect->m_hDiffuseTexture, pMaterial->m_pTextures[0]);
        return m_pCurSubset;
    }

    // A pass still open from an earlier subset is closed before the effect begins again.
    if (m_bSubsetBegan)
    {
        EndEffect(pEffect);
        m_bSubsetBegan = false;
    }
    if (gpRenderCore && gpRenderCore->SetupMaterialEffect(m_ppEffect, m_pInstancing != nullptr, pArray, nSubset, false,
                                                          m_pParamBlock, m_iVertexKind - 1))
    {
        UINT nPasses = 0;
        // With DONOTSAVESTATE the effect does not restore device states at End, so what its pass
        // sets stays on the device. Pass 1 is the instanced one, pass 0 the single one.
        pEffect->Begin(&nPasses, D3DXFX_DONOTSAVESTATE);
        pEffect->BeginPass(m_pInstancing ? 1 : 0);
        m_bSubsetBegan = true;
    }
    // Effect parameters keep their value between meshes, so a mesh without a wave writes zeros to
    // clear that of an earlier one.
    const D3DXVECTOR4 vWave = m_pWave ? D3DXVECTOR4(m_pWave[0], m_pWave[1], m_pWave[2], m_pWave[3])
                                      : D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    pEffect->SetVector("vWave", vWave);
    return m_pCurSubset;
}

void CMesh::SetStencilReference(DWORD dwReference)
{
    m_pDevice->SetRenderState(D3DRS_STENCILREF, dwReference);
}

// Draws the subset chosen by BeginSubset. The mesh's own transform goes before pWorld, and the
// identity serves when both are null.
void CMesh::DrawSubset(const D3DXMATRIX* pWorld)
{
    if (!m_pCurSubset || !m_pCurLOD || m_iCurSubset < 0)
        return;
    const D3DXATTRIBUTERANGE& range = m_pCurLOD->m_pRanges[static_cast<size_t>(m_iCurSubset)];
    if (range.VertexCount == 0 || range.FaceCount == 0)
        return;
    ID3DXEffect* pEffect = m_ppEffect->m_pEffect;

    DWORD dwReference = 0;
    m_pDevice->GetRenderState(D3DRS_STENCILREF, &dwReference);
    const bool bTagging = InTaggingPass();
    // The tag is added to the reference that BeginRender set. Under unit marking that is 96, so
    // shader type 7 draws with 100 and type 30 with 104; other types keep 96.
    if (bTagging)
    {
        DWORD dwTagged = dwReference;
        if (m_nCurShaderType == 7 || m_nCurShaderType == 24)
        {
            ++g_nSubsetsTagged4;
            dwTagged += 4;
        }
        else if (m_nCurShaderType == 30)
        {
            ++g_nSubsetsTagged8;
            dwTagged += 8;
        }
        SetStencilReference(dwTagged);
    }
    else if ((m_nCurShaderType == 21 || m_nCurShaderType == 32) && DeferredShading())
    {
        // Takes bit 16 out of the write mask. With the deferred mask of 16 this leaves 0, and the
        // subset writes no stencil.
        DWORD dwMask = 0;
        m_pDevice->GetRenderState(D3DRS_STENCILWRITEMASK, &dwMask);
        m_pDevice->SetRenderState(D3DRS_STENCILWRITEMASK, dwMask & ~16u);
    }

    const SMeshSubsetInfo& group = *m_pCurSubset;
    if (group.m_iBoneCount > 0)
    {
        // The smaller number wins, so a bone count above the palette's size does not read past its
        // end.
        const UINT nBones = static_cast<UINT>(std::min<size_t>(static_cast<size_t>(group.m_iBoneCount), group.m_pPalette.size()));
        pEffect->SetMatrixArray(m_ppEffect->m_hBonePalette, group.m_pPalette.data(), nBones);
    }
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    pEffect->SetMatrix(m_ppEffect->m_hWorld, m_pTransform ? *m_pTransform : pWorld ? *pWorld : mIdentity);
    pEffect->SetFloat("fSpecularAtten", m_fSpecularAtten);
    pEffect->SetFloat("fHighlite", m_fHighlite);
    pEffect->SetFloat("fBlendValue", m_fBlendValue);
    // Parameters changed inside an open pass reach the device only through CommitChanges, so it
    // must come after the last of them and before the draw.
    pEffect->CommitChanges();

    DrawLODRange(*m_pCurLOD, m_iCurSubset);
    // Without this the next tagged subset would add to an already tagged value: 4 followed by 8
    // would give 12.
    if (bTagging)
        SetStencilReference(dwReference);
}

// Index values are used as they are, since the base vertex is 0. The first index is three per
// face, so FaceStart 10 starts at index 30. A mesh without indices starts at VertexStart instead.
void CMesh::DrawLODRange(const SMeshLODInfo& lod, int nRange)
{
    const D3DXATTRIBUTERANGE& range = lod.m_pRanges[static_cast<size_t>(nRange)];
    if (m_bNonIndexed)
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, range.VertexStart, range.FaceCount);
    else
        m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                        range.FaceStart * 3, range.FaceCount);
}

void CMesh::EndSubset()
{
    if (!m_bVisible || !m_pCurLOD)
        return;
    // For kinds 1 and 3 the pass stays open until the last subset of the mesh: with three subsets,
    // the calls after 0 and 1 return here and the one after 2 ends it.
    const bool bSharedPass = m_iRenderKind == 1 || m_iRenderKind == 3;
    if (bSharedPass && m_iCurSubset != static_cast<int>(m_aSubsets.size()) - 1)
        return;
    // Only what a subset of this mesh began is ended; a skipped subset or a set-up that asked
    // for no pass leaves the shared effect to its flush.
    if (!m_bSubsetBegan)
        return;
    EndEffect(m_ppEffect->m_pEffect);
    m_bSubsetBegan = false;
    // Marks the shared block as done, so that FlushSharedEffect does not end the same effect
    // again.
    if (bSharedPass && m_pParamBlock)
        m_pParamBlock->Clear();
}

// Draws the range with the effect and states already in force, setting neither material nor
// transform. It needs the streams and the level that BeginRender chose.
void CMesh::DrawRange(int nSubset)
{
    if (!m_pCurLOD || nSubset < 0 || static_cast<size_t>(nSubset) >= m_pCurLOD->m_pRanges.size())
        return;
    const D3DXATTRIBUTERANGE& range = m_pCurLOD->m_pRanges[static_cast<size_t>(nSubset)];
    if (range.VertexCount == 0 || range.FaceCount == 0)
        return;
    DrawLODRange(*m_pCurLOD, nSubset);
}

// The stencil states return to their saved values, whereas blending is simply turned off.
// m_bVisible must not change inside the bracket, or the restore is skipped.
void CMesh::EndRender()
{
    // Only a bracket whose BeginRender saved the states restores them.
    if (!m_bVisible || !m_pCurLOD)
        return;
    for (int i = 0; i < 8; ++i)
        m_pDevice->SetRenderState(STENCIL_STATES[i], m_adwSavedStencil[i]);
    if (m_bAlphaBlend)
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (m_pInstancing)
    {
        // The frequencies stay on the device until changed, and later draws that are not instanced
        // need them at 1.
        m_pDevice->SetStreamSourceFreq(0, 1);
        m_pDevice->SetStreamSourceFreq(1, 1);
    }
    m_pCurLOD = nullptr;
    m_pCurSubset = nullptr;
}

// Draws the highlight from a temporary buffer of bare positions, transformed on the CPU. It works
// outside the bracket, with its own level of detail, and changes stream 0 and the FVF, so it must
// not come between BeginRender and a draw that depends on them.
void CMesh::DrawIntersectMeshSubset(const CHierarchyMeshUpdater* pUpdater, int nMesh, int nSubset)
{
    if (!m_pDevice || m_aLODs.empty() || m_iStride <= 0)
        return;
    const int nLOD = pUpdater ? std::clamp(pUpdater->GetLOD(), 0, static_cast<int>(m_aLODs.size()) - 1) : 0;
    const SMeshLODInfo& lod = m_aLODs[static_cast<size_t>(nLOD)];
    if (nSubset < 0 || static_cast<size_t>(nSubset) >= lod.m_pRanges.size() || !lod.m_pVB)
        return;
    const D3DXATTRIBUTERANGE& range = lod.m_pRanges[static_cast<size_t>(nSubset)];
    if (range.FaceCount == 0)
        return;

    const std::vector<BYTE>& aBytes = lod.m_pVB->GetBytes();
    const size_t nStride = static_cast<size_t>(m_iStride);
    const size_t nVertices = aBytes.size() / nStride;
    const std::vector<DWORD> aIndices = m_bNonIndexed ? std::vector<DWORD>() : ReadLODIndices(lod);
    const bool bSkinned = m_iRenderKind == 4 && m_iVertexKind >= 2 && m_iVertexKind <= 4;
    const std::vector<D3DXMATRIX>* pPalette =
        static_cast<size_t>(nSubset) < m_aSubsets.size() ? &m_aSubsets[static_cast<size_t>(nSubset)].m_pPalette : nullptr;
    // The place matrix applies to rigid vertices only; skinned ones are placed by their bone
    // palette. With an updater it is the frame matrix of nMesh, otherwise the mesh's own
    // transform, and null leaves the vertex as stored.
    const D3DXMATRIX* pPlace = pUpdater ? &pUpdater->GetFrameMatrix(nMesh) : m_pTransform;
    auto corner = [&](size_t nCorner) {
        // A corner outside the data stays at the origin.
        D3DXVECTOR3 v(0.0f, 0.0f, 0.0f);
        // Starts at an invalid number, so a corner past the end of the indices falls into the test
        // below.
        size_t nVertex = nVertices;
        if (m_bNonIndexed)
            nVertex = range.VertexStart + nCorner - static_cast<size_t>(range.FaceStart) * 3;
        else if (nCorner < aIndices.size())
            nVertex = aIndices[nCorner];
        if (nVertex >= nVertices)
            return v;
        const BYTE* pVertex = &aBytes[nVertex * nStride];
        if (bSkinned)
            return BlendVertex(pVertex, m_iVertexKind, pPalette);
        std::memcpy(&v, pVertex, sizeof(v));
        if (pPlace)
            D3DXVec3TransformCoord(&v, &v, pPlace);
        return v;
    };

    const UINT nBytes = range.FaceCount * FACE_HIGHLIGHT_BYTES;
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    if (CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, m_pDevice, nBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          D3DFVF_XYZ, D3DPOOL_DEFAULT, &pBuffer) != S_OK)
        return;
    void* pData = nullptr;
    // A failed lock skips the draw, but the buffer is still released below.
    if (pBuffer->Lock(0, 0, &pData, D3DLOCK_DISCARD) == S_OK)
    {
        auto* pOut = static_cast<BYTE*>(pData);
        for (DWORD f = 0; f < range.FaceCount; ++f)
            for (size_t k = 0; k < 3; ++k)
            {
                const D3DXVECTOR3 v = corner((static_cast<size_t>(range.FaceStart) + f) * 3 + k);
                // Corners lie packed without indices: corner 1 of the third face goes to byte (2 *
                // 3 + 1) * 12 = 84.
                std::memcpy(pOut + (static_cast<size_t>(f) * 3 + k) * POSITION_BYTES, &v, POSITION_BYTES);
            }
        pBuffer->Unlock();
        m_pDevice->SetStreamSource(0, pBuffer, 0, POSITION_BYTES);
        m_pDevice->SetFVF(D3DFVF_XYZ);
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, range.FaceCount);
    }
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &pBuffer);
}
