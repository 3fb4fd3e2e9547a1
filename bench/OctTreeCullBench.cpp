// Visibility passes of the octree over 10,000 placed casts, against the direct per-cast test.

#include "engine/models/HierarchyMesh.h"
#include "tools/PlainMesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClipObject.h"
#include "engine/terrain/OctTree.h"
#include "engine/terrain/TerrainMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int GRID = 100; // 100 x 100 casts
constexpr float SPACING = 200.0f;

// Members are destroyed in reverse order, so the tree goes before the mesh its casts belong to,
// and the camera goes last. The constructor points the global gpCamera at its own camera and the
// destructor clears it, so scenes must not overlap in time.
struct SScene
{
    C_Camera camera{nullptr};
    CTerrainMesh object;
    std::unique_ptr<COctTreeSegment> pRoot;

    SScene()
    {
        gpCamera = &camera;
        camera.SetEye(5000, 2000, 1500);
        camera.SetLookAt(10000, 10000, 0);
        camera.SetFarPlane(8000.0f);
        camera.UpdateMatrices();
        auto* pModel = new CHierarchyMesh();
        pModel->SetBox(D3DXVECTOR3(0, 0, 50), D3DXVECTOR3(60, 60, 100), 60.0f);
        pModel->AddMesh(MakePlainMesh(nullptr, "box", 0, {}, D3DXVECTOR3(0, 0, 50), D3DXVECTOR3(60, 60, 100)));
        object.Attach(pModel);
        pRoot = std::make_unique<COctTreeSegment>(D3DXVECTOR3(0, 0, -500), D3DXVECTOR3(GRID * SPACING, GRID * SPACING, 600),
                                                  COctTreeSegment::MAP_DEPTH);
        for (int i = 0; i < GRID * GRID; ++i)
        {
            auto* pCast = new STerrainMeshCastInfo(&object);
            // Column and row come from the index, and the half puts the cast in the middle of its
            // square: i = 250 is column 50 of row 2, at (10100, 500).
            pCast->m_vPos = D3DXVECTOR3((i % GRID + 0.5f) * SPACING, (i / GRID + 0.5f) * SPACING, 0.0f);
            pCast->m_pClip = object.CreateCompatibleClipObject();
            object.BuildWorldMatrix(*pCast, false);
            object.AddCast(pCast);
            pRoot->Add(new COctTreeObjectTerrainMeshCast(pCast));
        }
        object.UpdateCameraOffset();
    }
    ~SScene() { gpCamera = nullptr; }
};

void BM_OctTreeCull(benchmark::State& state)
{
    // Built before the timed loop, so placing the casts is not measured.
    SScene scene;
    for (auto _ : state)
    {
        scene.object.ResetVisibility();
        scene.pRoot->Cull(nullptr, 16000000.0f);
        benchmark::DoNotOptimize(scene.object.GetVisibleCastCount());
    }
    // Counts 10,000 casts a pass, however many were visible, so the items rate compares directly
    // with the per-cast benchmark's.
    state.SetItemsProcessed(state.iterations() * GRID * GRID);
}
BENCHMARK(BM_OctTreeCull);

void BM_PerCastVisibility(benchmark::State& state)
{
    SScene scene;
    scene.object.GetMesh()->GetMesh(0)->m_bObjectFlag = true;
    // The camera does not move, so the planes are set up once, ahead of the timed loop.
    CClipObjectBase::UpdateFrustumPlanes(nullptr);
    for (auto _ : state)
    {
        scene.object.UpdateVisibility();
        benchmark::DoNotOptimize(scene.object.GetVisibleCastCount());
    }
    state.SetItemsProcessed(state.iterations() * GRID * GRID);
}
BENCHMARK(BM_PerCastVisibility);
} // namespace
