// The pictures of the billboard sheets: their cache files (names, the check of a cached bitmap,
// loading and saving) and their rendering, frame by frame and view by view, with the master
// unit's own drawing into off-screen targets.

#include "engine/models/MasterUnitBillboard.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMeshBillboard.h"
#include "engine/models/HierarchyMeshUpdater.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ErrorHandler.h"
#include "engine/scene/TexLoader.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/ui/LoadGauge.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/SurfaceSaver.h"
#include "platform/engine/EngineDrawState.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/PathResolver.h"
#include "system/foundation/Logger.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int ENGINE_LOG_LEVEL = 100;
// The top byte, the alpha, is 0 and the three colours are 0x40 (64). In a target with alpha,
// pixels the soldier does not cover therefore keep alpha 0 on a dark grey ground.
constexpr DWORD PICTURE_CLEAR_COLOUR = 0x404040;
constexpr float PICTURE_NEAR_PLANE = 0.01f;
constexpr float PICTURE_FAR_PLANE = 10000.0f;
// The views 0 to 3 in file names.
const char* const gapszViewLetters[CMasterUnitBillboard::VIEW_COUNT] = {"A", "C", "B", "D"};
// Indexed by sheet kind, so the order must match the kinds and the SOURCES table in
// SheetAnimation: entry 1, "Anim_", goes with ANIM_RUN there.
const char* const gapszNameParts[CMasterUnitBillboard::SHEET_COUNT] = {"Idle_", "Anim_", "Death_", "Attack_",
                                                                       "Shoot_"};
// A bitmap's 14-byte file header plus the 40-byte information header; the pixels cannot start
// before this offset.
constexpr size_t BMP_HEADER_BYTES = 54;

void BillboardLog(const char* pszLine)
{
    if (g_pErrorHandler)
        g_pErrorHandler->Log(ENGINE_LOG_LEVEL, pszLine);
    // The line goes in as an argument of "%s", so a percent sign in a file name is not taken for a
    // format.
    CoreLog(LOG_GRAPHENGINE, ENGINE_LOG_LEVEL, "%s", pszLine);
}

// Accepts a name that stays a single path component: separators, drive colons and the two dot
// names are refused. The length limit also bounds what PicturePath formats into its fixed buffer.
bool IsFileName(const CString& sName)
{
    const std::string s = sName.GetString();
    return !s.empty() && s.size() <= static_cast<size_t>(CMasterUnitBillboard::MAX_NAME_LENGTH) &&
           s.find_first_of("/\\:") == std::string::npos && s != "." && s != "..";
}

// Joins four bytes, lowest first, without any demand on alignment: 36 00 0C 00 in hex gives
// 0x000C0036. The index is not checked, so the caller must know that n + 3 lies inside the array.
std::uint32_t Little32(const std::vector<unsigned char>& a, size_t n)
{
    return static_cast<std::uint32_t>(a[n]) | static_cast<std::uint32_t>(a[n + 1]) << 8 |
           static_cast<std::uint32_t>(a[n + 2]) << 16 | static_cast<std::uint32_t>(a[n + 3]) << 24;
}

std::uint16_t Little16(const std::vector<unsigned char>& a, size_t n)
{
    return static_cast<std::uint16_t>(a[n] | a[n + 1] << 8);
}

// Creates the folder when it is missing; an existing one is no error.
bool MakeFolder(const CString& sFolder)
{
    std::string sDisk;
    if (ResolvePath(sFolder.GetString(), EPathOrigin::Program, sDisk) != EPathVerdict::Ok)
        return false;
    std::error_code error;
    // One call makes one level, so the parent must exist already; SaveSheet goes from the outer
    // folder inwards for this reason. The error is ignored because the test on the next line
    // decides, and the error_code forms report failure without throwing.
    std::filesystem::create_directory(sDisk, error);
    return std::filesystem::is_directory(sDisk, error);
}

