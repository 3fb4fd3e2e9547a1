// Posing the reference battle's 1,008 soldiers once per frame on a skeleton of 31 frames with a
// mesh of 24 bones and an animation of 20 keys on every frame: the plain updater (tracks and
// palettes), the commonized updater on the baked pose (palettes computed), and the full-memory
// one (baked palettes only). Each reports us_per_soldier_frame.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdaterCommonized.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/SkeletonStore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int SOLDIERS = 1008;
constexpr int FRAMES = 31;
constexpr int BONES = 24;
constexpr int KEYS = 20;
constexpr DWORD KEY_STEP = 50;

// Frames, mesh bones and animation tracks all take their names from here, so the three agree: 7
// gives Bone07.
CString BoneName(int i)
{
    CString s;
    s.Format("Bone%02d", i);
    return s;
}

std::unique_ptr<CHierarchyMesh> BuildSkeleton()
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    pModel->SetNames("BenchSkeleton", "No Mark");
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    CHierarchyFrame* pParent = pRoot;
    for (int i = 1; i < FRAMES; ++i)
    {
        auto pFrame = std::make_unique<CHierarchyFrame>(pModel.get());
        pFrame->SetName(BoneName(i));
        D3DXMatrixTranslation(&pFrame->m_mTransform1, 0.0f, 0.0f, 0.1f);
        pFrame->ComposeLocal();
        // A spine with a limb every fourth frame, so the tree branches.
        CHierarchyFrame* pAdded = pParent->AddChild(std::move(pFrame));
        // A frame whose number divides by four does not become the next parent: Bone04 hangs from
        // Bone03, and so does Bone05, which carries the spine on. The returned pointer is needed
        // because the frame itself was moved into its parent.
        if (i % 4 != 0)
            pParent = pAdded;
    }
    auto pMesh = std::make_unique<CMesh>();
    pMesh->m_sName = "Skin";
    // The skin takes Bone01 to Bone24; Root and Bone25 to Bone30 are in the skeleton but not among
    // the mesh's bones.
    for (int b = 0; b < BONES; ++b)
    {
        SMeshBone bone;
        bone.m_sName = BoneName(b + 1);
        pMesh->m_pBones.push_back(bone);
    }
    pMesh->m_iBoneCount = BONES;
    pRoot->AddMesh(std::move(pMesh));
    pModel->SetRoot(pRoot);
    return pModel;
}

// Makes one track per named frame, Bone01 to Bone30; Root gets none. A track's last key time is
// updated once its keys are in, and the length is computed once the tracks are.
std::unique_ptr<CHierarchyAnimation> BuildAnimation()
{
    auto pAnimation = std::make_unique<CHierarchyAnimation>();
    pAnimation->SetName("man_death_01");
    for (int i = 1; i < FRAMES; ++i)
    {
        auto pTrack = std::make_unique<CHierarchyFrame>();
        pTrack->SetName(BoneName(i));
        pTrack->SetAnimationFrameName(BoneName(i));
        for (int k = 0; k < KEYS; ++k)
        {
            D3DXMATRIX m;
            // The rotation writes the whole matrix, so the offset goes in after it, the same 0.1
            // the skeleton's frames are built with. The angle differs between neighbouring tracks:
            // for Bone03, k = 10 gives 0.65.
            D3DXMatrixRotationZ(&m, 0.05f * static_cast<float>(k + i));
            m._43 = 0.1f;
            pTrack->AddKey(static_cast<DWORD>(k) * KEY_STEP, m);
        }
        pTrack->UpdateLastKeyTime();
        pAnimation->AddTrack(std::move(pTrack));
    }
    pAnimation->ComputeLength();
    return pAnimation;
}

