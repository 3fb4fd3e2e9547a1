// The drawing of both kinds of master unit: the render batch mesh by mesh, level by level,
// subset by subset and variant by variant, then the queued soldiers' equipment in two passes.
// The two kinds differ in the few points the style names.

#include "engine/models/MasterUnitBase.h"

#include "engine/models/DrawStates.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdater.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/render/RenderCore.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Effect.h"
#include "platform/engine/EffectRecords.h"
#include "platform/engine/EngineDrawState.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr DWORD TEXTURE_STAGES = 8;

ID3DXEffect* EffectOf(const CMesh& mesh)
{
    return mesh.m_ppEffect ? mesh.m_ppEffect->m_pEffect : nullptr;
}

// Texture transform flags stay set on the device from earlier drawing, so all eight stages are
// switched off before the batch.
void DisableTextureTransforms(IDirect3DDevice9& device)
{
    for (DWORD nStage = 0; nStage < TEXTURE_STAGES; ++nStage)
        device.SetTextureStageState(nStage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

// Expects four floats. A null effect or colour leaves the shader's value alone.
void SetColour(ID3DXEffect* pEffect, const float* pColour)
{
    if (pEffect && pColour)
        pEffect->SetVector("vColor", D3DXVECTOR4(pColour[0], pColour[1], pColour[2], pColour[3]));
}

// The opacity as the four equal bytes of a blend factor.
DWORD BlendFactor(float fOpacity)
{
    // Limits the opacity to 0 to 1 and rounds: 0.5 gives 127.5 + 0.5 = 128, or 0x80, and the
    // multiplication repeats it as 0x80808080.
    DWORD dwByte = 0;
    if (fOpacity >= 1.0f)
        dwByte = 255;
    else if (fOpacity > 0.0f)
        dwByte = static_cast<DWORD>(fOpacity * 255.0f + 0.5f);
    return dwByte * 0x01010101u;
}

// Draws the current subset with one constant opacity for all its pixels: source times factor plus
// background times one minus factor. The four states are read beforehand and written back, so the
// next soldier starts from the same blending.
void DrawBlended(IDirect3DDevice9& device, CHierarchyMesh& model, float fOpacity)
{
    const D3DRENDERSTATETYPE aStates[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDFACTOR};
    DWORD adwKept[4];
    for (int i = 0; i < 4; ++i)
        adwKept[i] = ReadRenderState(device, aStates[i]);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR);
    device.SetRenderState(D3DRS_BLENDFACTOR, BlendFactor(fOpacity));
    // This call does the drawing, so the blend states have to be set before it and restored after
    // it.
    model.ApplySubsetMaterial(nullptr);
    for (int i = 0; i < 4; ++i)
        device.SetRenderState(aStates[i], adwKept[i]);
}
} // namespace

IDirect3DDevice9* CMasterUnitBase::DrawingDevice() const
{
    return m_pDevice ? m_pDevice : gpD3DDevice;
}

