// Drawing the terrain: the ground pass, the billboard, solid, late and grass passes of the
// placed objects, the near and far static shadow maps and the relief normal map.

#include "engine/terrain/Terrain.h"

#include "engine/effects/Clouds.h"
#include "engine/effects/FootPrints.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/OctTree.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/TerrainMesh.h"
#include "engine/terrain/TerrainSubmesh.h"
#include "engine/ui/LoadGauge.h"
#include "platform/d3d9/Effect.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int SAMPLERS = 8;
constexpr int SHADER_VARIABLE_INNER_AREA = 52;
constexpr int RENDERING_CLASS_CLOSE = 2;
constexpr int RENDERING_CLASS_MAIN = 8;
constexpr UINT RELIEF_MAP_SIZE = 256;
constexpr DWORD RELIEF_CLEAR_COLOR = 0xFFFF7F7F;

// Sampler states are passed as DWORDs, but the mip bias is read as the bits of a float. 1.0f must
// therefore arrive as 0x3F800000; a plain cast would pass the integer 1.
DWORD FloatBits(float f)
{
    DWORD d = 0;
    std::memcpy(&d, &f, 4);
    return d;
}

// One matching mesh is enough, so a model of mixed kinds can be picked by more than one pass.
// Callers after a single kind pass it twice.
bool HasMeshOfKind(const CHierarchyMesh& model, int nKindA, int nKindB)
{
    for (int i = 0; i < model.GetMeshCount(); ++i)
        if (model.GetMesh(i)->m_iRenderKind == nKindA || model.GetMesh(i)->m_iRenderKind == nKindB)
            return true;
    return false;
}

// All meshes must be of kind 1 or 2, so one mesh of another kind moves the whole model out of the
// billboard pass. A model without meshes also answers true.
bool IsBillboardModel(const CHierarchyMesh& model)
{
    for (int i = 0; i < model.GetMeshCount(); ++i)
        if (model.GetMesh(i)->m_iRenderKind != 1 && model.GetMesh(i)->m_iRenderKind != 2)
            return false;
    return true;
}

// Only this pass is measured and has its distances shrunk by the load factors; shadow,
// special-state and other rendering classes keep the full distances.
bool IsNormalScenePass(const C_Engine* pEngine)
{
    return gpRenderCore && gpRenderCore->m_nPassKind == 3 && !gpRenderCore->m_bSpecialState && pEngine &&
           pEngine->GetRenderingClass() == RENDERING_CLASS_MAIN;
}

// The squared distance shrunk by a load factor: (sqrt(D) - sqrt(D) * f)^2.
float Shrink(float fDistanceSq, float fFactor)
{
    // The factor works on the plain distance, hence the root. With 100 and 0.25 the distance 10
    // becomes 7.5 and the result is 56.25; a factor of 0 keeps the distance and 1 brings it to
    // zero.
    const float d = std::sqrt(fDistanceSq);
    const float s = d - d * fFactor;
    return s * s;
}

// Saves the stencil states a pass changes and puts them back.
class CStencilRestorer
{
public:
    explicit CStencilRestorer(IDirect3DDevice9* pDevice) : m_pDevice(pDevice)
    {
        for (int i = 0; i < 4; ++i)
            pDevice->GetRenderState(STATES[i], &m_adwValues[i]);
    }
    // Runs at the end of the enclosing block, so whatever is drawn inside that block still sees
    // the changed states.
    ~CStencilRestorer()
    {
        for (int i = 0; i < 4; ++i)
            m_pDevice->SetRenderState(STATES[i], m_adwValues[i]);
    }
    // A copy would put the same states back a second time, at the end of its own life, so copying
    // is ruled out.
    CStencilRestorer(const CStencilRestorer&) = delete;
    CStencilRestorer& operator=(const CStencilRestorer&) = delete;

private:
    static constexpr D3DRENDERSTATETYPE STATES[4] = {D3DRS_STENCILENABLE, D3DRS_STENCILFUNC, D3DRS_STENCILPASS,
                                                     D3DRS_STENCILFAIL};
    IDirect3DDevice9* m_pDevice;
    DWORD m_adwValues[4] = {};
};
} // namespace

