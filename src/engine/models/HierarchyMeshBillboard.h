#pragma once
// CHierarchyMeshBillboard: the billboard set of a model: far casts drawn as camera-facing
// images instead of the model. This holds what the placed objects use of it: the entries of its
// vertex buffer (two more than the casts it is sized for), the frame's instances between
// BeginFrame and EndFrame, and the regeneration of its images, counted.

#include <vector>

struct STerrainMeshCastInfo;

class CHierarchyMeshBillboard
{
public:
    explicit CHierarchyMeshBillboard(int nCasts) { Resize(nCasts); }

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
    std::vector<SInstance> m_aInstances;
    int m_nFrames = 0;
    int m_nEndedFrames = 0;
    int m_nRegenerations = 0;
};