// Draws one soldier for the selected mesh, subset and variant. The mesh and the group are shared
// by all soldiers, so pose, transform and shader values are written into them just before the draw
// call. DrawVariantGroup and DrawBatch put the palette and the transform back.
void CMasterUnitBase::DrawSoldier(SBatchDraw& draw, CMesh& mesh, int nSubset, const CHierarchyMeshUpdater& updater)
{
    SMeshUpdateDesc* pDesc = updater.GetDesc(draw.nMesh);
    // Without a descriptor for this mesh the soldier has no pose to draw it with.
    if (!pDesc)
        return;
    SMeshSubsetInfo& group = *draw.pGroup;
    if (nSubset < pDesc->m_iGroupCount && pDesc->m_ppPalettes && pDesc->m_ppPalettes[nSubset])
    {
        // The soldier's palette has as many entries as the group has bones.
        const size_t nBones = std::min(group.m_pPalette.size(), static_cast<size_t>(std::max(0, group.m_iBoneCount)));
        // Copies no more than the group's palette holds: 32 entries with 20 bones take 20, and a
        // negative bone count takes none.
        std::copy_n(pDesc->m_ppPalettes[nSubset], nBones, group.m_pPalette.begin());
    }
    mesh.m_pTransform = &pDesc->m_mTransform;
    ID3DXEffect* pEffect = EffectOf(mesh);
    if (draw.bHighlight)
        SetColour(pEffect, updater.GetColor());
    // For units with their own skeleton these two matrices do not depend on the soldier, so the
    // first one drawn sends them. The commonized kind sets its local transform for each soldier
    // further down.
    if (!draw.bCommonized && draw.bFirstSoldier && pEffect)
    {
        D3DXMATRIX mIdentity;
        D3DXMatrixIdentity(&mIdentity);
        pEffect->SetMatrix("mLocalTransform", mIdentity);
        pEffect->SetMatrix("mRootLocalTransform", *m_pMesh->GetRootLocalTransform());
    }
    draw.bFirstSoldier = false;
    mesh.m_fHighlite = updater.GetShaderValue();
    mesh.m_fSpecularAtten = updater.GetFade();
    mesh.m_fBlendValue = updater.GetTransition();
    IDirect3DDevice9& device = *draw.pDevice;
    // A soldier without the stencil mark is drawn with the stencil test off, and it is switched on
    // again afterwards so that the next marked soldier still writes its mark.
    const bool bStencilOff = draw.bStencil && !updater.GetStencilMark();
    if (bStencilOff)
        device.SetRenderState(D3DRS_STENCILENABLE, FALSE);
    if (draw.bCommonized && pEffect)
        pEffect->SetMatrix("mLocalTransform", updater.GetWorldMatrix());
    const float fOpacity = updater.GetOpacity();
    // The kinds differ above 1: an opacity of 1.2 is drawn plainly for a unit with its own
    // skeleton, while the commonized kind takes the blended path, where the factor is limited to
    // 255.
    const bool bOpaque = draw.bCommonized ? fOpacity == 1.0f : fOpacity >= 1.0f;
    if (bOpaque)
        m_pMesh->ApplySubsetMaterial(nullptr);
    else
        DrawBlended(device, *m_pMesh, fOpacity);
    if (bStencilOff)
        device.SetRenderState(D3DRS_STENCILENABLE, TRUE);
}

void CMasterUnitBase::DrawVariantGroup(SBatchDraw& draw, CMesh& mesh, int nSubset, const SMeshLODInfo& lod,
                                       const UpdaterArray& aUpdaters)
{
    // A full copy, because DrawSoldier overwrites the group's palette with each soldier's bones.
    // It is written back after the last one.
    const std::vector<D3DXMATRIX> aKeptPalette = draw.pGroup->m_pPalette;
    // A subset may have no range at this level of detail; it then adds nothing to the face count.
    if (static_cast<size_t>(nSubset) < lod.m_pRanges.size())
        gEngineDrawState.AddDrawnFaces(lod.m_pRanges[static_cast<size_t>(nSubset)].FaceCount);
    for (const CHierarchyMeshUpdater* pUpdater : aUpdaters)
        if (pUpdater)
            DrawSoldier(draw, mesh, nSubset, *pUpdater);
    draw.pGroup->m_pPalette = aKeptPalette;
    // Closes what SetSubsetMaterial opened in DrawLevelGroup, which is why this method runs for a
    // non-null group alone.
    m_pMesh->EndSubset();
}

void CMasterUnitBase::DrawLevelGroup(SBatchDraw& draw, CMesh& mesh, int nLOD, const VariantMap& variants)
{
    const SMeshLODInfo* pLOD = m_pMesh->BeginRender(nLOD);
    // The commonized kind reads the stencil state here, after BeginRender, for each mesh and
    // level; the other kind reads it once in DrawBatch.
    if (draw.bCommonized)
        draw.bStencil = ReadRenderState(*draw.pDevice, D3DRS_STENCILENABLE) != FALSE;
    if (!pLOD)
        return;
    // The subset is the outer loop and the variant the inner one, so the material is set once for
    // all soldiers sharing both.
    for (int s = 0; s < static_cast<int>(mesh.m_aSubsets.size()); ++s)
        for (const auto& [nVariant, aUpdaters] : variants)
        {
            draw.pGroup = m_pMesh->SetSubsetMaterial(s, nVariant);
            if (draw.pGroup)
                DrawVariantGroup(draw, mesh, s, *pLOD, aUpdaters);
        }
}