// Each limit is exclusive: a width of 1024 already gets 0.7 and 1600 gets the full 1.0. Narrower
// targets thus take a smaller share of the weather's bias.
float CTerrain::GetMipBiasFactor(UINT nWidth)
{
    if (nWidth < 800)
        return 0.4f;
    if (nWidth < 1024)
        return 0.5f;
    if (nWidth < 1280)
        return 0.7f;
    if (nWidth < 1600)
        return 0.9f;
    return 1.0f;
}

// The order matters: the ground draws with the bias the samplers came in with, the billboards with
// the weather's bias, and the solid objects and cloth with none. Grass, late objects, footprints
// and clouds are not drawn from here but have their own entry points. RenderStaticShadowMap calls
// this too, with the pass switches forced on.
void CTerrain::Render()
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    C_Engine* pEngine = GetSceneEngine();
    if (!pDevice || !pEngine)
        return;
    DWORD dwSavedBias = 0;
    pDevice->GetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, &dwSavedBias);
    for (DWORD i = 0; i < SAMPLERS; ++i)
        pDevice->SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    pEngine->GetSharedEffect()->SetFloat("fWeatherValue", pEngine->GetWeatherTextureValue());
    if (m_bGroundPass)
        RenderGround();

    // The weather's bias is scaled by the target's width: a bias of -2 at a width of 1024 gives -2
    // * 0.7 = -1.4. Without a weather system it is zero.
    const float fBias = (gpWeatherSystem ? gpWeatherSystem->GetMipBias() : 0.0f) *
                        GetMipBiasFactor(pEngine->GetRenderTargetWidth());
    for (DWORD i = 0; i < SAMPLERS; ++i)
    {
        pDevice->SetSamplerState(i, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        pDevice->SetSamplerState(i, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        pDevice->SetSamplerState(i, D3DSAMP_MIPMAPLODBIAS, FloatBits(fBias));
    }
    if (m_bObjectPass)
        RenderBillboardObjects();
    for (DWORD i = 0; i < SAMPLERS; ++i)
        pDevice->SetSamplerState(i, D3DSAMP_MIPMAPLODBIAS, FloatBits(0.0f));
    if (m_bThirdPass)
        RenderSolidObjects();
    // The placed objects draw at once; there is no batch left to flush.
    if (m_bObjectPass)
        for (CTerrainMesh* pObject : m_aMeshes)
            pObject->RegenerateBillboards();
    if (m_pCloth)
        m_pCloth->Render();
    // Only sampler 0's bias was read at the start, and that one value goes back into all eight
    // samplers.
    for (DWORD i = 0; i < SAMPLERS; ++i)
        pDevice->SetSamplerState(i, D3DSAMP_MIPMAPLODBIAS, dwSavedBias);
}

void CTerrain::RenderGround()
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    C_Engine* pEngine = GetSceneEngine();
    if (!pDevice || !pEngine)
        return;
    ID3DXEffect* pShared = pEngine->GetSharedEffect();
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pShared->SetTexture("VertexColorMap", m_pVertexColorMap);
    pEngine->SetShaderVariable(SHADER_VARIABLE_INNER_AREA, D3DXVECTOR4(m_vInnerArea.x, m_vInnerArea.y, 1.0f, 0.0f));
    ID3DXEffect* pGround = pEngine->GetGroundEffect();
    pGround->SetFloat("fLightDirRatio", m_afGroundShader[1]);
    pGround->SetFloat("fVertexColorRatio", m_afGroundShader[2]);
    pGround->SetFloat("fExtraOrdinaryBrightness", m_afGroundShader[3]);
    // The distance is squared, like the global it comes from. 0.71428573 * 1.4 is about 1, so the
    // two values set here multiply back to the border: 700 gives a fade distance of about 500, and
    // 500 * 1.4 is 700 again. Change one and the other has to follow.
    pGround->SetFloat("fFadeDistance", gfGrassBorderDistanceSq * 0.71428573f);
    pGround->SetFloat("fAlphaZeroDistance", 1.4f);
    pEngine->GetSecondGroundEffect()->SetFloat("fLightDirRatio", m_afGroundShader[0]);
    pShared->SetTexture("ICTexture", m_apColorization[0]);
    pShared->SetTexture("OCTexture", m_apColorization[1]);
    pShared->SetFloat("fColorizationStrength", m_fColorizationStrength);

    C_RenderCore* pCore = gpRenderCore;
    // The shader values above are set even when no ground is drawn. Pass kinds 0 and 1 stop here,
    // so a static shadow map, rendered as kind 0, holds no ground when there is a render core.
    // Without a render core the ground is drawn, with shadows.
    if ((pCore && (pCore->m_nPassKind == 0 || pCore->m_nPassKind == 1)) || (pCore && !pCore->m_bGroundSwitch) ||
        !m_pGroundObject || !m_pGroundObject->GetMesh())
        return;
    CHierarchyMesh* pModel = m_pGroundObject->GetMesh();
    const bool bShadows = !pCore || pCore->m_bShadowSwitch;
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    for (int i = 0; i < pModel->GetMeshCount(); ++i)
    {
        // Ground entries match the model's meshes by index. A mesh beyond the end of the entries
        // has no visibility to ask for and is drawn, as are all of them when there is no octree.
        if (m_pOctTree && i < m_aGroundEntries.GetCount() && !m_aGroundEntries[i]->IsVisible())
            continue;
        CMesh* pMesh = pModel->GetMesh(i);
        // In the close class a mesh is skipped once its bounding sphere lies wholly outside the
        // camera's range. With a range of 50 and a radius of 10, a centre 60 away is still drawn
        // and one 61 away is not.
        if (pEngine->GetRenderingClass() == RENDERING_CLASS_CLOSE && pCore)
        {
            const D3DXVECTOR3 d = pCore->m_vCameraPosition - pMesh->m_vCenter;
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > pCore->m_fRange + pMesh->m_fRadius)
                continue;
        }
        pEngine->AddReliefPolygons(GetSubmeshFaceCount(*pMesh));
        for (int s = 0; s < GetSubmeshSubsetCount(*pMesh); ++s)
        {
            pShared->SetTexture("VertexColorMap", m_pVertexColorMap);
            if (bShadows)
            {
                IDirect3DTexture9* pShadow = pEngine->GetStaticShadowMap(false);
                pShared->SetTexture("StaticShadowMap", pShadow ? pShadow : pEngine->GetFallbackTexture());
                pShared->SetMatrix("mStaticShadowMap", m_mStaticShadow);
            }
            DrawSubmeshSubset(pDevice, *pMesh, s, nullptr, pMesh->m_iAlphaRefBias, 1);
        }
    }
    // Alpha testing is switched on whatever it was before, so passes that follow the ground can
    // count on it.
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
}

