#pragma once
// C_TexLoader: the program-wide texture cache, reached through gpTexLoader. A texture is asked
// for by path; the cache answers with the texture already loaded under the same key (the path,
// the normal-map, interface-image and mipmaps flags and the detail level) or loads it from the
// quality folder of the detail level, preferring a ".dds" version, and fitted to the device.
// The cache owns every texture; holders keep plain pointers and never release them.
//
// Model loads run on worker threads too, so one lock covers every look-up, load and append.
// A hash hit also compares the path text, so two paths of one hash get two textures.

#include "platform/d3d9/Device.h"
#include "platform/mfc/String.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct STextureStorageElement
{
    // The pointer holders got before the last reload of the entry (the entry's texture when
    // there was none); RefreshTexture finds the entry by it or by the texture itself.
    IDirect3DTexture9* m_pIdentity = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
    CString m_sFileName;
    CString m_sFolder;
    bool m_bNormalMap = false;
    bool m_bInterfaceImage = false;
    bool m_bMipMaps = false;
    int32_t m_nDetail = 0;
    int32_t m_nPathHash = 0;
};

class C_TexLoader
{
public:
    static constexpr DWORD BATTLE_PRIORITY = 65000;

    C_TexLoader() = default;
    virtual ~C_TexLoader();
    C_TexLoader(const C_TexLoader&) = delete;
    C_TexLoader& operator=(const C_TexLoader&) = delete;

    // Every texture lives in the managed pool.
    virtual void OnLostDevice() {}
    virtual void OnRestoreDevice() {}

    // True and the texture in *ppTexture, from the cache or loaded; false and null when no
    // candidate file loads. A width or height of -1 takes the file's.
    bool LoadTexture(CString sPath, IDirect3DTexture9** ppTexture, bool bNormalMap, bool bInterfaceImage,
                     bool bMipMaps, int nWidth = -1, int nHeight = -1, float fScaleX = 1.0f, float fScaleY = 1.0f);
    // Gives the holder the entry's texture at the current detail level, reloading it when the
    // level changed (or, with force, once per texture). False only for a null holder or a failed
    // reload (the holder is then null); an unknown pointer is left as it is.
    bool RefreshTexture(IDirect3DTexture9** ppHolder, bool bForce);
    void ReleaseAll();
    void SetTextureDetail(int nLevel);
    int GetTextureDetail() const;
    int GetTextureCount() const;

private:
    // Both run under the lock.
    bool LoadFromFile(STextureStorageElement& entry, int nWidth, int nHeight, float fScaleX, float fScaleY);
    bool ConvertToNormalMap(IDirect3DTexture9** ppTexture);
    // A stale identity equal to a texture just made can no longer stand for its old entry.
    void ForgetStaleIdentity(const IDirect3DTexture9* pTexture);
    void ForgetRefreshed(const IDirect3DTexture9* pTexture);
    STextureStorageElement* FindByHolder(const IDirect3DTexture9* pHolder);

    std::vector<STextureStorageElement> m_aTextures;
    int32_t m_nTextureDetail = 2;
    std::vector<IDirect3DTexture9*> m_aRefreshed;
    mutable std::mutex m_lock;
};

// The quality folders by detail level, and the shared folder tried after the requested one.
inline constexpr const char* gsTextureQualityFolders[3] = {"Low/", "Medium/", "High/"};
inline constexpr const char* gsCommonTexturesFolder = "CommonTextures\\";

// Null before the scene exists; not owned.
inline C_TexLoader* gpTexLoader = nullptr;
