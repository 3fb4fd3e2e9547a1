/*
 * Makes the pictures of a model and draws them on instanced quads in place of its meshes.
 * GenerateImages first tries the cached files; if a lit weather preset has no picture, it renders
 * the model for each lit preset, saves the results and loads them back through the texture loader.
 * Frame drawing is a separate path: ClearInstances resets the count, AddInstance locks the
 * instance buffer on first use and appends to it, and Render unlocks it and issues the draw. Both
 * paths change state shared with the device, camera, engine or weather system, so the saves and
 * restores around them must stay paired.
 */
#include "engine/models/HierarchyMeshBillboard.h"

#include "engine/effects/WeatherSystem.h"
#include "engine/models/DrawStates.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ErrorHandler.h"
#include "engine/scene/TexLoader.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/ui/LoadGauge.h"
#include "platform/d3d9/SurfaceSaver.h"
#include "platform/engine/D3DWatch.h"
#include "system/foundation/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

namespace
{
constexpr int LOG_LEVEL = 100;
// Stretches the engine's near and far shadow distances while the pictures are rendered;
// RenderImages puts the old values back.
constexpr float SHADOW_DISTANCE_FACTOR = 10.0f;
constexpr float SHADOW_SLOPE_BIAS = 5.0f;
constexpr int PICTURE_ALPHA_BIAS = 60;
constexpr int DRAW_ALPHA_BIAS = 70;
// The rendering class whose impostors are drawn without blending.
constexpr int OPAQUE_RENDERING_CLASS = 8;
constexpr float DEFERRED_SHADOW_BIAS = 0.005f;
// Three floats for each quad corner. The fixed-function path uses this constant, while the effect
// path takes its stride from the declaration.
constexpr UINT QUAD_STRIDE = 12;
// Two texture coordinates of three floats each.
constexpr DWORD INSTANCE_FVF = 0x200 | 0x10000 | 0x40000;

// Stream 0 holds the quad's corners, stream 1 the 24-byte instances. The offsets 0 and 12 of
// stream 1 must match where AddInstance copies its two vectors, and INSTANCE_BYTES must cover
// both.
const D3DVERTEXELEMENT9 DECLARATION[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 0},
    {1, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END,
};

// The engine's progress lines; the engine log holder keeps none, so they go to the system log.
void EngineLog(const char* pszLine)
{
    if (g_pErrorHandler)
        g_pErrorHandler->Log(LOG_LEVEL, pszLine);
    // The line goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    CoreLog(LOG_GRAPHENGINE, LOG_LEVEL, "%s", pszLine);
}

// Keeps a sum of mesh bias and constant inside the 0 to 255 range of the alpha reference. A bias
// of 200 plus 70 gives 270 and becomes 255; -80 plus 70 gives -10 and becomes 0 instead of
// wrapping to a huge unsigned value.
DWORD ClampAlphaRef(int nRef)
{
    return static_cast<DWORD>(std::clamp(nRef, 0, 255));
}

// Render states are passed as DWORDs, but some are read as floats. The bits are copied unchanged:
// 5.0f becomes 0x40A00000, where a plain cast would give the integer 5.
DWORD FloatBits(float f)
{
    DWORD dw = 0;
    std::memcpy(&dw, &f, sizeof dw);
    return dw;
}

void SetPassKind(int nKind)
{
    if (gpRenderCore)
        gpRenderCore->SetPassKind(nKind);
}

void SetBillboardRendering(bool bOn)
{
    if (C_Engine* pEngine = GetSceneEngine())
        pEngine->SetBillboardRendering(bOn);
}

// A step of the gauge without switching the loading screen on again.
void GaugeStep()
{
    if (gpLoadGauge)
        gpLoadGauge->Step();
}

// False without a weather system, so code behind this test may use gpWeatherSystem without
// checking it again.
bool PresetHasLights(int iPreset)
{
    return gpWeatherSystem && gpWeatherSystem->GetPresetLightCount(iPreset) > 0;
}

// A name that stays one file name inside the cache folder: no separator, no drive, no climbing.
bool StaysInFolder(const CString& sName)
{
    const std::string s = sName.GetString();
    return !s.empty() && s.find_first_of("/\\:") == std::string::npos && s != "." && s != "..";
}

// Creates the folder when it is missing; an existing one is no error.
bool MakeFolder(const CString& sFolder)
{
    // The result is judged by the error code, because create_directory also returns false for a
    // folder that already exists. It makes one level only, so the parent has to be there first.
    std::error_code error;
    std::filesystem::create_directory(std::filesystem::path(sFolder.GetString()), error);
    return !error;
}

// The camera's place and matrices, kept while the pictures are drawn.
struct SCameraState
{
    D3DXVECTOR3 vEye;
    D3DXMATRIX mView;
    D3DXMATRIX mProjection;
};
} // namespace