// The ground and second objects are left out here, since RenderGround handles the ground on its
// own. The model is checked before pSelect runs, so the selectors may dereference GetMesh without
// a test. They must capture nothing, as they are passed as plain function pointers.
void CTerrain::RenderObjects(bool (*pSelect)(const CTerrainMesh&), bool bLatePass)
{
    for (CTerrainMesh* pObject : m_aMeshes)
        if (pObject->GetMesh() && !IsGroundOrSecond(pObject) && pSelect(*pObject))
            pObject->Render(false, bLatePass, -1);
}

void CTerrain::RenderBillboardObjects()
{
    C_Engine* pEngine = GetSceneEngine();
    const bool bMeasure = IsNormalScenePass(pEngine);
    // The distance is a global that the objects' drawing can read, so it is shrunk only for the
    // time of this pass and then put back. A return added in between would leave it shrunk, and
    // the next frame would shrink it further; it would also leave the query open.
    const float fKept = gfBillboardDistanceSq;
    if (bMeasure)
    {
        gfBillboardDistanceSq = Shrink(fKept, m_afLoadFactor[0]);
        if (m_apQueries[0])
            m_apQueries[0]->Issue(D3DISSUE_BEGIN);
    }
    RenderObjects([](const CTerrainMesh& o) { return IsBillboardModel(*o.GetMesh()); }, false);
    if (bMeasure)
    {
        if (m_apQueries[0])
            m_apQueries[0]->Issue(D3DISSUE_END);
        gfBillboardDistanceSq = fKept;
    }
}

