#pragma once
// C_TexLoader: the texture cache, reached through gpTexLoader. This holds what the terrain needs
// of it: a cached load by path (a texture stands for each file found on disk; a path from data
// that is absolute or climbs out of the data root is refused) and the refresh of a texture.
// The cache owns what it loads.

#include "platform/d3d9/Device.h"
#include "platform/mfc/String.h"

#include <map>
#include <string>

class C_TexLoader
{
public:
    ~C_TexLoader();

    // Null, logged, when the path is refused or no file is there; else the cached texture.
    IDirect3DTexture9* LoadTexture(const CString& sPath);
    void RefreshTexture(IDirect3DTexture9* pTexture, bool) { m_nRefreshes += pTexture ? 1 : 0; }
    int GetRefreshCount() const { return m_nRefreshes; }
    int GetLoadedCount() const { return static_cast<int>(m_cache.size()); }

private:
    std::map<std::string, IDirect3DTexture9*> m_cache;
    int m_nRefreshes = 0;
};

// Null before the scene exists; not owned.
inline C_TexLoader* gpTexLoader = nullptr;