// The mesh must not be null, as its box is read here. It is kept as a plain pointer and not
// released by the destructor, so it has to outlive this object.
CHierarchyMeshBillboard::CHierarchyMeshBillboard(CHierarchyMesh* pMesh, int nCapacity) : m_pMesh(pMesh)
{
    EngineLog("Creating BillBoard Vertex Buffers");
    // Set before OnRestoreDevice, which sizes the instance buffer from it. A request for 10 gives
    // 12 entries, and a negative one gives 2.
    m_iCapacity = std::max(nCapacity, 0) + 2;
    OnRestoreDevice();
    const D3DXVECTOR3& vSize = pMesh->GetBoxSize();
    const D3DXVECTOR3& vCentre = pMesh->GetBoxCentre();
    // Width over height, with a box of no height counted as 1 to avoid dividing by zero. A box 10
    // wide and 20 high gives 0.5.
    m_fAspect = vSize.z != 0.0f ? (vSize.x / 2) / (vSize.z / 2) : 1.0f;
    m_matMaterial.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_matMaterial.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    // This pair of matrices moves between the model's own space and one with the box centre at the
    // origin. DrawModel passes the inverse on, so that the model sits where the picture camera
    // looks.
    D3DXMatrixTranslation(&m_mCenter, vCentre.x, vCentre.y, vCentre.z);
    D3DXMatrixTranslation(&m_mCenterInverse, -vCentre.x, -vCentre.y, -vCentre.z);
    SetPictureCamera();
    CreateQuad();
    m_vHalfSize = vSize * 0.5f;
    m_iImageHeight = ImageHeightFor(vSize.x, vSize.z);
    EngineLog("Getting Default RenderTarget");
    EngineLog("Billboard creation successed");
}

CHierarchyMeshBillboard::~CHierarchyMeshBillboard()
{
    // A buffer still locked from AddInstance has to be unlocked before it is released.
    UnlockInstances();
    ReleaseTextures();
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pInstanceBuffer);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pQuadBuffer);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pQuadIndices);
    if (m_pDeclaration)
        m_pDeclaration->Release();
    m_pDeclaration = nullptr;
}

// Prefers the mesh's device and falls back to the global one. The result can still be null, so
// entry points test it before the render helpers dereference it.
IDirect3DDevice9* CHierarchyMeshBillboard::Device() const
{
    IDirect3DDevice9* pDevice = m_pMesh ? m_pMesh->GetDevice() : nullptr;
    return pDevice ? pDevice : gpD3DDevice;
}

// Places the camera on the positive Y axis, looking at the origin with Z up. With the fallback
// field of view of 45 degrees and a box 10 high, the distance is 5 / 0.414, about 12.07. The
// projection is orthographic, so this distance does not scale the picture; it only sets the depth
// range, here 1 to about 24.14. The visible area is exactly the box's width by its height.
void CHierarchyMeshBillboard::SetPictureCamera()
{
    const D3DXVECTOR3& vSize = m_pMesh->GetBoxSize();
    const float fFov = gpCamera ? gpCamera->GetFov() : 0.78539819f;
    const float fDistance = (vSize.z / 2) / std::tan(fFov / 2);
    const D3DXVECTOR3 vEye(0.0f, fDistance, 0.0f);
    const D3DXVECTOR3 vAt(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 vUp(0.0f, 0.0f, 1.0f);
    D3DXMatrixLookAtLH(&m_mView, &vEye, &vAt, &vUp);
    D3DXMatrixOrthoLH(&m_mProjection, vSize.x, vSize.z, 1.0f, 2 * fDistance);
}

void CHierarchyMeshBillboard::CreateQuad()
{
    IDirect3DDevice9* pDevice = Device();
    if (!pDevice)
        return;
    // Corners lie at -1 and 1, in the order lower left, lower right, upper left, upper right. The
    // two triangles share the diagonal between corners 1 and 2.
    static const float QUAD[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    static const WORD INDICES[6] = {0, 1, 2, 1, 3, 2};
    void* pData = nullptr;
    // Managed buffers survive a device reset, which is why OnLostDevice and OnRestoreDevice leave
    // the quad alone.
    if (CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, pDevice, sizeof QUAD, 0, D3DFVF_XYZ, D3DPOOL_MANAGED,
                                          &m_pQuadBuffer) == S_OK &&
        m_pQuadBuffer->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, QUAD, sizeof QUAD);
        m_pQuadBuffer->Unlock();
    }
    if (CD3DWatch::SafeCreateIndexBuffer(__FILE__, __LINE__, pDevice, sizeof INDICES, 0, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &m_pQuadIndices) == S_OK &&
        m_pQuadIndices->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, INDICES, sizeof INDICES);
        m_pQuadIndices->Unlock();
    }
}