// The camera settings that RenderFrame changes, together with the eye and the projection, held
// from before the first picture until RenderSheets has finished.
struct SCameraState
{
    D3DXVECTOR3 vEye;
    D3DXMATRIX mView;
    D3DXMATRIX mProjection;
    float fNear = 0.0f;
    float fFar = 0.0f;
};

SCameraState KeepCamera()
{
    SCameraState state;
    if (gpCamera)
        state = {gpCamera->GetEye(), gpCamera->GetView(), gpCamera->GetProjection(), gpCamera->GetNearPlane(),
                 gpCamera->GetFarPlane()};
    return state;
}

void RestoreCamera(const SCameraState& state)
{
    if (!gpCamera)
        return;
    gpCamera->SetEye(state.vEye.x, state.vEye.y, state.vEye.z);
    gpCamera->SetNearPlane(state.fNear);
    gpCamera->SetFarPlane(state.fFar);
    gpCamera->SetViewMatrix(state.mView);
    gpCamera->SetProjectionMatrix(state.mProjection);
    // Comes last, when the eye, both planes and both matrices are back, so the update does not
    // work from a mix of picture and scene settings.
    gpCamera->UpdateMatrices();
}

// Steps through the engine's rendering classes from the reset one until it meets an odd number. A
// class of 2 moves on, a class of 3 ends the search; a negative class or a refused step ends it
// too, so the result need not be odd. The outcome is copied to the shared draw state, which
// RenderSheets puts back afterwards.
void SelectOddRenderingClass(C_Engine* pEngine)
{
    if (!pEngine)
        return;
    pEngine->ResetRenderingClass();
    while (pEngine->GetRenderingClass() >= 0 && pEngine->GetRenderingClass() % 2 == 0 &&
           pEngine->SetNextRenderingClass())
    {
    }
    gEngineDrawState.m_nRenderingClass = pEngine->GetRenderingClass();
}
} // namespace

// Null stands for a kind out of range. PicturePath relies on this as its check before it indexes
// the name table.
const char* CMasterUnitBillboard::SheetNamePart(int nKind)
{
    return nKind >= 0 && nKind < SHEET_COUNT ? gapszNameParts[nKind] : nullptr;
}

// Builds the file name that the saving and loading sides share. Model "Guard", material start 3,
// kind 0, frame 2, view 1, diffuse gives "Guard3Idle_02_C.bmp" in the Diffuse folder. On a false
// return sFile is left as it was.
bool CMasterUnitBillboard::PicturePath(const CString& sModelPath, const CString& sModelName,
                                       unsigned long nMaterialStart, int nKind, int nFrame, bool bNormal, int nView,
                                       bool bWriter, CString& sFile)
{
    if (!SheetNamePart(nKind) || nFrame < 0 || nFrame >= FrameCount(nKind) || nView < 0 || nView >= VIEW_COUNT)
        return false;
    if (!IsFileName(sModelName))
    {
        // The name is cut to 80 characters in the message, since it may have been refused for its
        // length.
        CoreLog(LOG_GRAPHENGINE, 0, "CMasterUnitBillboard: the model name \"%.80s\" cannot name a cache file",
                sModelName.GetString());
        return false;
    }
    char szBase[160];
    std::snprintf(szBase, sizeof szBase, "%s%lu%s%02d_", sModelName.GetString(), nMaterialStart,
                  gapszNameParts[nKind], nFrame);
    sFile = sModelPath;
    // The two spellings differ in case alone, which Windows file names ignore by default, so
    // reader and writer meet in the same folder.
    sFile += bWriter ? "Cache\\BillBoard\\" : "Cache\\Billboard\\";
    sFile += bNormal ? "Normal\\" : "Diffuse\\";
    sFile += szBase;
    sFile += gapszViewLetters[nView];
    sFile += ".bmp";
    return true;
}

