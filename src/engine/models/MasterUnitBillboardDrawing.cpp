// Drawing the billboard sets: the instance vertices written from the quad templates, and the
// batch of each sheet, frame and stencil group in four draws, one per side of the model.

#include "engine/models/MasterUnitBillboard.h"

#include "engine/models/DrawStates.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/SceneEngine.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Effect.h"
#include "platform/engine/EngineDrawState.h"

#include <cstring>

namespace
{
constexpr DWORD ALPHA_REFERENCE = 60;
constexpr DWORD STENCIL_REFERENCE = 96;
// Just the bits of this mask can change: 96 within 108 sets bits 64 and 32 and clears bits 8 and
// 4, while the remaining stencil bits keep what other drawing stored there.
constexpr DWORD STENCIL_WRITE_MASK = 108;
// For this rendering class DrawGroups() leaves the blend states as it finds them.
constexpr int BLENDLESS_RENDERING_CLASS = 8;
constexpr DWORD TEMPLATE_FVF = D3DFVF_XYZ | 0x100;

// Decides the vertex contents in WriteInstance() and the drawing path in DrawGroups(), so the
// shading level must not change between adding instances and drawing them.
bool HasVertexShading()
{
    return gEngineDrawState.m_nShadingLevel != 0;
}

// Takes the pointer by reference and moves it past the written floats, so successive calls lay a
// vertex out without gaps.
void PutFloats(BYTE*& p, const float* pf, size_t n)
{
    std::memcpy(p, pf, n * sizeof(float));
    p += n * sizeof(float);
}

// The four draws of one frame: view, quad and the culling that shows its face.
struct SSideDraw
{
    int nView;
    int nQuad;
    DWORD dwCull;
    float fTexCoordMul;
};
// Each quad is drawn twice with opposite culling, so its two faces can carry the pictures of
// opposite sides. The texture factor turns negative where the face needs the mirrored direction.
constexpr SSideDraw SIDE_DRAWS[] = {
    {0, 0, D3DCULL_CCW, 1.0f},  // A
    {1, 0, D3DCULL_CW, -1.0f},  // C
    {3, 1, D3DCULL_CCW, -1.0f}, // D
    {2, 1, D3DCULL_CW, 1.0f},   // B
};
} // namespace

// Writes 3 + 2 + 16 = 21 floats per vertex, the 84 bytes of INSTANCE_STRIDE. Both templates must
// be locked, which AddInstance() checks before calling. The current colour is read now, so it has
// to be set before the instance is added.
void CMasterUnitBillboard::WriteInstance(BYTE* pQuad0, BYTE* pQuad1, const D3DXMATRIX& mWorld, float fBlend) const
{
    const D3DXVECTOR4& vColour = gEngineDrawState.m_vCurrentColor;
    const bool bShading = HasVertexShading();
    BYTE* apTargets[2] = {pQuad0, pQuad1};
    for (size_t nQuad = 0; nQuad < 2; ++nQuad)
    {
        const BYTE* pTemplate = m_apLockedTemplates[nQuad];
        BYTE* p = apTargets[nQuad];
        for (int i = 0; i < QUAD_VERTICES; ++i, pTemplate += TEMPLATE_STRIDE)
        {
            D3DXVECTOR3 vPosition;
            std::memcpy(&vPosition.x, pTemplate, sizeof(float) * 3);
            float afCoord[2];
            std::memcpy(afCoord, pTemplate + 12, sizeof afCoord);
            float afRows[16] = {};
            if (bShading)
            {
                const float afColour[3] = {vColour.x, vColour.y, vColour.z};
                for (int r = 0; r < 3; ++r)
                {
                    // The fourth column of an affine world matrix is constant, so its places are
                    // free to carry data: red, green and blue in the first three rows and the
                    // blend value in the last. The position itself stays in model space for the
                    // shader to transform.
                    afRows[r * 4] = mWorld.m[r][0];
                    afRows[r * 4 + 1] = mWorld.m[r][1];
                    afRows[r * 4 + 2] = mWorld.m[r][2];
                    afRows[r * 4 + 3] = afColour[r];
                }
                afRows[12] = mWorld.m[3][0];
                afRows[13] = mWorld.m[3][1];
                afRows[14] = mWorld.m[3][2];
                afRows[15] = fBlend;
            }
            else
                D3DXVec3TransformCoord(&vPosition, &vPosition, &mWorld);
            PutFloats(p, &vPosition.x, 3);
            PutFloats(p, afCoord, 2);
            PutFloats(p, afRows, 16);
        }
    }
}