// One mesh of kind 0 or 4 brings in the whole object, so a model that also has kind 3 meshes is
// passed to Render here and again in RenderGrass.
void CTerrain::RenderSolidObjects()
{
    RenderObjects([](const CTerrainMesh& o) { return HasMeshOfKind(*o.GetMesh(), 0, 4); }, false);
}

// Runs only in rendering classes other than the main one, in pass kind 3. It takes every object
// without a kind 3 mesh, billboards included, and tells them through bLatePass that this is the
// late pass.
void CTerrain::RenderLateObjects()
{
    C_Engine* pEngine = GetSceneEngine();
    if (!m_bThirdPass || !pEngine || pEngine->GetRenderingClass() == RENDERING_CLASS_MAIN || !gpRenderCore ||
        gpRenderCore->m_nPassKind != 3 || !gpD3DDevice)
        return;
    gpD3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    RenderObjects([](const CTerrainMesh& o) { return !HasMeshOfKind(*o.GetMesh(), 3, 3); }, true);
}

void CTerrain::RenderGrass()
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    C_Engine* pEngine = GetSceneEngine();
    if (!m_bReliefPass || !pDevice || !pEngine)
        return;
    const bool bMeasure = IsNormalScenePass(pEngine);
    const float fKept = gfGrassBorderDistanceSq;
    if (bMeasure)
    {
        gfGrassBorderDistanceSq = Shrink(fKept, m_afLoadFactor[1]);
        if (m_apQueries[1])
            m_apQueries[1]->Issue(D3DISSUE_BEGIN);
    }
    {
        // This block bounds the stencil changes: the restorer puts the states back at its closing
        // brace, before the query ends.
        CStencilRestorer stencil(pDevice);
        pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        // A pixel passes where the stencil differs from the reference value, which is set
        // elsewhere, and then zeroes the stencil; a failing one leaves it as it is. With a
        // reference of zero, a pixel drawn once would therefore not pass again.
        pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
        pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_ZERO);
        pDevice->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        ID3DXEffect* pShared = pEngine->GetSharedEffect();
        pShared->SetInt("g_iGrassVelvetFlag", m_bGroundVelvet ? 1 : 0);
        pShared->SetVector("g_vInnerAreaSize", D3DXVECTOR4(m_vInnerArea.x, m_vInnerArea.y, 0.0f, 0.0f));
        pShared->SetTexture("ReliefInnerAreaNormalMap", m_pReliefNormalMap);
        RenderObjects([](const CTerrainMesh& o) { return HasMeshOfKind(*o.GetMesh(), 3, 3); }, false);
        // Depth writing is not among the states the restorer saves, so it is switched on here by
        // hand for what draws next.
        pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    }
    if (bMeasure)
    {
        if (m_apQueries[1])
            m_apQueries[1]->Issue(D3DISSUE_END);
        gfGrassBorderDistanceSq = fKept;
    }
}

void CTerrain::RenderFootPrints()
{
    if (m_pFootPrints && gpRenderCore && !gpRenderCore->m_bSpecialState && gpRenderCore->m_nPassKind == 3)
        m_pFootPrints->Render();
}

void CTerrain::RenderClouds()
{
    if (m_pClouds)
        m_pClouds->Render();
}

// -----------------------------------------------------------------------------------------------
// Static shadow maps