// Tells whether a file is a complete, uncompressed 24 or 32 bit bitmap of exactly the wanted size.
// The length test comes before any header field is read, which keeps the fixed offsets below
// inside the data.
bool CMasterUnitBillboard::IsCachedPicture(const char* pszFile, unsigned nWidth, unsigned nHeight)
{
    std::vector<unsigned char> a;
    if (!pszFile || !ReadWholeFile(pszFile, a) || a.size() < BMP_HEADER_BYTES || a[0] != 'B' || a[1] != 'M')
        return false;
    const std::uint32_t nOffset = Little32(a, 10);
    const auto nFileWidth = static_cast<std::int32_t>(Little32(a, 18));
    const auto nFileHeight = static_cast<std::int32_t>(Little32(a, 22));
    const std::uint16_t nBits = Little16(a, 28);
    // The size stored in the header must equal the bytes read, so a file cut short while being
    // written fails here. Compression must be 0 and the plane count 1. A negative height marks a
    // bitmap stored top row first and is accepted as well.
    if (Little32(a, 2) != a.size() || Little32(a, 14) < 40 || Little16(a, 26) != 1 || Little32(a, 30) != 0 ||
        (nBits != 24 && nBits != 32) || nFileWidth != static_cast<std::int32_t>(nWidth) ||
        (nFileHeight != static_cast<std::int32_t>(nHeight) && nFileHeight != -static_cast<std::int32_t>(nHeight)))
        return false;
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and
    // (15 + 3) / 4 * 4 gives 16. The 64-bit type keeps the products from wrapping.
    const unsigned long long nRow = (static_cast<unsigned long long>(nWidth) * nBits / 8 + 3) / 4 * 4;
    return nOffset >= BMP_HEADER_BYTES && nOffset + nRow * nHeight <= a.size();
}

// Fills apLoaded from the cache and returns true when no picture is missing. A failure does not
// stop the loop, so the remaining pictures are still loaded.
bool CMasterUnitBillboard::LoadSheet(int nKind)
{
    if (!HasSheet(nKind))
        return false;
    SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
    // Clears the entries first, so a picture whose path is refused below stays null instead of
    // keeping an earlier pointer.
    ReleaseLoaded(sheet);
    bool bAll = true;
    for (int nFrame = 0; nFrame < FrameCount(nKind); ++nFrame)
        for (int i = 0; i < FRAME_TEXTURES; ++i)
        {
            CString sFile;
            IDirect3DTexture9*& pPicture = sheet.aFrames[static_cast<size_t>(nFrame)].apLoaded[static_cast<size_t>(i)];
            // The first VIEW_COUNT textures of a frame are diffuse, the following ones normal.
            // With four views, i = 5 means the normal picture of view 1.
            if (!PicturePath(m_pMaster->GetFilePath(), m_pMaster->GetName(), m_nMaterialStart, nKind, nFrame,
                             i >= VIEW_COUNT, i % VIEW_COUNT, false, sFile))
            {
                bAll = false;
                continue;
            }
            char szLine[600];
            std::snprintf(szLine, sizeof szLine, "Loading %s", sFile.GetString());
            BillboardLog(szLine);
            // A picture that is not a whole bitmap of the set's size is drawn afresh.
            if (!gpTexLoader || !IsCachedPicture(sFile, PICTURE_WIDTH, m_nPictureHeight) ||
                !gpTexLoader->LoadTexture(sFile, &pPicture, false, true, false))
            {
                pPicture = nullptr;
                bAll = false;
            }
        }
    return bAll;
}