int CHierarchyMeshBillboard::ImageHeightFor(float fSizeX, float fSizeZ)
{
    // A flat, empty or broken box has no aspect: its pictures are square.
    if (!std::isfinite(fSizeX) || !std::isfinite(fSizeZ) || !(fSizeX > 0.0f) || !(fSizeZ > 0.0f))
        return IMAGE_WIDTH;
    // A box 20 wide and 18 high has aspect 1.11; 64 / 1.11 is 57.6, cut to 57 and raised to 60. A
    // box 100 wide and 1 high gives 0.64, cut to 0, which the last line lifts to 4.
    const float fAspect = (fSizeX / 2) / (fSizeZ / 2);
    const double dHeight = std::trunc(IMAGE_WIDTH / static_cast<double>(fAspect));
    // The cap is applied while the value is still a double, because a very narrow box can give a
    // height that no int can hold. 4096 is itself a multiple of 4, so the rounding below cannot
    // pass it.
    int iHeight = dHeight > 4096.0 ? 4096 : static_cast<int>(dHeight);
    if (iHeight % 4 != 0)
        iHeight += 4 - iHeight % 4;
    return iHeight < 4 ? 4 : iHeight;
}

bool CHierarchyMeshBillboard::CacheFileName(const CString& sModelPath, const CString& sModelName, int iPreset,
                                            CString& sFile)
{
    // Checked before the preset indexes gsWeatherPresetNames. On either failure sFile is left
    // untouched.
    if (iPreset < 0 || iPreset >= PRESET_COUNT)
        return false;
    if (!StaysInFolder(sModelName))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMeshBillboard: the model name \"%s\" would leave its cache folder",
                sModelName.GetString());
        return false;
    }
    sFile = sModelPath;
    sFile += "Cache/Billboard/TBB_";
    sFile += sModelName;
    sFile += gsWeatherPresetNames[iPreset];
    sFile += ".bmp";
    return true;
}

// ---------------------------------------------------------------------------------------------
// The instance buffer

void CHierarchyMeshBillboard::CreateInstanceBuffer()
{
    // Expects that no instance buffer is held, since the pointer is overwritten: OnRestoreDevice
    // tests for that and SetCapacity releases the old one first. A failed creation leaves
    // LockInstances nothing to lock, so AddInstance drops its input.
    IDirect3DDevice9* pDevice = Device();
    if (!pDevice || m_iCapacity <= 0)
        return;
    // The dynamic flag is what permits the discarding lock in LockInstances.
    CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, pDevice, static_cast<UINT>(m_iCapacity) * INSTANCE_BYTES,
                                      D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, INSTANCE_FVF,
                                      D3DPOOL_DEFAULT, &m_pInstanceBuffer);
}

void CHierarchyMeshBillboard::ReleaseInstanceBuffer()
{
    UnlockInstances();
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pInstanceBuffer);
}

// Direct3D 9 refuses to reset a device while default-pool resources are still held, so the
// instance buffer has to go before the reset.
void CHierarchyMeshBillboard::OnLostDevice()
{
    ReleaseInstanceBuffer();
    if (m_pDeclaration)
        m_pDeclaration->Release();
    m_pDeclaration = nullptr;
}

// Creates only what is missing, so a repeated call does no harm; the constructor uses it for the
// first creation too.
void CHierarchyMeshBillboard::OnRestoreDevice()
{
    if (!m_pInstanceBuffer && m_iCapacity > 0)
        CreateInstanceBuffer();
    IDirect3DDevice9* pDevice = Device();
    if (!pDevice || m_pDeclaration)
        return;
    if (pDevice->CreateVertexDeclaration(DECLARATION, &m_pDeclaration) == S_OK)
    {
        // The strides come from the declaration itself: 12 bytes for stream 0 and 24 for stream 1.
        m_nQuadStride = D3DXGetDeclVertexSize(DECLARATION, 0);
        m_nInstanceStride = D3DXGetDeclVertexSize(DECLARATION, 1);
    }
}

void CHierarchyMeshBillboard::SetCapacity(int nCapacity)
{
    m_iCapacity = std::max(nCapacity, 0) + 2;
    ReleaseInstanceBuffer();
    // The new buffer has none of the old contents, so the count must not survive the old one.
    m_iInstanceCount = 0;
    CreateInstanceBuffer();
}

// Does nothing when the buffer is already locked, so AddInstance can call it for each instance.
// The discarding lock returns memory with undefined contents; a frame's instances therefore have
// to be added under one lock, between ClearInstances and Render.
void CHierarchyMeshBillboard::LockInstances()
{
    if (m_pInstanceData || !m_pInstanceBuffer)
        return;
    void* pData = nullptr;
    if (m_pInstanceBuffer->Lock(0, 0, &pData, D3DLOCK_DISCARD) == S_OK)
        m_pInstanceData = static_cast<BYTE*>(pData);
}

void CHierarchyMeshBillboard::UnlockInstances()
{
    if (!m_pInstanceData)
        return;
    m_pInstanceBuffer->Unlock();
    m_pInstanceData = nullptr;
}