void CTerrain::GenerateStaticShadowMap(bool bForce)
{
    // Counts every request, also those turned down below; m_nStaticShadowMapRenders counts the
    // maps really started.
    ++m_nStaticShadowMapRequests;
    C_Engine* pEngine = GetSceneEngine();
    if (!pEngine || pEngine->GetShadowDetail() == 0 || pEngine->GetMachineLevel() < 2)
        return;
    // Unforced requests are limited to one render per interval. A forced one skips the wait but
    // not the detail and machine level checks above, and it restarts the interval as well.
    if (m_fTimeSinceStaticShadowMap < STATIC_SHADOW_INTERVAL && !bForce)
        return;
    m_fTimeSinceStaticShadowMap = 0.0f;
    RenderStaticShadowMap(false);
}

void CTerrain::GenerateFarStaticShadowMap()
{
    C_Engine* pEngine = GetSceneEngine();
    if (!pEngine || pEngine->GetShadowDetail() == 0 || pEngine->GetMachineLevel() < 2)
        return;
    RenderStaticShadowMap(true);
}

// Renders the scene from the light into the near or far map, borrowing the engine's normal state:
// render target, pass kind, rendering class, visibility and light matrices are all switched over,
// Render draws the objects, and everything is then switched back and recomputed. A new early
// return after the flags below are set would leave the terrain in shadow mode.
void CTerrain::RenderStaticShadowMap(bool bFar)
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    C_Engine* pEngine = GetSceneEngine();
    if (!pDevice || !pEngine)
        return;
    ++m_nStaticShadowMapRenders;
    StepLoadGauge();
    DWORD dwSlopeBias = 0;
    pDevice->GetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, &dwSlopeBias);
    m_bOctreeBypass = true;
    if (bFar)
        m_bFarStaticShadowGeneration = true;

    IDirect3DSurface9* pKeptTarget = nullptr;
    IDirect3DSurface9* pKeptDepth = nullptr;
    pDevice->GetRenderTarget(0, &pKeptTarget);
    pDevice->GetDepthStencilSurface(&pKeptDepth);
    IDirect3DTexture9* pShadowMap = pEngine->GetStaticShadowMap(bFar);
    IDirect3DSurface9* pTarget = nullptr;
    if (pShadowMap)
        pShadowMap->GetSurfaceLevel(0, &pTarget);
    IDirect3DSurface9* pDepth = nullptr;
    // Deferred shading lends the engine's own surface, while the other path gets a new reference
    // from the texture. The AddRef evens this out, so the release at the end fits both.
    if (pEngine->IsDeferredShading())
    {
        pDepth = pEngine->GetDeferredDepthSurface();
        if (pDepth)
            pDepth->AddRef();
    }
    else if (IDirect3DTexture9* pDepthTexture = pEngine->GetStaticShadowDepth(bFar))
        pDepthTexture->GetSurfaceLevel(0, &pDepth);

    // Advances to the first rendering class whose flags have the lowest bit set; a negative class
    // means none was found and ends the loop.
    pEngine->ResetRenderingClass();
    while (pEngine->GetRenderingClass() >= 0 && !(pEngine->GetRenderingClassFlags() & 1))
        pEngine->AdvanceRenderingClass();

    if (gpRenderCore)
        gpRenderCore->SetPassKind(0);
    // Visibility and light matrices depend on the pass kind and class chosen above, so they are
    // refreshed before the light matrices are read below.
    UpdateVisibility();
    Update(0.0f);
    pEngine->Update(0.0f);
    pEngine->UpdateLightMatrices(false);
    // A reference to the member, so the product outlives this call: RenderGround later passes the
    // near one to the shader as mStaticShadowMap. D3DX multiplies row vectors, so light matrix 0
    // applies first and 1 second.
    D3DXMATRIX& mShadow = bFar ? m_mFarStaticShadow : m_mStaticShadow;
    mShadow = pEngine->GetLightMatrix(0) * pEngine->GetLightMatrix(1);
    pEngine->SetShadowMatrix(mShadow);

    const DWORD dwDepth = pDepth ? 1 : 0;
    pDevice->SetRenderState(D3DRS_ZENABLE, dwDepth);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, dwDepth);
    pDevice->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
    pDevice->SetRenderTarget(0, pTarget);
    pDevice->SetDepthStencilSurface(pDepth);
    pDevice->BeginScene();
    // Depth and stencil may be cleared only when a depth surface is bound; Direct3D fails a Clear
    // that asks for them without one. The target starts at full white and the depth at the far
    // end, 1.0.
    pDevice->Clear(0, nullptr, pDepth ? (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL) : D3DCLEAR_TARGET,
                   0xFFFFFFFF, 1.0f, 0);
    if (gpCamera)
        gpCamera->UpdateMatrices();
    // The map needs the objects even if their passes are switched off on screen, so the three
    // switches are forced on for this one call and then put back. Grass stays out, as Render does
    // not draw it.
    const bool bGround = m_bGroundPass, bObjects = m_bObjectPass, bThird = m_bThirdPass;
    m_bGroundPass = m_bObjectPass = m_bThirdPass = true;
    pEngine->GetSharedEffect()->SetTexture("ShadowMapToSample", pShadowMap);
    pEngine->GetSharedEffect()->SetFloat("fDeferredShadowBias", bFar ? 0.0005f : 0.001f);
    Render();
    m_bGroundPass = bGround;
    m_bObjectPass = bObjects;
    m_bThirdPass = bThird;
    pDevice->EndScene();
    // Without a depth surface both states were set to 0 above; with one they are already 1.
    if (!pDepth)
    {
        pDevice->SetRenderState(D3DRS_ZENABLE, 1);
        pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    }
    pDevice->SetRenderTarget(0, pKeptTarget);
    pDevice->SetDepthStencilSurface(pKeptDepth);

    // Returns to pass kind 3, not to the kind found on entry, so this must not be called from the
    // middle of another kind of pass. The updates below then redo for the camera what was computed
    // for the light.
    if (gpRenderCore)
        gpRenderCore->SetPassKind(3);
    m_bOctreeBypass = false;
    m_bFarStaticShadowGeneration = false;
    pEngine->ResetRenderingClass();
    UpdateVisibility();
    Update(0.0f);
    pEngine->Update(0.0f);
    pEngine->UpdateLightMatrices(false);

    // GetRenderTarget, GetDepthStencilSurface and GetSurfaceLevel each add a reference, which must
    // be given back here or the surfaces would never be freed. Those not obtained are still null
    // and skipped.
    for (IDirect3DSurface9** ppSurface : {&pKeptTarget, &pKeptDepth, &pTarget, &pDepth})
        if (*ppSurface)
        {
            (*ppSurface)->Release();
            *ppSurface = nullptr;
        }
    pDevice->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, dwSlopeBias);
}

