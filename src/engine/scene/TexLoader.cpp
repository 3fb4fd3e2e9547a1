/*
 * Answers texture requests from a list of loaded textures and reads, scales and creates the
 * missing ones through D3DX. LoadTexture adds entries; RefreshTexture swaps the texture inside an
 * entry and uses the identity pointer kept beside it to bring holders of the former pointer up to
 * date. One non-recursive mutex guards the list, the detail level and the refreshed marks, so the
 * private helpers expect it to be held and must not call the public methods.
 */
#include "engine/scene/TexLoader.h"

#include "engine/scene/CommonObjStore.h"
#include "engine/ui/LoadGauge.h"
#include "platform/d3d9/TextureFile.h"
#include "system/core/CoreFrameServices.h"
#include "system/foundation/SharedHelpers.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cmath>

namespace
{
// A requested side above the device's limit, or 0, is taken from the file.
int FitToDevice(int nSide, DWORD nMax)
{
    // The result -1 stands for the file's own side: with a limit of 2048, both 4096 and 0 become
    // -1 and 512 stays. The test for a positive side guards the cast, which would turn -1 into a
    // huge unsigned number.
    return nSide == 0 || (nSide > 0 && static_cast<DWORD>(nSide) > nMax) ? -1 : nSide;
}

// Only the last ending is replaced: "wall.old.tga" gives "wall.old.dds". A name without a dot
// gives an empty string.
CString DdsName(const CString& sFileName)
{
    const int nDot = sFileName.ReverseFind('.');
    return nDot < 0 ? CString() : sFileName.Left(nDot) + ".dds";
}

// The whole file of the first candidate that opens, and its path; false when none opens.
bool ReadFirstCandidate(const CString (&asCandidates)[8], std::vector<BYTE>& aBytes, CString& sOpened)
{
    for (const CString& sCandidate : asCandidates)
    {
        CCryptedFile file;
        if (!file.Open(sCandidate, 1, 1, 1))
            continue;
        aBytes.resize(file.GetSize());
        const UINT nRead = aBytes.empty() ? 0 : file.Read(aBytes.data(), file.GetSize());
        aBytes.resize(nRead);
        file.Close();
        sOpened = sCandidate;
        return true;
    }
    return false;
}

// Direct3D evicts managed textures of lower priority from video memory first. Cache hits come
// through here too, so a shared texture takes the priority of the scene that asked last; without a
// core type it keeps the one it has.
void SetScenePriority(IDirect3DTexture9* pTexture)
{
    const int nCore = gpCoreFrameServices ? gpCoreFrameServices->GetCoreType() : ICoreFrameServices::CORE_TYPE_NONE;
    if (nCore == ICoreFrameServices::CORE_TYPE_NONE)
        return;
    const bool bBattle = nCore == ICoreFrameServices::CORE_TYPE_BATTLE ||
                         nCore == ICoreFrameServices::CORE_TYPE_STRATEGIC_MAP ||
                         nCore == ICoreFrameServices::CORE_TYPE_DEPLOY;
    pTexture->SetPriority(bBattle ? C_TexLoader::BATTLE_PRIORITY : 0);
}

void ReleaseTexture(IDirect3DTexture9*& pTexture)
{
    if (pTexture)
        pTexture->Release();
    pTexture = nullptr;
}
} // namespace

C_TexLoader::~C_TexLoader()
{
    ReleaseAll();
}