// Leaves the buffer locked for the next call; Render or ClearInstances ends the lock. The count
// grows only after both vectors are written, so a failed lock adds nothing. Instance 3 fills bytes
// 72 to 95.
void CHierarchyMeshBillboard::AddInstance(const D3DXVECTOR3& vFirst, const D3DXVECTOR3& vSecond)
{
    if (m_iInstanceCount >= m_iCapacity)
        return;
    LockInstances();
    if (!m_pInstanceData)
        return;
    BYTE* p = m_pInstanceData + static_cast<size_t>(m_iInstanceCount) * INSTANCE_BYTES;
    std::memcpy(p, &vFirst.x, 12);
    std::memcpy(p + 12, &vSecond.x, 12);
    ++m_iInstanceCount;
}

// Unlocking here makes the next AddInstance take a new discarding lock, so the new frame does not
// overwrite data the device may still be reading.
void CHierarchyMeshBillboard::ClearInstances()
{
    m_iInstanceCount = 0;
    UnlockInstances();
}

// ---------------------------------------------------------------------------------------------
// The pictures

IDirect3DTexture9* CHierarchyMeshBillboard::GetTexture(int iPreset) const
{
    // An index out of range is allowed and gives null. RenderWithEffect relies on this, passing -1
    // when there is no weather system.
    return iPreset >= 0 && iPreset < PRESET_COUNT ? m_apTextures[iPreset] : nullptr;
}

bool CHierarchyMeshBillboard::AnyPresetHasLights() const
{
    for (int i = 0; i < PRESET_COUNT; ++i)
        if (PresetHasLights(i))
            return true;
    return false;
}

// Presets without lights get no picture and so do not count as missing.
bool CHierarchyMeshBillboard::HasEveryPicture() const
{
    for (int i = 0; i < PRESET_COUNT; ++i)
        if (PresetHasLights(i) && !m_apTextures[i])
            return false;
    return true;
}

void CHierarchyMeshBillboard::CreateTextures()
{
    IDirect3DDevice9* pDevice = Device();
    if (!pDevice)
        return;
    ReleaseTextures();
    DWORD dwUsage = D3DUSAGE_RENDERTARGET;
    // Needs both the program's switch and a device that can generate mipmaps for itself.
    const bool bMipMaps = s_bMipMaps && pDevice->CanAutoGenerateMipmaps();
    if (bMipMaps)
    {
        dwUsage |= D3DUSAGE_AUTOGENMIPMAP;
        EngineLog("with D3DCAPS_CANAUTOGENMIPMAP");
    }
    else
        EngineLog("without D3DCAPS_CANAUTOGENMIPMAP");
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    // The first format the device accepts as a render target wins. When neither passes, creation
    // is still tried with A8R8G8B8, and slots that fail stay null.
    if (pDevice->CheckDeviceFormat(pDevice->GetDisplayFormat(), dwUsage, D3DFMT_A8R8G8B8) == S_OK)
        EngineLog("with format A8R8G8B8");
    else if (pDevice->CheckDeviceFormat(pDevice->GetDisplayFormat(), dwUsage, D3DFMT_X8R8G8B8) == S_OK)
    {
        format = D3DFMT_X8R8G8B8;
        EngineLog("with format X8R8G8B8");
    }
    else
        EngineLog("Cannot Create Textures");
    for (int i = 0; i < PRESET_COUNT; ++i)
    {
        m_apTextures[i] = nullptr;
        // The own flag is set only on success and decides who releases the texture later. One
        // level is requested because Direct3D accepts only 0 or 1 with automatic mipmaps.
        if (PresetHasLights(i) &&
            pDevice->CreateTexture(IMAGE_WIDTH, static_cast<UINT>(m_iImageHeight), 1, dwUsage, format,
                                   D3DPOOL_DEFAULT, &m_apTextures[i], nullptr) == S_OK)
            m_abOwnTexture[i] = true;
    }
    EngineLog("Creating DepthStencil Surface");
    C_Engine* pEngine = GetSceneEngine();
    // One depth surface serves all presets. It has the pictures' size, as a depth buffer must not
    // be smaller than the render target used with it.
    pDevice->CreateDepthStencilSurface(IMAGE_WIDTH, static_cast<UINT>(m_iImageHeight),
                                       pEngine ? pEngine->GetDepthFormat() : D3DFMT_D24S8, 0, 0, FALSE,
                                       &m_pDepthSurface, nullptr);
}

void CHierarchyMeshBillboard::ReleaseTextures()
{
    for (int i = 0; i < PRESET_COUNT; ++i)
    {
        // The loader's textures stay the loader's.
        if (m_abOwnTexture[i] && m_apTextures[i])
            m_apTextures[i]->Release();
        m_apTextures[i] = nullptr;
        m_abOwnTexture[i] = false;
    }
    if (m_pDepthSurface)
        m_pDepthSurface->Release();
    m_pDepthSurface = nullptr;
}