// Writes the rendered pictures to the cache, so it has to run before ReleaseRendered. Without the
// folders nothing is written; a single failed picture is logged and the others are still tried.
bool CMasterUnitBillboard::SaveSheet(int nKind)
{
    if (!HasSheet(nKind))
        return false;
    const CString sRoot = m_pMaster->GetFilePath() + "Cache\\";
    const CString sFolder = sRoot + "BillBoard\\";
    if (!MakeFolder(sRoot) || !MakeFolder(sFolder) || !MakeFolder(sFolder + "Diffuse\\") ||
        !MakeFolder(sFolder + "Normal\\"))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMasterUnitBillboard: cannot make the cache folder \"%s\"", sFolder.GetString());
        return false;
    }
    bool bAll = true;
    SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
    for (int nFrame = 0; nFrame < FrameCount(nKind); ++nFrame)
        for (int i = 0; i < FRAME_TEXTURES; ++i)
        {
            IDirect3DTexture9* pPicture = sheet.aFrames[static_cast<size_t>(nFrame)].apRendered[static_cast<size_t>(i)];
            CString sFile;
            std::string sDisk;
            if (!pPicture || !PicturePath(m_pMaster->GetFilePath(), m_pMaster->GetName(), m_nMaterialStart, nKind,
                                          nFrame, i >= VIEW_COUNT, i % VIEW_COUNT, true, sFile))
            {
                bAll = false;
                continue;
            }
            // D3DX opens the file itself and needs a real disk path, hence the program-relative
            // name is resolved first.
            if (ResolvePath(sFile, EPathOrigin::Program, sDisk) != EPathVerdict::Ok ||
                D3DXSaveTextureToFileA(sDisk.c_str(), D3DXIFF_BMP, pPicture, nullptr) != S_OK)
            {
                CoreLog(LOG_GRAPHENGINE, 0, "CMasterUnitBillboard: cannot write \"%s\"", sFile.GetString());
                bAll = false;
            }
        }
    return bAll;
}

// Gives up the references that CreateTexture returned. The null afterwards prevents a second
// release and makes CreateFrameTextures create the texture again, as it fills empty entries and
// skips the rest. Textures in the default pool must also be gone before a device reset.
void CMasterUnitBillboard::ReleaseRendered(SSheet& sheet)
{
    for (SFrame& frame : sheet.aFrames)
        for (IDirect3DTexture9*& pTexture : frame.apRendered)
        {
            if (pTexture)
                pTexture->Release();
            pTexture = nullptr;
        }
}

void CMasterUnitBillboard::ReleaseLoaded(SSheet& sheet)
{
    // The texture loader keeps what it loaded.
    for (SFrame& frame : sheet.aFrames)
        frame.apLoaded.fill(nullptr);
}

// Creates the render targets a frame still lacks; existing ones are kept. False means that at
// least one texture is missing, and RenderSheet then skips the frame.
bool CMasterUnitBillboard::CreateFrameTextures(SFrame& frame)
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (!pDevice || m_nPictureHeight == 0)
        return false;
    DWORD dwUsage = D3DUSAGE_RENDERTARGET;
    // Automatic mip levels demand a level count of 0 or 1 at creation, which the 1 passed below
    // satisfies.
    if (CHierarchyMeshBillboard::GetMipMaps() && pDevice->CanAutoGenerateMipmaps())
        dwUsage |= D3DUSAGE_AUTOGENMIPMAP;
    // The format with alpha is preferred. X8R8G8B8 replaces it when the device refuses the first
    // and accepts the second; if both are refused, the first stays and CreateTexture reports the
    // failure.
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    if (pDevice->CheckDeviceFormat(pDevice->GetDisplayFormat(), dwUsage, D3DFMT_A8R8G8B8) != S_OK &&
        pDevice->CheckDeviceFormat(pDevice->GetDisplayFormat(), dwUsage, D3DFMT_X8R8G8B8) == S_OK)
        format = D3DFMT_X8R8G8B8;
    bool bAll = true;
    for (IDirect3DTexture9*& pTexture : frame.apRendered)
        if (!pTexture && pDevice->CreateTexture(PICTURE_WIDTH, m_nPictureHeight, 1, dwUsage, format, D3DPOOL_DEFAULT,
                                                &pTexture, nullptr) != S_OK)
        {
            pTexture = nullptr;
            bAll = false;
        }
    // One depth surface serves all pictures, since they share one size. Direct3D requires it to be
    // no smaller than the render target.
    if (!m_pDepthSurface)
    {
        C_Engine* pEngine = GetSceneEngine();
        if (pDevice->CreateDepthStencilSurface(PICTURE_WIDTH, m_nPictureHeight,
                                               pEngine ? pEngine->GetDepthFormat() : D3DFMT_D24S8, 0, 0, FALSE,
                                               &m_pDepthSurface, nullptr) != S_OK)
            m_pDepthSurface = nullptr;
    }
    return bAll;
}

