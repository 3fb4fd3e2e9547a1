#pragma once
// CHierarchyMeshBillboard: the billboard set of a model: far casts drawn as camera-facing
// images instead of the model. This holds what the placed objects use of it: the entries of its
// vertex buffer (two more than the casts it is sized for), the frame's instances between
// BeginFrame and EndFrame, and the regeneration of its images, counted.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"

#include <vector>

class CHierarchyMesh;
struct STerrainMeshCastInfo;

class CHierarchyMeshBillboard
{
public:
    // Pictures are this many pixels wide; their height keeps the model's aspect.
    static constexpr int IMAGE_WIDTH = 64;
    static constexpr int PRESET_COUNT = 13;

    explicit CHierarchyMeshBillboard(int nCasts) { Resize(nCasts); }
    // The picture size and half size from the model's box.
    CHierarchyMeshBillboard(const CHierarchyMesh* pMesh, int nCasts);

    // trunc(64 / aspect) raised to a multiple of 4, the aspect being width over height.
    static int ImageHeightFor(float fSizeX, float fSizeZ);
    int GetImageHeight() const { return m_iImageHeight; }
    float GetAspect() const { return m_fAspect; }
    const D3DXVECTOR3& GetHalfSize() const { return m_vHalfSize; }
    // The cache picture of the weather preset beside the model: its folder + "Cache/Billboard/"
    // + "TBB_" + its name + the preset's name + ".bmp". False, logged, for a model name that
    // would leave that folder, and for a preset outside the table.
    static bool CacheFileName(const CString& sModelPath, const CString& sModelName, int iPreset, CString& sFile);

    // The vertex buffer is made again for the count plus two entries.
    void Resize(int nCasts) { m_nCapacity = (nCasts > 0 ? nCasts : 0) + 2; }
    int GetCapacity() const { return m_nCapacity; }

    void BeginFrame()
    {
        m_aInstances.clear();
        ++m_nFrames;
    }
    // Instances past the buffer's entries are not drawn.
    void AddInstance(const STerrainMeshCastInfo* pCast, float fScale)
    {
        if (static_cast<int>(m_aInstances.size()) < m_nCapacity)
            m_aInstances.push_back({pCast, fScale});
    }
    void EndFrame() { ++m_nEndedFrames; }
    void Regenerate() { ++m_nRegenerations; }

    struct SInstance
    {
        const STerrainMeshCastInfo* pCast;
        float fScale;
    };
    const std::vector<SInstance>& GetInstances() const { return m_aInstances; }
    int GetFrameCount() const { return m_nFrames; }
    int GetEndedFrameCount() const { return m_nEndedFrames; }
    int GetRegenerationCount() const { return m_nRegenerations; }

private:
    int m_nCapacity = 2;
    float m_fAspect = 1.0f;
    int m_iImageHeight = IMAGE_WIDTH;
    D3DXVECTOR3 m_vHalfSize{0.0f, 0.0f, 0.0f};
    std::vector<SInstance> m_aInstances;
    int m_nFrames = 0;
    int m_nEndedFrames = 0;
    int m_nRegenerations = 0;
};