// Draws the queued soldiers mesh by mesh, so that each mesh is selected once however many soldiers
// use it. Levels, subsets, variants and soldiers are handled by the methods it calls, with the
// state of the run passed along in SBatchDraw.
void CMasterUnitBase::DrawBatch(bool bCommonized)
{
    IDirect3DDevice9* pDevice = DrawingDevice();
    if (!m_pMesh || !pDevice)
        return;
    if (bCommonized)
        DisableTextureTransforms(*pDevice);
    SBatchDraw draw;
    draw.pDevice = pDevice;
    draw.bCommonized = bCommonized;
    draw.bHighlight = gEngineDrawState.m_bHighlight;
    if (!bCommonized)
        draw.bStencil = ReadRenderState(*pDevice, D3DRS_STENCILENABLE) != FALSE;
    for (int i = 0; i < m_pMesh->GetMeshCount(); ++i)
    {
        CMesh* pMesh = m_pMesh->SelectMesh(i);
        if (!pMesh)
            continue;
        if (!m_bStaticMeshes && pMesh->m_iRenderKind == 0)
        {
            // SelectMesh has already succeeded, so a skipped mesh must be deselected before moving
            // on.
            m_pMesh->DeselectMesh();
            continue;
        }
        if (bCommonized)
        {
            // The effect record is selected before EffectOf reads it, so the matrix goes to the
            // effect this mesh will draw with.
            pMesh->SelectEffectRecord();
            if (ID3DXEffect* pEffect = EffectOf(*pMesh))
                pEffect->SetMatrix("mRootLocalTransform", *m_pMesh->GetRootLocalTransform());
        }
        // DrawSoldier points the transform into a soldier's descriptor, which may not outlive the
        // batch. The kept pointer goes back before the mesh is let go.
        D3DXMATRIX* pKeptTransform = pMesh->m_pTransform;
        draw.nMesh = i;
        for (const auto& [nLOD, variants] : m_mapBatch)
            DrawLevelGroup(draw, *pMesh, nLOD, variants);
        pMesh->m_pTransform = pKeptTransform;
        m_pMesh->EndRender();
        m_pMesh->DeselectMesh();
    }
    CMesh::FlushSharedEffect();
}

// ---- Equipment ----

void CMasterUnitBase::PlaceEquipment(EBodyPart ePart, const VariantMap& variants, bool bMarkedPass,
                                     float& fShaderValue)
{
    std::vector<CMasterUnitEquipment*>& aPieces = Equipment(ePart);
    const int nPieces = static_cast<int>(aPieces.size());
    for (const auto& [nVariant, aUpdaters] : variants)
    {
        // The value passes in and out: the first soldier of the last non-empty variant decides it,
        // and empty variants leave it unchanged.
        if (!aUpdaters.empty() && aUpdaters.front())
            fShaderValue = aUpdaters.front()->GetShaderValue();
        for (const CHierarchyMeshUpdater* pUpdater : aUpdaters)
        {
            const int* pChoice = pUpdater ? pUpdater->GetEquipmentChoice() : nullptr;
            // Both passes walk the same soldiers, and the mark decides which pass takes one. A
            // soldier with equipment is thus placed in one of the two.
            if (!pChoice || pUpdater->GetStencilMark() != bMarkedPass)
                continue;
            const int k = pChoice[ePart];
            // An index outside the list means nothing is worn on this part: with three pieces, -1
            // and 3 are both passed over.
            if (k < 0 || k >= nPieces)
                continue;
            const D3DXMATRIX& mFrame = pUpdater->GetFrameMatrix(ePart);
            aPieces[static_cast<size_t>(k)]->AddInstance(&mFrame, pUpdater->GetFade(), pUpdater->GetShaderValue(),
                                                         pUpdater->GetTransition());
        }
    }
}

