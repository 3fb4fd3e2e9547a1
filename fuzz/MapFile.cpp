// Any bytes as a map file: the terrain's load either succeeds or fails with its terrain left
// empty, never reads outside a buffer, never spins on a count and frees all it made.
#include "engine/effects/EffectManager.h"
#include "engine/effects/Sky.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/render/RenderCore.h"
#include "engine/terrain/Terrain.h"
#include "fuzz/FuzzImage.h"
#include "platform/d3d9/Device.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("map.KTF");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    const std::string sPath(pszPath);
    const size_t nSlash = sPath.rfind('/');
    const CString sDirectory(sPath.substr(0, nSlash + 1).c_str());
    const CString sFile(sPath.substr(nSlash + 1).c_str());

    IDirect3DDevice9 device;
    C_WeatherSystem weather;
    CEffectManager effects;
    C_Sky sky;
    C_Halo net;
    CRock rock;
    C_RenderCore core;
    core.m_pSky = &sky;
    core.m_pHalo = &net;
    core.m_pRock = &rock;
    gpD3DDevice = &device;
    gpWeatherSystem = &weather;
    gpEffectManager = &effects;
    gpRenderCore = &core;
    for (ETerrainLoadPhase ePhase : {TERRAIN_LOAD_HEADER, TERRAIN_LOAD_FULL})
    {
        CTerrain terrain;
        if (!terrain.Load(sDirectory, sFile, ePhase) && terrain.GetMeshCount() != 0)
            __builtin_trap();
    }
    gpRenderCore = nullptr;
    gpEffectManager = nullptr;
    gpWeatherSystem = nullptr;
    gpD3DDevice = nullptr;
    return 0;
}