bool C_TexLoader::LoadTexture(CString sPath, IDirect3DTexture9** ppTexture, bool bNormalMap, bool bInterfaceImage,
                              bool bMipMaps, int nWidth, int nHeight, float fScaleX, float fScaleY)
{
    if (!ppTexture)
        return false;
    *ppTexture = nullptr;
    if (gpD3DDevice)
    {
        nWidth = FitToDevice(nWidth, gpD3DDevice->GetMaxTextureWidth());
        nHeight = FitToDevice(nHeight, gpD3DDevice->GetMaxTextureHeight());
    }
    STextureStorageElement entry;
    SplitPath(sPath, entry.m_sFolder, entry.m_sFileName);
    entry.m_nPathHash = HashString(sPath);
    entry.m_bNormalMap = bNormalMap;
    entry.m_bInterfaceImage = bInterfaceImage;
    entry.m_bMipMaps = bMipMaps;

    // Held through the file load as well, so a second thread asking for the same texture waits and
    // then finds the finished entry.
    std::lock_guard<std::mutex> guard(m_lock);
    // Width, height and scale are not compared: the load that made the entry has decided its size.
    for (const STextureStorageElement& cached : m_aTextures)
        if (cached.m_bNormalMap == bNormalMap && cached.m_bInterfaceImage == bInterfaceImage &&
            cached.m_bMipMaps == bMipMaps && cached.m_nDetail == m_nTextureDetail &&
            cached.m_nPathHash == entry.m_nPathHash && cached.m_sFolder + cached.m_sFileName == sPath)
        {
            *ppTexture = cached.m_pTexture;
            SetScenePriority(*ppTexture);
            return true;
        }
    entry.m_nDetail = m_nTextureDetail;
    if (!LoadFromFile(entry, nWidth, nHeight, fScaleX, fScaleY))
        return false;
    if (bNormalMap)
        ConvertToNormalMap(&entry.m_pTexture);
    ForgetStaleIdentity(entry.m_pTexture);
    entry.m_pIdentity = entry.m_pTexture;
    m_aTextures.push_back(entry);
    *ppTexture = entry.m_pTexture;
    if (gpLoadGauge)
        gpLoadGauge->Step();
    SetScenePriority(*ppTexture);
    return true;
}

bool C_TexLoader::LoadFromFile(STextureStorageElement& entry, int nWidth, int nHeight, float fScaleX, float fScaleY)
{
    entry.m_pTexture = nullptr;
    // SetTextureDetail stores any number; the clamp keeps the folder index within the array, so 5
    // becomes 2 and -1 becomes 0.
    m_nTextureDetail = std::clamp(m_nTextureDetail, 0, 2);
    const CString sQuality = gsTextureQualityFolders[m_nTextureDetail];
    const CString sDds = DdsName(entry.m_sFileName);
    const CString sCommon = gsCommonTexturesFolder;
    // For "Textures/wall.tga" at level 2 the order is Textures/High/wall.dds,
    // Textures/High/wall.tga, Textures/wall.dds, Textures/wall.tga, then the same four names under
    // the common folder. The parts are simply joined, so m_sFolder must end with its separator.
    const CString asCandidates[8] = {
        entry.m_sFolder + sQuality + sDds, entry.m_sFolder + sQuality + entry.m_sFileName,
        entry.m_sFolder + sDds,            entry.m_sFolder + entry.m_sFileName,
        sCommon + sQuality + sDds,         sCommon + sQuality + entry.m_sFileName,
        sCommon + sDds,                    sCommon + entry.m_sFileName};
    std::vector<BYTE> aBytes;
    CString sOpened;
    D3DXIMAGE_INFO info;
    if (!gpD3DDevice || !ReadFirstCandidate(asCandidates, aBytes, sOpened) ||
        D3DXGetImageInfoFromFileInMemory(aBytes.data(), static_cast<UINT>(aBytes.size()), &info) != S_OK)
        return false;
    // A file 1024 wide at scale 0.5 gives 512. An explicit side then replaces the scaled one, each
    // side by itself, and a side that truncates to 0 makes the load fail.
    int w = static_cast<int>(std::trunc(static_cast<float>(info.Width) * fScaleX));
    int h = static_cast<int>(std::trunc(static_cast<float>(info.Height) * fScaleY));
    if (nHeight != -1)
        h = nHeight;
    if (nWidth != -1)
        w = nWidth;
    if (w <= 0 || h <= 0)
        return false;
    const D3DFORMAT format =
        gpD3DDevice->CheckDeviceFormat(gpD3DDevice->GetDisplayFormat(), 0, info.Format) == S_OK ? info.Format
                                                                                              : D3DFMT_A8R8G8B8;
    IDirect3DTexture9* pTexture = nullptr;
    if (D3DXCreateTextureFromFileInMemoryEx(gpD3DDevice, aBytes.data(), static_cast<UINT>(aBytes.size()),
                                            static_cast<UINT>(w), static_cast<UINT>(h),
                                            entry.m_bMipMaps ? D3DX_DEFAULT : 1, 0, format, D3DPOOL_MANAGED,
                                            D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &pTexture) != S_OK)
        return false;
    pTexture->SetName(sOpened);
    entry.m_pTexture = pTexture;
    entry.m_nDetail = m_nTextureDetail;
    return true;
}