// A picture that cannot be written is logged and the rest still go on; a folder that cannot be
// made ends the whole save.
void CHierarchyMeshBillboard::SaveTextures()
{
    const CString& sPath = m_pMesh->GetPath();
    bool bFolders = false;
    for (int i = 0; i < PRESET_COUNT; ++i)
    {
        CString sFile;
        if (!PresetHasLights(i) || !m_apTextures[i] || !CacheFileName(sPath, m_pMesh->GetName(), i, sFile))
            continue;
        // The folders are made one level at a time, and only when there is a picture to keep.
        if (!bFolders && !(MakeFolder(sPath + "Cache/") && MakeFolder(sPath + "Cache/Billboard/")))
        {
            CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMeshBillboard: cannot make the cache folder of \"%s\"",
                    sPath.GetString());
            return;
        }
        bFolders = true;
        if (D3DXSaveTextureToFileA(sFile, D3DXIFF_BMP, m_apTextures[i], nullptr) != S_OK)
            CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMeshBillboard: cannot write \"%s\"", sFile.GetString());
    }
}

// Empties each slot before trying its file. Textures filled in here keep the own flag false, so
// they belong to the loader. Unlike ReleaseTextures, this leaves the depth surface in place.
bool CHierarchyMeshBillboard::LoadTextures()
{
    bool bAny = false;
    for (int i = 0; i < PRESET_COUNT; ++i)
    {
        if (m_abOwnTexture[i] && m_apTextures[i])
            m_apTextures[i]->Release();
        m_apTextures[i] = nullptr;
        m_abOwnTexture[i] = false;
        CString sFile;
        if (!PresetHasLights(i) || !gpTexLoader || !CacheFileName(m_pMesh->GetPath(), m_pMesh->GetName(), i, sFile))
            continue;
        // A missing file is the normal first-run case: the slot stays null, and HasEveryPicture
        // then makes GenerateImages render.
        if (!std::filesystem::exists(std::filesystem::path(sFile.GetString())))
            continue;
        if (gpTexLoader->LoadTexture(sFile, &m_apTextures[i], false, false, s_bMipMaps))
            bAny = true;
    }
    return bAny;
}

// One missing picture redraws the pictures of all lit presets, because CreateTextures replaces the
// whole set.
void CHierarchyMeshBillboard::GenerateImages()
{
    const bool bLoaded = LoadTextures();
    // Nothing to draw when every lit preset found its picture, or when no preset has lights.
    if ((bLoaded && HasEveryPicture()) || !AnyPresetHasLights() || !Device())
        return;
    IDirect3DDevice9& device = *Device();
    C_Engine* pEngine = GetSceneEngine();
    if (pEngine)
    {
        // Steps through the rendering classes until one carries the billboard flag or none is
        // left. The work is in the condition, so the body is empty.
        pEngine->ResetRenderingClass();
        while ((pEngine->GetRenderingClassFlags() & C_Engine::RENDERING_CLASS_BILLBOARDS) == 0 &&
               pEngine->SetNextRenderingClass())
        {
        }
    }
    // Both getters add a reference, which is released after the surfaces have been bound again.
    IDirect3DSurface9* pTarget = nullptr;
    IDirect3DSurface9* pDepth = nullptr;
    device.GetRenderTarget(0, &pTarget);
    device.GetDepthStencilSurface(&pDepth);
    SCameraState camera;
    if (gpCamera)
        camera = {gpCamera->GetEye(), gpCamera->GetView(), gpCamera->GetProjection()};

    CreateTextures();
    SetBillboardRendering(true);
    EngineLog("Rendering Idle Textures");
    RenderImages();
    SetBillboardRendering(false);

    // RenderImages leaves its own surfaces bound, so the earlier target and depth buffer go back
    // before the pictures are saved and released.
    device.SetRenderTarget(0, pTarget);
    device.SetDepthStencilSurface(pDepth);
    if (gpCamera)
    {
        gpCamera->SetEye(camera.vEye.x, camera.vEye.y, camera.vEye.z);
        gpCamera->SetViewMatrix(camera.mView);
        gpCamera->SetProjectionMatrix(camera.mProjection);
        gpCamera->UpdateMatrices();
    }
    EngineLog("Billboard texture rendering successed");
    if (pEngine)
        pEngine->ResetRenderingClass();
    if (pTarget)
        pTarget->Release();
    if (pDepth)
        pDepth->Release();

    // The render targets are swapped for the loader's copies of the saved files, and the depth
    // surface is freed. A picture that cannot be loaded back leaves its slot null, and the
    // engine's default texture is drawn instead.
    SaveTextures();
    ReleaseTextures();
    LoadTextures();
}

