#include "engine/scene/TexLoader.h"

#include "platform/win32/PathResolver.h"
#include "system/foundation/Logger.h"

#include <cstdio>

C_TexLoader::~C_TexLoader()
{
    for (auto& entry : m_cache)
        entry.second->Release();
}

IDirect3DTexture9* C_TexLoader::LoadTexture(const CString& sPath)
{
    std::string sDisk;
    const EPathVerdict eVerdict = ResolvePath(static_cast<const char*>(sPath), EPathOrigin::Program, sDisk);
    if (eVerdict != EPathVerdict::Ok)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Texture %s refused: %s", static_cast<const char*>(sPath),
                DescribePathVerdict(eVerdict));
        return nullptr;
    }
    const auto it = m_cache.find(sDisk);
    if (it != m_cache.end())
        return it->second;
    std::FILE* pFile = OpenRegularFile(sDisk, "rb");
    if (!pFile)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Texture %s not found", static_cast<const char*>(sPath));
        return nullptr;
    }
    std::fclose(pFile);
    IDirect3DTexture9* pTexture = new IDirect3DTexture9(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    pTexture->SetName(static_cast<const char*>(sPath));
    m_cache[sDisk] = pTexture;
    return pTexture;
}