// Takes the red channel as height. When no new texture can be created the source stays in place;
// otherwise it is released, but only after its name has been copied.
bool C_TexLoader::ConvertToNormalMap(IDirect3DTexture9** ppTexture)
{
    if (!*ppTexture)
        return false;
    const IDirect3DSurface9* pTop = (*ppTexture)->GetSurface();
    IDirect3DTexture9* pNormal = nullptr;
    if (D3DXCreateTexture(gpD3DDevice, pTop->GetWidth(), pTop->GetHeight(), 0, 0, gpD3DDevice->GetDisplayFormat(),
                          D3DPOOL_MANAGED, &pNormal) != S_OK)
        return false;
    D3DXComputeNormalMap(pNormal, *ppTexture, nullptr, 0, D3DX_CHANNEL_RED, 100.0f);
    pNormal->SetName((*ppTexture)->GetName());
    (*ppTexture)->Release();
    *ppTexture = pNormal;
    return true;
}

// Direct3D may give a new texture the pointer value of a freed one. If an entry went from P to Q
// and a new texture arrives as P, that entry's identity becomes Q, so P finds only the new
// texture. A refreshed mark left for P goes too.
void C_TexLoader::ForgetStaleIdentity(const IDirect3DTexture9* pTexture)
{
    for (STextureStorageElement& entry : m_aTextures)
        if (entry.m_pIdentity == pTexture && entry.m_pTexture != pTexture)
            entry.m_pIdentity = entry.m_pTexture;
    ForgetRefreshed(pTexture);
}

void C_TexLoader::ForgetRefreshed(const IDirect3DTexture9* pTexture)
{
    std::erase(m_aRefreshed, pTexture);
}

// Current textures are searched before former ones. The result points into the vector, so it is
// good only until m_aTextures grows or is cleared.
STextureStorageElement* C_TexLoader::FindByHolder(const IDirect3DTexture9* pHolder)
{
    for (STextureStorageElement& entry : m_aTextures)
        if (entry.m_pTexture == pHolder)
            return &entry;
    for (STextureStorageElement& entry : m_aTextures)
        if (entry.m_pIdentity == pHolder)
            return &entry;
    return nullptr;
}

bool C_TexLoader::RefreshTexture(IDirect3DTexture9** ppHolder, bool bForce)
{
    if (!ppHolder || !*ppHolder)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    STextureStorageElement* pEntry = FindByHolder(*ppHolder);
    if (!pEntry)
        return true;
    const bool bRefreshed = std::find(m_aRefreshed.begin(), m_aRefreshed.end(), pEntry->m_pTexture) != m_aRefreshed.end();
    // With two holders of P, the first call reloads to Q and keeps P as identity; the second finds
    // the entry by P and gets Q without another load. Under force the refreshed mark on Q prevents
    // that second load. An entry left without a texture by a failed reload is tried again.
    if (pEntry->m_nDetail == m_nTextureDetail && pEntry->m_pTexture && (!bForce || bRefreshed))
    {
        *ppHolder = pEntry->m_pTexture;
        return true;
    }
    // Has to be stored before ReleaseTexture nulls the pointer. Only one former pointer is kept,
    // so a holder that misses a reload is not found after the next one.
    pEntry->m_pIdentity = pEntry->m_pTexture;
    ForgetRefreshed(pEntry->m_pTexture);
    ReleaseTexture(pEntry->m_pTexture);
    // Entries keep no requested size, so a reload takes the file's.
    if (!LoadFromFile(*pEntry, -1, -1, 1.0f, 1.0f))
    {
        *ppHolder = nullptr;
        return false;
    }
    if (pEntry->m_bNormalMap)
        ConvertToNormalMap(&pEntry->m_pTexture);
    ForgetStaleIdentity(pEntry->m_pTexture);
    *ppHolder = pEntry->m_pTexture;
    if (bForce)
        m_aRefreshed.push_back(pEntry->m_pTexture);
    return true;
}

void C_TexLoader::ReleaseAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (STextureStorageElement& entry : m_aTextures)
    {
        ForgetRefreshed(entry.m_pTexture);
        ReleaseTexture(entry.m_pTexture);
    }
    m_aTextures.clear();
}

// Textures already loaded stay as they are until RefreshTexture is called for their holders.
void C_TexLoader::SetTextureDetail(int nLevel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_nTextureDetail = nLevel;
}

int C_TexLoader::GetTextureDetail() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nTextureDetail;
}

int C_TexLoader::GetTextureCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_aTextures.size());
}