// Unlocks first, because Direct3D cannot draw from a locked vertex buffer. The call is counted
// even when nothing is drawn, and the instance counts are left for ClearInstances().
void CMasterUnitBillboard::Draw()
{
    ++m_nDraws;
    UnlockBuffers();
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (pDevice && GetInstanceCount() > 0)
        DrawGroups();
    m_bUsed = false;
}

void CMasterUnitBillboard::DrawGroups()
{
    IDirect3DDevice9& device = *gpD3DDevice;
    C_Engine* pEngine = GetSceneEngine();
    // Reads the four states that are put back at the end; the reads must precede the changes
    // below.
    const DWORD dwCull = ReadRenderState(device, D3DRS_CULLMODE);
    const DWORD dwAlphaRef = ReadRenderState(device, D3DRS_ALPHAREF);
    DWORD dwMagFilter = 0;
    device.GetSamplerState(0, D3DSAMP_MAGFILTER, &dwMagFilter);
    DWORD dwColourOp = 0;
    device.GetTextureStageState(0, D3DTSS_COLOROP, &dwColourOp);

    device.SetRenderState(D3DRS_ALPHAREF, ALPHA_REFERENCE);
    if (!pEngine || pEngine->GetRenderingClass() != BLENDLESS_RENDERING_CLASS)
    {
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    if (gpRenderCore && gpRenderCore->IsUnitStencilMarking())
    {
        device.SetRenderState(D3DRS_STENCILENABLE, TRUE);
        device.SetRenderState(D3DRS_STENCILREF, STENCIL_REFERENCE);
        device.SetRenderState(D3DRS_STENCILWRITEMASK, STENCIL_WRITE_MASK);
        // The stencil test always passes, so the mark is written wherever a pixel survives the
        // depth test, while pixels hidden behind something nearer keep their old value.
        device.SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        device.SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        device.SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    }
    ID3DXEffect* pEffect = HasVertexShading() && pEngine ? pEngine->GetBillboardEffect() : nullptr;
    if (pEffect)
    {
        if (IsShadowPass())
            pEffect->SetTechnique("Shadow");
        else
            pEffect->SetTechnique(pEngine->IsDeferredShading() ? "Color" : "Diffuse");
        if (pEngine->IsDeferredShading())
            pEffect->SetVector("vColor", gEngineDrawState.m_vCurrentColor);
        pEffect->SetTexture("ShadowMap", pEngine->GetStaticShadowMap(false));
        pEffect->SetTexture("SkyShadowMap", pEngine->GetStaticShadowDepth(true));
        UINT nPasses = 0;
        pEffect->Begin(&nPasses, 0);
        // The pass stays open across the draws of both groups, and pass 0 is the one used whatever
        // count Begin() reports.
        pEffect->BeginPass(0);
    }
    else
    {
        // At shading level 0 WriteInstance() has already moved the vertices into world space, so a
        // world matrix other than identity would transform them twice.
        D3DXMATRIX mIdentity;
        D3DXMatrixIdentity(&mIdentity);
        device.SetTransform(D3DTS_WORLD, &mIdentity);
        if (gpCamera)
        {
            device.SetTransform(D3DTS_VIEW, &gpCamera->GetView());
            device.SetTransform(D3DTS_PROJECTION, &gpCamera->GetProjection());
        }
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        // This format describes the first 20 bytes of a vertex; the stride of 84 set in
        // DrawSheet() steps over the 16 floats behind them.
        device.SetFVF(TEMPLATE_FVF);
    }
    // The marked soldiers first, while the stencil marks them; then the others without it.
    for (size_t nGroup = 0; nGroup < 2; ++nGroup)
    {
        if (nGroup == 1)
            device.SetRenderState(D3DRS_STENCILENABLE, FALSE);
        for (int nKind = 0; nKind < SHEET_COUNT; ++nKind)
            for (int nFrame = 0; HasSheet(nKind) && nFrame < FrameCount(nKind); ++nFrame)
                DrawSheet(nKind, nFrame, nGroup);
    }
    if (pEffect)
    {
        pEffect->EndPass();
        pEffect->End();
    }
    // Puts back the saved states. The blend settings stay as set above, and the stencil test is
    // off after the second group.
    device.SetRenderState(D3DRS_CULLMODE, dwCull);
    device.SetRenderState(D3DRS_ALPHAREF, dwAlphaRef);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, dwMagFilter);
    device.SetTextureStageState(0, D3DTSS_COLOROP, dwColourOp);
}