// The skeleton file in a folder of its own, the store loaded from it, and a model read from it
// whose mesh skins the bones in one group.
struct SBenchSkeleton
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "varandels-pose-bench";
    CSkeletonStore store;
    std::unique_ptr<CHierarchyMesh> pModel;
    // Not owned here: the store hands it out. The benchmarks check both this and the model for
    // null before posing.
    CHierarchyAnimation* pAnimation = nullptr;

    SBenchSkeleton()
    {
        std::filesystem::create_directories(folder);
        const CString sFolder = (folder.string() + "/").c_str();
        {
            // The block ends the writer's life before the reader opens the same file. The writer
            // is given plain pointers to the skeleton and the animation, so both are declared
            // ahead of it and outlive it.
            auto pSkeleton = BuildSkeleton();
            auto pWritten = BuildAnimation();
            CKMFDataIO writer(sFolder + "Bench.KMF", false);
            writer.m_pMesh = pSkeleton.get();
            writer.m_aAnimations.push_back(pWritten.get());
            writer.m_aAnimTypes.push_back(4);
            writer.Serialize();
        }
        CKMFDataIO reader(sFolder + "Bench.KMF", true);
        CHierarchyMesh* pRead = nullptr;
        reader.DetachHierarchyMesh(&pRead);
        pModel.reset(pRead);
        if (pModel && pModel->GetMeshCount() > 0)
        {
            SMeshSubsetInfo group(4, BONES);
            for (int b = 0; b < BONES; ++b)
                group.m_piBoneIndex[static_cast<std::size_t>(b)] = b;
            pModel->GetMesh(0)->AddSubset(group);
        }
        store.Load(sFolder, "Bench.KMF");
        pAnimation = store.GetAnim(3, 4, 0);
    }
    ~SBenchSkeleton()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

// Rows of 32, 3 apart: soldier 100 is column 4 of row 3, at (12, 9). The 1,008 soldiers fill 31
// rows and half of another.
D3DXMATRIX Placement(int i)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, static_cast<float>(i % 32) * 3.0f, static_cast<float>(i / 32) * 3.0f, 0.0f);
    return m;
}

template <typename TUpdater>
void PoseAll(benchmark::State& state, SBenchSkeleton& bench,
             std::vector<std::unique_ptr<TUpdater>>& aUpdaters)
{
    std::vector<D3DXMATRIX> aPlacements;
    for (int i = 0; i < SOLDIERS; ++i)
        aPlacements.push_back(Placement(i));
    DWORD dwFrame = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < SOLDIERS; ++i)
        {
            // The soldiers share one animation object, so its time must be set just before each
            // pose. The 7 per soldier spreads them over different times: soldier 10 in frame 3 is
            // posed at 130.
            bench.pAnimation->SetTime(dwFrame * 20 + static_cast<DWORD>(i) * 7);
            aUpdaters[static_cast<std::size_t>(i)]->Animate(&aPlacements[static_cast<std::size_t>(i)],
                                                            bench.pAnimation);
        }
        ++dwFrame;
        benchmark::ClobberMemory();
    }
    // The library multiplies the value by the iterations, divides by the time and inverts the
    // result: at 2.016 ms an iteration, the counter reads 2 microseconds.
    state.counters["us_per_soldier_frame"] = benchmark::Counter(
        SOLDIERS * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PosePlain(benchmark::State& state)
{
    // Declared ahead of the updaters, which are given plain pointers to its model, so it is
    // destroyed after them.
    SBenchSkeleton bench;
    if (!bench.pModel || !bench.pAnimation)
    {
        state.SkipWithError("the bench skeleton did not load");
        return;
    }
    std::vector<std::unique_ptr<CHierarchyMeshUpdater>> aUpdaters;
    for (int i = 0; i < SOLDIERS; ++i)
    {
        aUpdaters.push_back(std::make_unique<CHierarchyMeshUpdater>(bench.pModel.get()));
        aUpdaters.back()->BindAnimation(bench.pAnimation);
    }
    PoseAll(state, bench, aUpdaters);
}

void PoseCommonized(benchmark::State& state, bool bFullMemory)
{
    SBenchSkeleton bench;
    if (!bench.pModel || !bench.pAnimation)
    {
        state.SkipWithError("the bench skeleton did not load");
        return;
    }
    // The setting is static, shared by the whole class, so it is made before the updaters exist
    // and put back to false once they are gone. The early return above leaves it untouched.
    CHierarchyMeshUpdaterCommonized::SetPrecomputedFrames(bFullMemory);
    std::vector<std::unique_ptr<CHierarchyMeshUpdaterCommonized>> aUpdaters;
    for (int i = 0; i < SOLDIERS; ++i)
    {
        aUpdaters.push_back(
            std::make_unique<CHierarchyMeshUpdaterCommonized>(bench.pModel.get(), &bench.store));
        aUpdaters.back()->BindAnimation(bench.pAnimation);
    }
    PoseAll(state, bench, aUpdaters);
    aUpdaters.clear();
    CHierarchyMeshUpdaterCommonized::SetPrecomputedFrames(false);
}

void BM_PoseBaked(benchmark::State& state)
{
    PoseCommonized(state, false);
}

void BM_PoseFullMemory(benchmark::State& state)
{
    PoseCommonized(state, true);
}
} // namespace

BENCHMARK(BM_PosePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoseBaked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoseFullMemory)->Unit(benchmark::kMillisecond);