// Shared by both passes: false draws the meshes for the shadow map with their own transforms, true
// draws them for a picture.
void CHierarchyMeshBillboard::DrawModel(bool bPicturePass)
{
    for (int i = 0; i < m_pMesh->GetMeshCount(); ++i)
    {
        CMesh* pMesh = m_pMesh->SelectMesh(i);
        if (!pMesh)
            continue;
        // Set aside for the picture pass and put back after the mesh is drawn, so the model itself
        // is left unchanged.
        D3DXMATRIX* pTransform = pMesh->m_pTransform;
        if (bPicturePass)
            pMesh->m_pTransform = nullptr;
        pMesh->ReleaseVertexDeclaration();
        m_pMesh->BeginRender(0, nullptr);
        for (int j = 0; j < static_cast<int>(pMesh->m_aSubsets.size()); ++j)
        {
            m_pMesh->SetSubsetMaterial(j, 0);
            if (bPicturePass && Device())
            {
                IDirect3DDevice9& device = *Device();
                // Set again for each subset, after its material has been chosen. A mesh bias of 20
                // gives a reference of 80.
                device.SetRenderState(D3DRS_ALPHAREF, ClampAlphaRef(pMesh->m_iAlphaRefBias + PICTURE_ALPHA_BIAS));
                device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
                device.SetRenderState(D3DRS_ALPHABLENDENABLE, pMesh->m_bAlphaBlend ? TRUE : FALSE);
                if (C_Engine* pEngine = GetSceneEngine())
                    pEngine->GetSharedEffect()->SetFloat("g_fWeatherValue",
                                                         gpWeatherSystem ? gpWeatherSystem->GetWeatherValue() : 0.0f);
            }
            m_pMesh->ApplySubsetMaterial(&m_mCenterInverse);
            m_pMesh->EndSubset();
        }
        m_pMesh->EndRender();
        pMesh->m_pTransform = pTransform;
        m_pMesh->DeselectMesh();
    }
}

// Fills the shadow map for the selected preset. It has to run before RenderPicture, and it turns
// billboard rendering off, which RenderPicture turns on again.
void CHierarchyMeshBillboard::RenderShadowPass()
{
    IDirect3DDevice9& device = *Device();
    device.BeginScene();
    SetPassKind(0);
    SetBillboardRendering(false);
    const DWORD dwBias = ReadRenderState(device, D3DRS_SLOPESCALEDEPTHBIAS);
    device.SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(SHADOW_SLOPE_BIAS));
    IDirect3DSurface9* pShadow = nullptr;
    if (C_Engine* pEngine = GetSceneEngine())
    {
        pEngine->Update(0.0f);
        const D3DXVECTOR3 vOrigin(0.0f, 0.0f, 0.0f);
        // Twice the box size, placed around the origin: a box of 10 by 10 by 20 is registered as
        // 20 by 20 by 40. The bound is added before the light matrices are generated.
        const D3DXVECTOR3 vBound = m_pMesh->GetBoxSize() * 2.0f;
        pEngine->AddBound(&vOrigin.x, &vBound.x);
        pEngine->Update(0.0f);
        pEngine->GenerateLightMatrices();
        if (gpCamera)
            gpCamera->UpdateMatrices();
        pEngine->GetShadowMapSurface(&pShadow);
    }
    if (pShadow)
        device.SetRenderTarget(0, pShadow);
    DrawModel(false);
    // The slope bias is meant for the shadow pass alone, so the old value returns before the
    // picture is drawn.
    device.SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, dwBias);
    device.EndScene();
    if (pShadow)
        pShadow->Release();
}

// Draws one preset's picture through the orthographic camera from SetPictureCamera. The weather
// preset must already be selected and its shadow map filled.
void CHierarchyMeshBillboard::RenderPicture(int iPreset)
{
    IDirect3DDevice9& device = *Device();
    SetBillboardRendering(true);
    SetPassKind(3);
    device.BeginScene();
    EngineLog("Rendering");
    if (gpCamera)
    {
        gpCamera->SetEye(0.0f, 0.0f, 0.0f);
        gpCamera->SetViewMatrix(m_mView);
        gpCamera->SetProjectionMatrix(m_mProjection);
        gpCamera->UpdateMatrices();
    }
    EngineLog("Front");
    IDirect3DSurface9* pSurface = nullptr;
    if (m_apTextures[iPreset])
        m_apTextures[iPreset]->GetSurfaceLevel(0, &pSurface);
    device.SetRenderTarget(0, pSurface);
    device.SetDepthStencilSurface(m_pDepthSurface);
    // Alpha 0 marks the pixels the model does not cover, which lets the alpha test in Render cut
    // the model's outline out of the quad.
    device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, CLEAR_COLOUR, 1.0f, 0);
    DrawModel(true);
    device.EndScene();
    if (pSurface)
        pSurface->Release();
}