CHierarchyAnimation* CMasterUnitBillboard::SheetAnimation(int nKind) const
{
    static constexpr ANIMTYPE SOURCES[SHEET_COUNT] = {ANIM_IDLE, ANIM_RUN, ANIM_DEATH, ANIM_ATTACK, ANIM_SHOOT};
    const CHierarchyAnimationHolder* pTable = m_pMaster->GetAnimTable();
    if (!pTable || nKind < 0 || nKind >= SHEET_COUNT)
        return nullptr;
    // Takes the first animation of the type. The const is cast away because RenderFrame sets the
    // time on the animation.
    return const_cast<CHierarchyAnimation*>(pTable[SOURCES[nKind]].Get(0));
}

// Works in two stages: all sheets are rendered, then the device and camera are put back, and after
// that the files are written and read. The kinds index m_aSheets unchecked, so the caller must
// pass valid ones.
void CMasterUnitBillboard::RenderSheets(const std::vector<int>& aKinds)
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (!pDevice)
        return;
    C_Engine* pEngine = GetSceneEngine();
    const int nKeptClass = gEngineDrawState.m_nRenderingClass;
    SelectOddRenderingClass(pEngine);
    IDirect3DSurface9* pTarget = nullptr;
    IDirect3DSurface9* pDepth = nullptr;
    // Both getters add a reference, which the releases further down return. The depth surface may
    // be null; setting null back simply leaves the device without one.
    pDevice->GetRenderTarget(0, &pTarget);
    pDevice->GetDepthStencilSurface(&pDepth);
    const SCameraState camera = KeepCamera();
    for (int nKind : aKinds)
        RenderSheet(nKind);
    pDevice->SetRenderTarget(0, pTarget);
    pDevice->SetDepthStencilSurface(pDepth);
    RestoreCamera(camera);
    if (pEngine)
        pEngine->ResetRenderingClass();
    gEngineDrawState.m_nRenderingClass = nKeptClass;
    if (pTarget)
        pTarget->Release();
    if (pDepth)
        pDepth->Release();
    // The order matters: saving reads the rendered textures, releasing drops them, and loading
    // reads the files just written.
    for (int nKind : aKinds)
    {
        SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
        SaveSheet(nKind);
        ReleaseRendered(sheet);
        LoadSheet(nKind);
    }
}

// Draws each frame twice, first for the diffuse pictures, then for the normal ones. The two
// capture flags tell the drawing code which is wanted and are never up together here.
void CMasterUnitBillboard::RenderSheet(int nKind)
{
    SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
    ++sheet.nRenders;
    for (int nFrame = 0; nFrame < FrameCount(nKind); ++nFrame)
    {
        SFrame& frame = sheet.aFrames[static_cast<size_t>(nFrame)];
        // RenderFrame uses its targets without a null test, so an incomplete frame must not get
        // there.
        if (!CreateFrameTextures(frame))
            continue;
        const unsigned long nTime = sheet.aTimes[static_cast<size_t>(nFrame)];
        gEngineDrawState.m_bCaptureDiffuse = true;
        RenderFrame(frame.apRendered.data(), nTime, nKind);
        gEngineDrawState.m_bCaptureDiffuse = false;
        gEngineDrawState.m_bCaptureNormal = true;
        RenderFrame(frame.apRendered.data() + VIEW_COUNT, nTime, nKind);
        gEngineDrawState.m_bCaptureNormal = false;
    }
}

