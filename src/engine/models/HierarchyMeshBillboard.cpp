#include "engine/models/HierarchyMeshBillboard.h"

#include "engine/models/HierarchyMesh.h"
#include "system/foundation/Logger.h"

#include <cmath>
#include <string>

namespace
{
const char* const PRESET_NAMES[CHierarchyMeshBillboard::PRESET_COUNT] = {
    "Default", "Clear",     "Dusk",      "Night",     "Rainy",     "Foggy",    "Windy",
    "Snowy",   "Special_1", "Special_2", "Special_3", "Special_4", "Special_5",
};

// A name that stays one file name inside the cache folder: no separator, no drive, no climbing.
bool StaysInFolder(const CString& sName)
{
    const std::string s = sName.GetString();
    return s.find_first_of("/\\:") == std::string::npos && s != "." && s != "..";
}
} // namespace

CHierarchyMeshBillboard::CHierarchyMeshBillboard(const CHierarchyMesh* pMesh, int nCasts) : CHierarchyMeshBillboard(nCasts)
{
    const D3DXVECTOR3& vSize = pMesh->GetBoxSize();
    m_fAspect = vSize.z != 0.0f ? (vSize.x / 2) / (vSize.z / 2) : 1.0f;
    m_iImageHeight = ImageHeightFor(vSize.x, vSize.z);
    m_vHalfSize = vSize * 0.5f;
}

int CHierarchyMeshBillboard::ImageHeightFor(float fSizeX, float fSizeZ)
{
    // A flat, empty or broken box has no aspect: its pictures are square.
    if (!std::isfinite(fSizeX) || !std::isfinite(fSizeZ) || !(fSizeX > 0.0f) || !(fSizeZ > 0.0f))
        return IMAGE_WIDTH;
    const float fAspect = (fSizeX / 2) / (fSizeZ / 2);
    const double dHeight = std::trunc(IMAGE_WIDTH / static_cast<double>(fAspect));
    int iHeight = dHeight > 4096.0 ? 4096 : static_cast<int>(dHeight);
    if (iHeight % 4 != 0)
        iHeight += 4 - iHeight % 4;
    return iHeight < 4 ? 4 : iHeight;
}

bool CHierarchyMeshBillboard::CacheFileName(const CString& sModelPath, const CString& sModelName, int iPreset,
                                            CString& sFile)
{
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
    sFile += PRESET_NAMES[iPreset];
    sFile += ".bmp";
    return true;
}