void CHierarchyMeshBillboard::RenderImages()
{
    IDirect3DDevice9* pDevice = Device();
    if (!pDevice)
        return;
    GaugeStep();
    if (gpLoadGauge)
        gpLoadGauge->SetActive(false, false);
    // Deferred shading is switched off while the pictures are drawn. Its flag and mode are
    // remembered and set back at the end.
    C_Engine* pEngine = GetSceneEngine();
    const bool bDeferred = pEngine && pEngine->IsDeferredShading();
    const int nDeferredMode = pEngine ? pEngine->GetDeferredMode() : 0;
    if (pEngine)
        pEngine->SetDeferredShading(false, nDeferredMode);
    EngineLog("Getting Surfaces");
    // -1 stands for no weather system, and the restore at the end skips it.
    const int iPreset = gpWeatherSystem ? gpWeatherSystem->GetPreset() : -1;
    const float fNear = pEngine ? pEngine->GetNearShadowDistance() : 0.0f;
    const float fFar = pEngine ? pEngine->GetFarShadowDistance() : 0.0f;
    if (pEngine)
    {
        pEngine->SetNearShadowDistance(fNear * SHADOW_DISTANCE_FACTOR);
        pEngine->SetFarShadowDistance(fFar * SHADOW_DISTANCE_FACTOR);
    }
    D3DVIEWPORT9 viewport;
    pDevice->GetViewport(&viewport);
    const DWORD dwAlphaTest = ReadRenderState(*pDevice, D3DRS_ALPHATESTENABLE);
    const DWORD dwAlphaRef = ReadRenderState(*pDevice, D3DRS_ALPHAREF);
    for (int i = 0; i < PRESET_COUNT; ++i)
    {
        if (!PresetHasLights(i))
            continue;
        // Selecting comes first, as both passes below draw under the current preset.
        gpWeatherSystem->Select(i);
        GaugeStep();
        RenderShadowPass();
        RenderPicture(i);
        // DrawModel changes these two states for each subset, so they are reset before the next
        // preset's shadow pass.
        pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, dwAlphaTest);
        pDevice->SetRenderState(D3DRS_ALPHAREF, dwAlphaRef);
    }
    if (pEngine)
    {
        pEngine->SetNearShadowDistance(fNear);
        pEngine->SetFarShadowDistance(fFar);
    }
    if (gpWeatherSystem && iPreset >= 0)
        gpWeatherSystem->Select(iPreset);
    if (pEngine)
        pEngine->SetDeferredShading(bDeferred, nDeferredMode);
}

// ---------------------------------------------------------------------------------------------
// Drawing the impostors

void CHierarchyMeshBillboard::RenderWithEffect(C_Engine& engine)
{
    // Render calls this with the instance buffer unlocked and at least one instance in it. The
    // engine's billboard effect must exist, as it is dereferenced at once.
    IDirect3DDevice9& device = *Device();
    ID3DXEffect& effect = *engine.GetBillboardEffect();
    const bool bShadow = IsShadowPass();
    if (bShadow)
        effect.SetTechnique(engine.IsDeferredShading() ? "Shadow_Deferred" : "Shadow");
    else
        effect.SetTechnique(engine.IsDiffuseOnly() ? "Diffuse" : "Shade");
    // The device repeats the quad of stream 0 for each entry of stream 1.
    device.SetStreamSource(0, m_pQuadBuffer, 0, m_nQuadStride);
    device.SetStreamSource(1, m_pInstanceBuffer, 0, m_nInstanceStride);
    device.SetIndices(m_pQuadIndices);
    effect.SetTexture("ShadowMap", engine.GetStaticShadowMap(false));
    effect.SetTexture("StaticShadowMap", engine.GetStaticShadowMap(true));
    effect.SetTexture("SkyShadowMap", engine.GetStaticShadowDepth(true));
    effect.SetMatrix("mStaticShadowMap", engine.GetShadowTextureMatrix());
    IDirect3DTexture9* pPicture = GetTexture(gpWeatherSystem ? gpWeatherSystem->GetPreset() : -1);
    effect.SetTexture("DiffuseMap", pPicture ? pPicture : engine.GetDefaultTexture());
    const D3DXVECTOR3& vCentre = m_pMesh->GetBoxCentre();
    effect.SetVector("g_vModelCenter", D3DXVECTOR4(vCentre.x, vCentre.y, vCentre.z, 0.0f));
    // Half sizes fit a quad whose corners are at -1 and 1: a half width of 5 spans the full 10.
    effect.SetVector("g_vModelDimensions", D3DXVECTOR4(m_vHalfSize.x, m_vHalfSize.y, m_vHalfSize.z, 0.0f));
    effect.SetFloat("fDeferredShadowBias", DEFERRED_SHADOW_BIAS);
    effect.SetVector("g_vCamUpVec", D3DXVECTOR4(0.0f, 0.0f, 1.0f, 0.0f));
    D3DXVECTOR3 vRight(1.0f, 0.0f, 0.0f);
    // In the shadow pass the quads turn towards the light instead of the camera. A light along (0,
    // 1, 0) crossed with up (0, 0, 1) gives the right vector (1, 0, 0).
    if (bShadow)
    {
        D3DLIGHT9Ext light;
        const D3DXVECTOR3 vLight = engine.GetLight(0, light) ? light.Direction : D3DXVECTOR3(0.0f, 0.0f, -1.0f);
        const D3DXVECTOR3 vUp(0.0f, 0.0f, 1.0f);
        D3DXVec3Cross(&vRight, &vLight, &vUp);
    }
    else if (gpCamera)
        vRight = gpCamera->GetSide();
    // A slanted light gives a short cross product: (0, 0.6, -0.8) yields length 0.6, which would
    // narrow the quad without this step.
    D3DXVec3Normalize(&vRight, &vRight);
    effect.SetVector("g_vCamRightVec", D3DXVECTOR4(vRight.x, vRight.y, vRight.z, 0.0f));
    UINT nPasses = 0;
    effect.Begin(&nPasses, 0);
    effect.BeginPass(0);
    // One call draws two triangles per instance, so 500 placements make 1000 triangles. The count
    // goes back to 1 afterwards, or later draws would be repeated as well.
    device.SetInstanceCount(static_cast<UINT>(m_iInstanceCount));
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    device.SetInstanceCount(1);
    effect.EndPass();
    effect.End();
}