// Poses one soldier with a temporary updater and draws it from each view into its own target. It
// needs a device and VIEW_COUNT valid textures.
void CMasterUnitBillboard::RenderFrame(IDirect3DTexture9* const* apTargets, unsigned long nTime, int nKind)
{
    IDirect3DDevice9& device = *gpD3DDevice;
    if (gpLoadGauge)
        gpLoadGauge->SetActive(false, false);
    std::array<IDirect3DSurface9*, VIEW_COUNT> apSurfaces{};
    for (int i = 0; i < VIEW_COUNT; ++i)
        apTargets[i]->GetSurfaceLevel(0, &apSurfaces[static_cast<size_t>(i)]);
    // Declared before the updater and so destroyed after it; the choices stay valid for as long as
    // the updater exists.
    std::array<int, BODYPART_LAST + 1> anEquipment{};
    for (int nPart = 0; nPart <= BODYPART_LAST; ++nPart)
        anEquipment[static_cast<size_t>(nPart)] = m_pMaster->GetRandomEquipment(static_cast<EBodyPart>(nPart));
    std::unique_ptr<CHierarchyMeshUpdater> pUpdater(m_pMaster->CreateCompatibleUpdater());
    CHierarchyAnimation* pAnimation = SheetAnimation(nKind);
    m_pMaster->Clear();
    if (pUpdater)
    {
        pUpdater->BindAnimation(pAnimation);
        pUpdater->SetEquipmentChoice(anEquipment.data());
        pUpdater->SetMaterialIndex(static_cast<int>(m_nMaterialStart));
        pUpdater->SetShaderValue(0.0f);
        pUpdater->SetFade(0.0f);
        pUpdater->SetLOD(0);
        // The time is set before Animate, so the pose is taken at the frame's moment.
        if (pAnimation)
            pAnimation->SetTime(static_cast<DWORD>(nTime), true);
        pUpdater->Animate(&m_mCentre, pAnimation);
        m_pMaster->Add(pUpdater.get());
    }
    // The planes are put back at the end of this call, the view matrix is not: that is left to
    // RestoreCamera in RenderSheets.
    const float fNear = gpCamera ? gpCamera->GetNearPlane() : 0.0f;
    const float fFar = gpCamera ? gpCamera->GetFarPlane() : 0.0f;
    for (int i = 0; i < VIEW_COUNT; ++i)
    {
        if (gpCamera)
        {
            gpCamera->SetViewMatrix(m_amViews[static_cast<size_t>(i)]);
            gpCamera->SetNearPlane(PICTURE_NEAR_PLANE);
            gpCamera->SetFarPlane(PICTURE_FAR_PLANE);
            gpCamera->UpdateMatrices();
        }
        // Setting a render target also resets the viewport to the whole target, so the clear
        // covers the full picture.
        device.SetRenderTarget(0, apSurfaces[static_cast<size_t>(i)]);
        device.SetDepthStencilSurface(m_pDepthSurface);
        device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, PICTURE_CLEAR_COLOUR, 1.0f, 0);
        // The dependencies are emptied for each view, so equipment queued for the previous view is
        // not drawn again in this one.
        m_pMaster->ClearDependencies();
        m_pMaster->Render();
        m_pMaster->RenderDependencies();
    }
    if (gpCamera)
    {
        gpCamera->SetNearPlane(fNear);
        gpCamera->SetFarPlane(fFar);
    }
    // The batch was given a bare pointer to the updater, which is destroyed on return, so it must
    // be emptied first.
    m_pMaster->Clear();
    for (IDirect3DSurface9* pSurface : apSurfaces)
        if (pSurface)
            pSurface->Release();
}