void CMasterUnitBillboard::DrawSheet(int nKind, int nFrame, size_t nGroup)
{
    const SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
    const int nCount = sheet.aFrameInstances[nGroup][static_cast<size_t>(nFrame)];
    const SFrame& frame = sheet.aFrames[static_cast<size_t>(nFrame)];
    if (nCount <= 0 || !sheet.apBuffers[nGroup])
        return;
    // A frame is drawn with its four sides or not at all. Missing normal maps matter just at
    // shading levels above 1; below that the diffuse pictures are enough.
    for (int i = 0; i < VIEW_COUNT; ++i)
        if (!frame.apLoaded[static_cast<size_t>(i)] ||
            (gEngineDrawState.m_nShadingLevel > 1 && !frame.apLoaded[static_cast<size_t>(VIEW_COUNT + i)]))
            return;
    IDirect3DDevice9& device = *gpD3DDevice;
    C_Engine* pEngine = GetSceneEngine();
    ID3DXEffect* pEffect = HasVertexShading() && pEngine ? pEngine->GetBillboardEffect() : nullptr;
    // A frequency of 1 means plain, non-instanced drawing, so a divider set by earlier instanced
    // draws cannot affect these.
    device.SetStreamSourceFreq(0, 1);
    device.SetStreamSourceFreq(1, 1);
    device.SetStreamSource(0, sheet.apBuffers[nGroup], 0, INSTANCE_STRIDE);
    // Counted in vertices, not bytes, yet it must match AddInstance(): frame 2 at capacity 10
    // starts at vertex 2 * 10 * 12 = 240, and 240 * 84 is byte 20160.
    const UINT nPart = static_cast<UINT>(nFrame) * static_cast<UINT>(sheet.nCapacity) * 2 * QUAD_VERTICES;
    for (const SSideDraw& side : SIDE_DRAWS)
    {
        device.SetRenderState(D3DRS_CULLMODE, side.dwCull);
        if (pEffect)
        {
            pEffect->SetTexture("DiffuseMap", frame.apLoaded[static_cast<size_t>(side.nView)]);
            pEffect->SetTexture("NormalMap", frame.apLoaded[static_cast<size_t>(VIEW_COUNT + side.nView)]);
            pEffect->SetFloat("fTexCoordMul", side.fTexCoordMul);
            // Parameters changed inside an open pass reach the device only through
            // CommitChanges(); without it the draw would use the previous side's pictures.
            pEffect->CommitChanges();
        }
        // The side quads follow room for a full capacity of front quads, not just the used ones:
        // in the example above, 240 + 10 * 6 = 300. Each instance then adds two triangles to the
        // draw.
        const UINT nStart = nPart + static_cast<UINT>(side.nQuad * sheet.nCapacity * QUAD_VERTICES);
        device.DrawPrimitive(D3DPT_TRIANGLELIST, nStart, static_cast<UINT>(nCount) * 2);
    }
}