void CHierarchyMeshBillboard::RenderFixedFunction()
{
    IDirect3DDevice9& device = *Device();
    device.SetTransform(D3DTS_WORLD, &m_mCenter);
    if (gpCamera)
    {
        device.SetTransform(D3DTS_VIEW, &gpCamera->GetView());
        device.SetTransform(D3DTS_PROJECTION, &gpCamera->GetProjection());
    }
    // Colour is texture times diffuse, alpha comes from the texture alone, and disabling stage 1
    // ends the chain. Render saves and restores exactly these six settings, so a further one set
    // here needs an entry in KEPT_STAGES.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device.SetStreamSource(0, m_pQuadBuffer, 0, QUAD_STRIDE);
    device.SetIndices(m_pQuadIndices);
    device.SetFVF(D3DFVF_XYZ);
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
}

void CHierarchyMeshBillboard::Render()
{
    // Done before the early return, so the lock ends even when nothing is drawn. A vertex buffer
    // must not be locked while it is drawn from.
    UnlockInstances();
    IDirect3DDevice9* pDevice = Device();
    if (m_iInstanceCount == 0 || !pDevice)
        return;
    IDirect3DDevice9& device = *pDevice;
    // States that are read before the draw and written back after it. The blend factors are kept
    // even when blending stays off.
    static constexpr D3DRENDERSTATETYPE KEPT_STATES[] = {D3DRS_CULLMODE, D3DRS_ALPHAREF, D3DRS_ALPHABLENDENABLE,
                                                         D3DRS_SRCBLEND, D3DRS_DESTBLEND};
    DWORD adwStates[std::size(KEPT_STATES)] = {};
    for (size_t i = 0; i < std::size(KEPT_STATES); ++i)
        adwStates[i] = ReadRenderState(device, KEPT_STATES[i]);
    static constexpr std::pair<DWORD, D3DTEXTURESTAGESTATETYPE> KEPT_STAGES[] = {
        {0, D3DTSS_COLOROP},  {0, D3DTSS_COLORARG1}, {0, D3DTSS_COLORARG2},
        {0, D3DTSS_ALPHAOP},  {0, D3DTSS_ALPHAARG1}, {1, D3DTSS_COLOROP}};
    DWORD adwStages[std::size(KEPT_STAGES)] = {};
    for (size_t i = 0; i < std::size(KEPT_STAGES); ++i)
        device.GetTextureStageState(KEPT_STAGES[i].first, KEPT_STAGES[i].second, &adwStages[i]);

    C_Engine* pEngine = GetSceneEngine();
    const CMesh* pFirst = m_pMesh->GetFirstMesh();
    // The first mesh's bias stands for the whole model, since one picture shows all its meshes. A
    // bias of 10 gives 80; without a mesh the reference is 70.
    device.SetRenderState(D3DRS_ALPHAREF, ClampAlphaRef((pFirst ? pFirst->m_iAlphaRefBias : 0) + DRAW_ALPHA_BIAS));
    device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    const bool bBlend = pFirst && pFirst->m_bAlphaBlend &&
                        !(pEngine && pEngine->GetRenderingClass() == OPAQUE_RENDERING_CLASS);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, bBlend ? TRUE : FALSE);
    if (bBlend)
    {
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // The quad is flat and may show either side, so no winding may be culled.
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (pEngine && pEngine->GetShaderLevel() > 0)
        RenderWithEffect(*pEngine);
    else
        RenderFixedFunction();

    // These two are not restored to earlier values: the caller gets alpha testing and depth
    // writing switched on.
    device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device.SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    for (size_t i = 0; i < std::size(KEPT_STATES); ++i)
        device.SetRenderState(KEPT_STATES[i], adwStates[i]);
    for (size_t i = 0; i < std::size(KEPT_STAGES); ++i)
        device.SetTextureStageState(KEPT_STAGES[i].first, KEPT_STAGES[i].second, adwStages[i]);
}