// Draws all instances gathered in the pieces. The shader value and the highlight colour are set on
// a piece's first mesh, so they hold for the whole piece and not for a single soldier.
void CMasterUnitBase::DrawPieces(const std::vector<CMasterUnitEquipment*>& aPieces, float fShaderValue, bool bHighlight)
{
    for (CMasterUnitEquipment* pPiece : aPieces)
    {
        CMesh* pFirst = pPiece->GetMesh() ? pPiece->GetMesh()->GetFirstMesh() : nullptr;
        if (pFirst)
        {
            pFirst->m_fHighlite = fShaderValue;
            if (bHighlight)
            {
                // Must precede EffectOf, which reads the selected record.
                pFirst->SelectEffectRecord();
                const D3DXVECTOR4& v = gEngineDrawState.m_vHighlightColor;
                const float afColour[4] = {v.x, v.y, v.z, v.w};
                SetColour(EffectOf(*pFirst), afColour);
            }
        }
        pPiece->Render(false, false, -1);
    }
}

// Gathers the instances of all parts and levels first and then draws each piece once.
void CMasterUnitBase::EquipmentPassOwn(bool bMarkedPass)
{
    float fShaderValue = 0.0f;
    for (int nPart = 0; nPart < BODYPART_UNKNOWN; ++nPart)
    {
        if (Equipment(static_cast<EBodyPart>(nPart)).empty())
            continue;
        for (const auto& [nLOD, variants] : m_mapBatch)
            PlaceEquipment(static_cast<EBodyPart>(nPart), variants, bMarkedPass, fShaderValue);
    }
    for (const std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
        DrawPieces(aPieces, fShaderValue, false);
}

// Draws separately for each level, because the level is set on the piece and shared by its
// instances. Soldiers at levels 0 and 2 therefore cause two rounds, and the reset before each
// keeps the first round's instances out of the second.
void CMasterUnitBase::EquipmentPassCommonized(bool bMarkedPass, bool bHighlight)
{
    float fShaderValue = 0.0f;
    for (int nPart = 0; nPart < BODYPART_UNKNOWN; ++nPart)
    {
        std::vector<CMasterUnitEquipment*>& aPieces = Equipment(static_cast<EBodyPart>(nPart));
        if (aPieces.empty())
            continue;
        for (const auto& [nLOD, variants] : m_mapBatch)
        {
            for (CMasterUnitEquipment* pPiece : aPieces)
            {
                pPiece->ResetInstances();
                pPiece->SetLodIndex(nLOD);
            }
            PlaceEquipment(static_cast<EBodyPart>(nPart), variants, bMarkedPass, fShaderValue);
            DrawPieces(aPieces, fShaderValue, bHighlight);
        }
    }
}

void CMasterUnitBase::ResetAllPieces()
{
    for (const std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
        for (CMasterUnitEquipment* pPiece : aPieces)
            pPiece->ResetInstances();
}

// Draws marked soldiers' equipment first, with the stencil state as found, and the unmarked
// soldiers' afterwards with marking and stencil test off.
void CMasterUnitBase::DrawEquipment(bool bCommonized)
{
    IDirect3DDevice9* pDevice = DrawingDevice();
    if (!pDevice)
        return;
    const bool bHighlight = gEngineDrawState.m_bHighlight;
    if (bCommonized)
        DisableTextureTransforms(*pDevice);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Remembered because the second pass turns marking off; it is put back at the end.
    const bool bMarking = gpRenderCore && gpRenderCore->IsUnitStencilMarking();
    for (const bool bMarkedPass : {true, false})
    {
        if (!bMarkedPass)
        {
            if (gpRenderCore)
                gpRenderCore->SetUnitStencilMarking(false);
            pDevice->SetRenderState(D3DRS_STENCILENABLE, FALSE);
            // EquipmentPassOwn does not empty the pieces itself, so without this the marked
            // soldiers' equipment would be drawn a second time. The commonized pass resets its
            // pieces at each level.
            if (!bCommonized)
                ResetAllPieces();
        }
        if (bCommonized)
            EquipmentPassCommonized(bMarkedPass, bHighlight);
        else
            EquipmentPassOwn(bMarkedPass);
    }
    // The stencil test is left on and alpha blending off, whatever they were on entry.
    pDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    if (gpRenderCore)
        gpRenderCore->SetUnitStencilMarking(bMarking);
    CMesh::FlushSharedEffect();
}