// Draws the ground model through the relief effect into a temporary 256 by 256 target, copies the
// pixels to system memory and from there into the managed texture that RenderGrass binds as
// ReliefInnerAreaNormalMap. If the target can't be created, the function returns early and the
// previous map stays.
void CTerrain::GenerateReliefNormalMap()
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    C_Engine* pEngine = GetSceneEngine();
    ID3DXEffect* pRelief = pEngine ? pEngine->GetReliefEffect() : nullptr;
    if (!pDevice || !pRelief || !m_pGroundObject || !m_pGroundObject->GetMesh())
        return;
    StepLoadGauge();
    IDirect3DSurface9* pTarget = nullptr;
    if (pDevice->CreateRenderTarget(RELIEF_MAP_SIZE, RELIEF_MAP_SIZE, D3DFMT_A8R8G8B8, 0, 0, 0, &pTarget, nullptr) < 0 ||
        !pTarget)
        return;
    IDirect3DSurface9* pKeptTarget = nullptr;
    IDirect3DSurface9* pKeptDepth = nullptr;
    pDevice->GetRenderTarget(0, &pKeptTarget);
    pDevice->GetDepthStencilSurface(&pKeptDepth);
    pDevice->BeginScene();
    pDevice->SetRenderTarget(0, pTarget);
    pDevice->SetDepthStencilSurface(nullptr);
    const D3DVIEWPORT9 viewport{0, 0, RELIEF_MAP_SIZE, RELIEF_MAP_SIZE, 0.0f, 1.0f};
    pDevice->SetViewport(&viewport);
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, RELIEF_CLEAR_COLOR, 1.0f, 0);

    static constexpr D3DRENDERSTATETYPE STATES[7] = {D3DRS_ZENABLE,    D3DRS_ZWRITEENABLE,     D3DRS_STENCILENABLE,
                                                     D3DRS_FOGENABLE,  D3DRS_ALPHATESTENABLE, D3DRS_ALPHABLENDENABLE,
                                                     D3DRS_CULLMODE};
    DWORD adwKept[7] = {};
    // Each state is saved and then switched off. Cull mode is the exception, because 0 is not one
    // of its values: D3DCULL_NONE is 1.
    for (int i = 0; i < 7; ++i)
    {
        pDevice->GetRenderState(STATES[i], &adwKept[i]);
        pDevice->SetRenderState(STATES[i], STATES[i] == D3DRS_CULLMODE ? D3DCULL_NONE : 0);
    }
    pRelief->SetTechnique("ReliefNormalProjection");
    UINT nPasses = 0;
    pRelief->Begin(&nPasses, 0);
    pRelief->BeginPass(0);
    pRelief->SetVector("g_vInnerAreaSize", D3DXVECTOR4(m_vInnerArea.x, m_vInnerArea.y, 0.0f, 0.0f));
    CHierarchyMesh* pModel = m_pGroundObject->GetMesh();
    for (int i = 0; i < pModel->GetMeshCount(); ++i)
        for (int s = 0; s < GetSubmeshSubsetCount(*pModel->GetMesh(i)); ++s)
            DrawSubmeshSubset(pDevice, *pModel->GetMesh(i), s, nullptr, 0, 1);
    pRelief->EndPass();
    pRelief->End();
    for (int i = 0; i < 7; ++i)
        pDevice->SetRenderState(STATES[i], adwKept[i]);
    pDevice->SetRenderTarget(0, pKeptTarget);
    pDevice->SetDepthStencilSurface(pKeptDepth);
    pDevice->EndScene();

    // GetRenderTargetData needs a system memory surface of the target's size and format. The
    // detour is needed because the render target was created as not lockable.
    IDirect3DSurface9* pCopy = nullptr;
    pDevice->CreateOffscreenPlainSurface(RELIEF_MAP_SIZE, RELIEF_MAP_SIZE, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &pCopy,
                                         nullptr);
    if (pCopy)
        pDevice->GetRenderTargetData(pTarget, pCopy);
    pTarget->Release();
    if (m_pReliefNormalMap)
        m_pReliefNormalMap->Release();
    // Cleared before the new texture is made, so if the copy or the texture fails, the member is
    // null and not a pointer to the released map.
    m_pReliefNormalMap = nullptr;
    if (pCopy && pDevice->CreateTexture(RELIEF_MAP_SIZE, RELIEF_MAP_SIZE, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        &m_pReliefNormalMap, nullptr) >= 0)
    {
        D3DLOCKED_RECT rect;
        m_pReliefNormalMap->LockRect(0, &rect, nullptr, 0);
        std::memcpy(rect.pBits, pCopy->GetBytes().data(), RELIEF_MAP_SIZE * RELIEF_MAP_SIZE * 4);
        m_pReliefNormalMap->UnlockRect(0);
    }
    if (pCopy)
        pCopy->Release();
    for (IDirect3DSurface9* pSurface : {pKeptTarget, pKeptDepth})
        if (pSurface)
            pSurface->Release();
}
