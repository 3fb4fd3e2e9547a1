// Drawing the master units on the null device, both kinds side by side where they differ: the
// levels a batch begins, the blend factor of a soldier's opacity and the restored states, the
// stencil test for an unmarked soldier, the highlight colours of soldiers and of equipment, the
// disabled static meshes, an updater without a descriptor, the transforms set per call or per
// soldier, the states the operations leave, and the pool of equipment casts.

#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdater.h"
#include "engine/models/MasterUnit.h"
#include "engine/models/MasterUnitCommonized.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/models/SkeletonStore.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/MaterialArray.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Effect.h"
#include "platform/engine/EffectRecords.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineDrawState.h"
#include "system/foundation/ShellServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The fixture points this at its own engine in SetUp; between tests it is null.
C_Engine* gpTestEngine = nullptr;

// Offers just the engine; the sound manager and heroes are answered with null.
class CEngineShell final : public IShellServices
{
public:
    C_Engine* GetEngine() const override { return gpTestEngine; }
    CQBSoundManager* GetSoundManager() const override { return nullptr; }
    CHero* GetHeroByUnitType(int) const override { return nullptr; }
};
// The hook is a lambda without captures, so the shell it returns has to be reachable as a global.
CEngineShell gShell;

// Keeps a copy of each device call in the order it came. Tests empty the list right before the
// part they measure, and the fixture's helpers read it afterwards.
class CRecordingBackend final : public ID3D9Backend
{
public:
    void OnCall(const SD3DCall& call) override { m_aCalls.push_back(call); }
    std::vector<SD3DCall> m_aCalls;
};

// The master unit with its own skeleton, on a model the test builds.
class COwnDrawn : public CMasterUnit
{
public:
    explicit COwnDrawn(IDirect3DDevice9* pDevice) : CMasterUnit(pDevice, 8, nullptr) {}
    // Stands in for Load: the model and the number of variants are set by hand. The test does not
    // delete the model, which passes to the master.
    void SetModel(CHierarchyMesh* pMesh, int nVariants)
    {
        m_pMesh = pMesh;
        m_iMaterialVariants = nVariants;
    }
    // The position in a body part's list is the number a soldier's equipment choice refers to, so
    // the order of the calls matters.
    void AddPiece(EBodyPart ePart, CMasterUnitEquipment* pPiece) { Equipment(ePart).push_back(pPiece); }
};

// The commonized master unit on a store without skeleton, its model listing the test's meshes.
class CCommonizedDrawn : public CMasterUnitCommonized
{
public:
    CCommonizedDrawn(IDirect3DDevice9* pDevice, CSkeletonStore* pStore) : CMasterUnitCommonized(pDevice, 3, pStore) {}
    // The hierarchy made by the constructor stays and just its mesh list is replaced. The meshes
    // remain the caller's and must outlive the master.
    void SetMeshes(const std::vector<CMesh*>& aMeshes, int nVariants)
    {
        m_pMesh->ReplaceMeshes(aMeshes);
        m_iMaterialVariants = nVariants;
    }
    void AddPiece(EBodyPart ePart, CMasterUnitEquipment* pPiece) { Equipment(ePart).push_back(pPiece); }
};

class MasterUnitDrawingTest : public ::testing::Test
{
protected:
    // Drawing reaches device, engine, render core and effects through globals, so all of them are
    // pointed at the fixture's members before a test starts.
    void SetUp() override
    {
        gpD3DDevice = &m_device;
        gpTestEngine = &m_engine;
        SetShellServicesHook([]() -> IShellServices* { return &gShell; });
        gpRenderCore = &m_core;
        // Every effect record shares one effect, so parameters end up in the same record of calls
        // whichever effect the drawing code picks.
        for (SEffectRecord& record : gEffectRecords)
            record.m_pEffect = &m_effect;
        gParameterBlock.Clear();
        gEngineDrawState = SEngineDrawState();
    }

    // The members die after TearDown, so each global that points at one is cleared here; otherwise
    // it would dangle into the next test. The draw state is reset too, as the highlight test
    // changes it.
    void TearDown() override
    {
        gEngineDrawState = SEngineDrawState();
        for (SEffectRecord& record : gEffectRecords)
            record.m_pEffect = nullptr;
        gParameterBlock.Clear();
        gpRenderCore = nullptr;
        SetShellServicesHook(nullptr);
        gpTestEngine = nullptr;
        gpD3DDevice = nullptr;
    }

    // A rigid mesh of one subset and three levels drawing 3, 2 and 1 faces.
    std::unique_ptr<CMesh> MakeMesh(int nRenderKind = 0)
    {
        CMesh* pMesh = nullptr;
        CMesh::CreateMeshFVF(&m_device, 0x112, 3, 9, 1, &pMesh);
        std::unique_ptr<CMesh> mesh(pMesh);
        mesh->m_iStride = 32;
        mesh->m_iRenderKind = nRenderKind;
        // The range is subset 0, first face 0, three faces, first vertex 0, nine vertices.
        mesh->m_aLODs[0].m_pRanges[0] = D3DXATTRIBUTERANGE{0, 0, 3, 0, 9};
        // Each further level starts as a copy of level 0 and gets its own face count. The copy
        // needs ranges of its own, or writing FaceCount would change level 0 as well. The
        // differing counts let a draw call tell which level it came from.
        for (DWORD nFaces : {2u, 1u})
        {
            mesh->AddLOD(mesh->m_aLODs[0]);
            mesh->m_aLODs.back().m_pRanges[0].FaceCount = nFaces;
        }
        return mesh;
    }

    // The own-skeleton master unit on a model of the given meshes.
    std::unique_ptr<COwnDrawn> OwnMasterUnit(std::vector<std::unique_ptr<CMesh>> aMeshes)
    {
        auto pMaster = std::make_unique<COwnDrawn>(&m_device);
        // The model is made with new and takes the released meshes; it then goes to the master, so
        // nothing is left for the test to free.
        auto* pModel = new CHierarchyMesh(&m_device);
        for (auto& pMesh : aMeshes)
            pModel->AddMesh(pMesh.release());
        pMaster->SetModel(pModel, 1);
        return pMaster;
    }

    std::unique_ptr<CCommonizedDrawn> CommonizedMasterUnit()
    {
        // The fixture keeps the mesh because the commonized master is given a plain pointer.
        // Growing the vector moves the unique_ptr but not the mesh, so earlier pointers stay
        // valid.
        m_aCommonizedMeshes.push_back(MakeMesh());
        auto pMaster = std::make_unique<CCommonizedDrawn>(&m_device, &m_emptyStore);
        pMaster->SetMeshes({m_aCommonizedMeshes.back().get()}, 1);
        return pMaster;
    }

    // The updater is built on the master's own model, which gives it a descriptor for the meshes
    // to be drawn. It is marked by default, so a test that needs an unmarked soldier has to say
    // so. The master gets a plain pointer, so the soldier must live until drawing is done.
    std::unique_ptr<CHierarchyMeshUpdater> Soldier(CMasterUnitBase& master, int nLOD = 0)
    {
        auto pUpdater = std::make_unique<CHierarchyMeshUpdater>(master.GetMesh());
        pUpdater->SetLOD(nLOD);
        pUpdater->SetStencilMark(true);
        return pUpdater;
    }

    // For the indexed draws of these meshes, nValue is the number of faces, which identifies the
    // level.
    std::vector<SD3DCall> Draws() const
    {
        std::vector<SD3DCall> a;
        for (const SD3DCall& call : m_backend.m_aCalls)
            if (call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE || call.eKind == SD3DCall::DRAW_PRIMITIVE)
                a.push_back(call);
        return a;
    }

    // Replays the recorded calls and notes the state's value at each draw, one entry per entry of
    // Draws(). The start value stands for what was set before the list was emptied. Starting at 1,
    // the calls "state 0, draw, state 1, draw" give {0, 1}.
    std::vector<DWORD> StateAtDraws(D3DRENDERSTATETYPE state, DWORD dwStart) const
    {
        std::vector<DWORD> a;
        DWORD dwValue = dwStart;
        for (const SD3DCall& call : m_backend.m_aCalls)
        {
            if (call.eKind == SD3DCall::RENDER_STATE && call.nState == state)
                dwValue = call.nValue;
            if (call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE || call.eKind == SD3DCall::DRAW_PRIMITIVE)
                a.push_back(dwValue);
        }
        return a;
    }

    std::vector<SD3DCall> Parameters(const char* pszName) const
    {
        std::vector<SD3DCall> a;
        for (const SD3DCall& call : m_backend.m_aCalls)
            if (call.eKind == SD3DCall::PARAMETER && call.sName == pszName)
                a.push_back(call);
        return a;
    }

    // Reads the value the device holds now, which after a render is the one left behind;
    // StateAtDraws tells what held during the draws.
    DWORD State(D3DRENDERSTATETYPE state) const
    {
        DWORD dw = 0;
        m_device.GetRenderState(state, &dw);
        return dw;
    }

    // The backend is declared before the device that takes its address, so it is built first and
    // destroyed last.
    CRecordingBackend m_backend;
    IDirect3DDevice9 m_device{&m_backend};
    C_Engine m_engine;
    C_RenderCore m_core;
    // The effect gets the address of the global device pointer, not the device, so it can be built
    // before SetUp fills that pointer in.
    ID3DXEffect m_effect{&gpD3DDevice};
    CSkeletonStore m_emptyStore;
    std::vector<std::unique_ptr<CMesh>> m_aCommonizedMeshes;
};
} // namespace

// Both kinds go through the same steps and must draw the same levels in the same order.
TEST_F(MasterUnitDrawingTest, SoldiersAtLevelsZeroAndTwoBeginOnlyThoseLevelsOncePerGroup)
{
    for (const bool bCommonized : {false, true})
    {
        m_backend.m_aCalls.clear();
        gEngineDrawState.ResetDrawnFaces();
        std::vector<std::unique_ptr<CMesh>> aMeshes;
        aMeshes.push_back(MakeMesh());
        std::unique_ptr<CMasterUnitBase> pMaster;
        if (bCommonized)
            pMaster = CommonizedMasterUnit();
        else
            pMaster = OwnMasterUnit(std::move(aMeshes));
        std::unique_ptr<CHierarchyMeshUpdater> pFar = Soldier(*pMaster, 2);
        std::unique_ptr<CHierarchyMeshUpdater> pNear = Soldier(*pMaster, 0);
        std::unique_ptr<CHierarchyMeshUpdater> pNear2 = Soldier(*pMaster, 0);
        // The far soldier is added first but must be drawn last, which shows that soldiers are
        // ordered by level and not by when they were added. Nobody is at level 1, so no draw of
        // two faces appears.
        for (CHierarchyMeshUpdater* p : {pFar.get(), pNear.get(), pNear2.get()})
            pMaster->Add(p);
        pMaster->Render();
        std::vector<DWORD> aFaces;
        for (const SD3DCall& draw : Draws())
            aFaces.push_back(draw.nValue);
        EXPECT_EQ(aFaces, (std::vector<DWORD>{3, 3, 1})) << bCommonized << ": level 0 twice, then level 2";
        // The counter takes 3 faces for level 0 and 1 for level 2, giving 4; counting per soldier
        // would give 3 + 3 + 1 = 7.
        EXPECT_EQ(gEngineDrawState.m_nDrawnFaces, 4u) << bCommonized << ": once per group, not per soldier";
        // The mesh selected for drawing is let go of at the end, so no later code finds a stale
        // selection.
        EXPECT_EQ(pMaster->GetMesh()->GetSelectedMesh(), nullptr) << bCommonized;
    }
}

TEST_F(MasterUnitDrawingTest, AnOpacityBelowOneBlendsByItsByteAndRestoresTheFourStates)
{
    const struct
    {
        float fOpacity;
        bool bBlends;
        // The opacity becomes a byte that is repeated in all four channels: 0.5 gives 0x80 and
        // 0.25 gives 0x40. An opacity of 0 still blends and still draws, with a factor of 0; 1
        // leaves blending alone.
        DWORD dwFactor;
    } CASES[] = {{0.5f, true, 0x80808080u}, {0.0f, true, 0u}, {0.25f, true, 0x40404040u}, {1.0f, false, 0u}};
    for (const bool bCommonized : {false, true})
        for (const auto& c : CASES)
        {
            // The states start with values that differ from those used for blending, so a state
            // that is not put back shows up after the render.
            m_device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
            m_device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            m_device.SetRenderState(D3DRS_BLENDFACTOR, 0x12345678u);
            m_device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            // The list is emptied after the states are set, so it holds just the changes that
            // drawing makes.
            m_backend.m_aCalls.clear();
            std::unique_ptr<CMasterUnitBase> pMaster;
            if (bCommonized)
                pMaster = CommonizedMasterUnit();
            else
            {
                std::vector<std::unique_ptr<CMesh>> aMeshes;
                aMeshes.push_back(MakeMesh());
                pMaster = OwnMasterUnit(std::move(aMeshes));
            }
            std::unique_ptr<CHierarchyMeshUpdater> pSoldier = Soldier(*pMaster);
            pSoldier->SetOpacity(c.fOpacity);
            pMaster->Add(pSoldier.get());
            pMaster->Render();
            ASSERT_EQ(Draws().size(), 1u);
            // The source blend tells the cases apart: it is the blend factor during a blended draw
            // and stays at the value set above for a fully opaque soldier.
            const DWORD dwSource = StateAtDraws(D3DRS_SRCBLEND, D3DBLEND_ONE)[0];
            EXPECT_EQ(dwSource == D3DBLEND_BLENDFACTOR, c.bBlends) << bCommonized << " " << c.fOpacity;
            if (c.bBlends)
            {
                EXPECT_EQ(StateAtDraws(D3DRS_BLENDFACTOR, 0)[0], c.dwFactor) << bCommonized << " " << c.fOpacity;
                EXPECT_EQ(StateAtDraws(D3DRS_DESTBLEND, 0)[0], D3DBLEND_INVBLENDFACTOR);
                EXPECT_EQ(StateAtDraws(D3DRS_ALPHABLENDENABLE, 0)[0], static_cast<DWORD>(TRUE));
            }
            // These hold for each opacity, whether or not the draw changed the states.
            EXPECT_EQ(State(D3DRS_SRCBLEND), D3DBLEND_ONE) << bCommonized << " " << c.fOpacity;
            EXPECT_EQ(State(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
            EXPECT_EQ(State(D3DRS_BLENDFACTOR), 0x12345678u);
        }
}

TEST_F(MasterUnitDrawingTest, AnUnmarkedSoldierDrawsWithoutTheStencilTestWhereTheKindReadsItOn)
{
    // The own kind reads the state once before any level begins; the commonized kind reads it
    // per level, after the level's set-up has switched the test on.
    const struct
    {
        bool bCommonized;
        bool bStencilBefore;
        bool bMarked;
        // The kinds differ where the test was off before and the soldier is unmarked. The own kind
        // saw it off, so it does not switch it off for this soldier and draws with the TRUE of the
        // set-up. The commonized kind looks after the set-up, sees it on and switches it off.
        DWORD dwAtDraw;
    } CASES[] = {
        {false, true, false, FALSE}, {false, false, false, TRUE}, {false, true, true, TRUE},
        {true, true, false, FALSE},  {true, false, false, FALSE}, {true, true, true, TRUE},
    };
    for (const auto& c : CASES)
    {
        m_device.SetRenderState(D3DRS_STENCILENABLE, c.bStencilBefore ? TRUE : FALSE);
        m_backend.m_aCalls.clear();
        std::unique_ptr<CMasterUnitBase> pMaster;
        if (c.bCommonized)
            pMaster = CommonizedMasterUnit();
        else
        {
            std::vector<std::unique_ptr<CMesh>> aMeshes;
            aMeshes.push_back(MakeMesh());
            pMaster = OwnMasterUnit(std::move(aMeshes));
        }
        std::unique_ptr<CHierarchyMeshUpdater> pSoldier = Soldier(*pMaster);
        // Soldier() marks by default, so the case's value is set over it.
        pSoldier->SetStencilMark(c.bMarked);
        pMaster->Add(pSoldier.get());
        pMaster->Render();
        // The start value matters for a draw that comes before any recorded change of the state;
        // false and true convert to 0 and 1, the values of FALSE and TRUE.
        const std::vector<DWORD> aAtDraws = StateAtDraws(D3DRS_STENCILENABLE, c.bStencilBefore);
        ASSERT_EQ(aAtDraws.size(), 1u);
        EXPECT_EQ(aAtDraws[0], c.dwAtDraw) << c.bCommonized << " " << c.bStencilBefore << " " << c.bMarked;
    }
}

TEST_F(MasterUnitDrawingTest, TheOwnKindSetsItsTransformsOnceAndTheCommonizedKindEachSoldiersWorld)
{
    for (const bool bCommonized : {false, true})
    {
        m_backend.m_aCalls.clear();
        std::unique_ptr<CMasterUnitBase> pMaster;
        if (bCommonized)
            pMaster = CommonizedMasterUnit();
        else
        {
            std::vector<std::unique_ptr<CMesh>> aMeshes;
            aMeshes.push_back(MakeMesh());
            // With a second mesh, a transform set per mesh would appear twice and one set per draw
            // four times; a count of 1 rules out both.
            aMeshes.push_back(MakeMesh());
            pMaster = OwnMasterUnit(std::move(aMeshes));
        }
        std::unique_ptr<CHierarchyMeshUpdater> pFirst = Soldier(*pMaster);
        std::unique_ptr<CHierarchyMeshUpdater> pSecond = Soldier(*pMaster);
        pMaster->Add(pFirst.get());
        pMaster->Add(pSecond.get());
        pMaster->Render();
        const size_t nMeshes = static_cast<size_t>(pMaster->GetMesh()->GetMeshCount());
        // Each of the two soldiers draws each mesh: four draws for the own kind with two meshes,
        // two for the commonized kind with one.
        ASSERT_EQ(Draws().size(), 2 * nMeshes);
        // The commonized kind sends this matrix for each soldier, so two soldiers give two. The
        // own kind sends it once for the whole render.
        EXPECT_EQ(Parameters("mLocalTransform").size(), bCommonized ? 2u : 1u) << bCommonized;
        EXPECT_EQ(Parameters("mRootLocalTransform").size(), bCommonized ? nMeshes : 1u) << bCommonized;
    }
}

TEST_F(MasterUnitDrawingTest, InTheHighlightPassSoldiersShowTheirColoursAndEquipmentTheEngines)
{
    gEngineDrawState.m_bHighlight = true;
    // The engine's colour and the soldier's differ in each component, so the recorded value shows
    // which of them was used.
    gEngineDrawState.m_vHighlightColor = D3DXVECTOR4(0.1f, 0.2f, 0.3f, 0.4f);
    const float afSoldier[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    for (const bool bCommonized : {false, true})
    {
        m_backend.m_aCalls.clear();
        std::unique_ptr<CMasterUnitBase> pMaster;
        // The piece is handed to the master through AddPiece and not deleted here. The plain
        // pointer is kept to read its counts while the master lives.
        auto* pPiece = new CMasterUnitEquipment();
        auto* pPieceModel = new CHierarchyMesh(&m_device);
        pPieceModel->AddMesh(MakeMesh().release());
        pPiece->Attach(pPieceModel);
        if (bCommonized)
        {
            // AddPiece belongs to the test's class and not to the base, so the piece is added
            // before the pointer is moved into the common one.
            std::unique_ptr<CCommonizedDrawn> p = CommonizedMasterUnit();
            p->AddPiece(BODYPART_RIGHT_HAND, pPiece);
            pMaster = std::move(p);
        }
        else
        {
            std::vector<std::unique_ptr<CMesh>> aMeshes;
            aMeshes.push_back(MakeMesh());
            std::unique_ptr<COwnDrawn> p = OwnMasterUnit(std::move(aMeshes));
            p->AddPiece(BODYPART_RIGHT_HAND, pPiece);
            pMaster = std::move(p);
        }
        std::unique_ptr<CHierarchyMeshUpdater> pSoldier = Soldier(*pMaster);
        pSoldier->SetColor(afSoldier);
        pSoldier->SetStencilMark(false);
        // Zero is a real choice, the first piece of each body part. The right hand has one, so the
        // soldier carries it; the other parts have no pieces here.
        int aiChoice[BODYPART_LAST] = {};
        pSoldier->SetEquipmentChoice(aiChoice);
        pMaster->Add(pSoldier.get());
        pMaster->Render();
        // Render draws the soldier alone; his colour is sent once, with the values given to
        // SetColor.
        std::vector<SD3DCall> aColours = Parameters("vColor");
        ASSERT_EQ(aColours.size(), 1u) << bCommonized;
        EXPECT_FLOAT_EQ(aColours[0].afValue[0], 0.9f);
        EXPECT_FLOAT_EQ(aColours[0].afValue[3], 0.6f);
        // Emptying the list keeps the soldier's colour out of the check on the equipment.
        m_backend.m_aCalls.clear();
        pMaster->RenderDependencies();
        aColours = Parameters("vColor");
        // The own kind draws no equipment in this pass; the commonized kind draws its pieces in
        // both stencil passes.
        ASSERT_EQ(aColours.size(), bCommonized ? 2u : 0u) << bCommonized;
        for (const SD3DCall& colour : aColours)
        {
            EXPECT_FLOAT_EQ(colour.afValue[0], 0.1f);
            EXPECT_FLOAT_EQ(colour.afValue[3], 0.4f);
        }
        // The own kind does not even fill a cast for the piece in this pass, so the missing draws
        // are not just hidden ones.
        EXPECT_EQ(pPiece->GetFilledCount(), bCommonized ? 1 : 0) << bCommonized;
    }
}

TEST_F(MasterUnitDrawingTest, DisabledStaticMeshesAndMissingDescriptorsDrawNothing)
{
    const struct
    {
        bool bStatic;
        bool bOwnDescriptors;
        // The first row is the control: with static meshes enabled and a matching descriptor there
        // is one draw. Each of the other rows changes a single condition and must bring that to
        // none.
        size_t nDraws;
    } CASES[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const bool bCommonized : {false, true})
        for (const auto& c : CASES)
        {
            m_backend.m_aCalls.clear();
            std::unique_ptr<CMasterUnitBase> pMaster;
            if (bCommonized)
                pMaster = CommonizedMasterUnit();
            else
            {
                std::vector<std::unique_ptr<CMesh>> aMeshes;
                aMeshes.push_back(MakeMesh(0));
                pMaster = OwnMasterUnit(std::move(aMeshes));
            }
            pMaster->EnableStaticMeshes(c.bStatic);
            // An updater built on a model without meshes has no descriptor for the master's mesh,
            // and the master has to skip it. The model is declared first so that it outlives the
            // updater.
            CHierarchyMesh emptyModel(&m_device);
            auto pSoldier = std::make_unique<CHierarchyMeshUpdater>(c.bOwnDescriptors ? pMaster->GetMesh() : &emptyModel);
            pMaster->Add(pSoldier.get());
            pMaster->Render();
            EXPECT_EQ(Draws().size(), c.nDraws) << bCommonized << " " << c.bStatic << " " << c.bOwnDescriptors;
        }
}

TEST_F(MasterUnitDrawingTest, TheOperationsLeaveBlendingOffTheStencilOnAndTheCommonizedKindsTextureTransformsOff)
{
    for (const bool bCommonized : {false, true})
    {
        // All eight stages start at 2, a value other than disabled, so it can be seen which kind
        // touches them: the commonized kind disables each one, the own kind leaves each at 2.
        for (DWORD nStage = 0; nStage < 8; ++nStage)
            m_device.SetTextureStageState(nStage, D3DTSS_TEXTURETRANSFORMFLAGS, 2);
        // Both states start opposite to what is expected at the end, so the checks cannot pass by
        // chance.
        m_device.SetRenderState(D3DRS_STENCILENABLE, FALSE);
        m_device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // The marking is on beforehand because RenderDependencies has to leave the switch as it
        // found it.
        m_core.SetUnitStencilMarking(true);
        std::unique_ptr<CMasterUnitBase> pMaster;
        if (bCommonized)
            pMaster = CommonizedMasterUnit();
        else
        {
            std::vector<std::unique_ptr<CMesh>> aMeshes;
            aMeshes.push_back(MakeMesh());
            pMaster = OwnMasterUnit(std::move(aMeshes));
        }
        // No soldier or piece has been added: the states are set even when there is nothing to
        // draw, and code that runs later finds them that way.
        pMaster->RenderDependencies();
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE)) << bCommonized;
        EXPECT_EQ(State(D3DRS_STENCILENABLE), static_cast<DWORD>(TRUE)) << bCommonized;
        EXPECT_TRUE(m_core.IsUnitStencilMarking()) << bCommonized << ": the marking switch comes back";
        for (DWORD nStage = 0; nStage < 8; ++nStage)
        {
            DWORD dw = 0;
            m_device.GetTextureStageState(nStage, D3DTSS_TEXTURETRANSFORMFLAGS, &dw);
            EXPECT_EQ(dw, bCommonized ? D3DTTFF_DISABLE : 2u) << bCommonized << " " << nStage;
        }
        m_core.SetUnitStencilMarking(false);
    }
}

TEST_F(MasterUnitDrawingTest, AFrameOfThirtySoldiersThenOneOfTenHoldsThirtyCastsAndFillsTen)
{
    for (const bool bCommonized : {false, true})
    {
        std::unique_ptr<CMasterUnitBase> pMaster;
        // Two pieces go to the same hand, so they become choices 0 and 1. Nobody chooses 1, which
        // shows that casts go to the chosen piece and not to all pieces of the part.
        auto* pPiece = new CMasterUnitEquipment();
        auto* pOther = new CMasterUnitEquipment();
        for (CMasterUnitEquipment* p : {pPiece, pOther})
        {
            auto* pModel = new CHierarchyMesh(&m_device);
            pModel->AddMesh(MakeMesh().release());
            p->Attach(pModel);
        }
        if (bCommonized)
        {
            std::unique_ptr<CCommonizedDrawn> p = CommonizedMasterUnit();
            p->AddPiece(BODYPART_RIGHT_HAND, pPiece);
            p->AddPiece(BODYPART_RIGHT_HAND, pOther);
            pMaster = std::move(p);
        }
        else
        {
            std::vector<std::unique_ptr<CMesh>> aMeshes;
            aMeshes.push_back(MakeMesh());
            std::unique_ptr<COwnDrawn> p = OwnMasterUnit(std::move(aMeshes));
            p->AddPiece(BODYPART_RIGHT_HAND, pPiece);
            p->AddPiece(BODYPART_RIGHT_HAND, pOther);
            pMaster = std::move(p);
        }
        // Choices 0 for the piece; -1 and 2 (past the two pieces) get nothing.
        int aiCarries[BODYPART_LAST] = {};
        int aiNone[BODYPART_LAST] = {};
        int aiBeyond[BODYPART_LAST] = {};
        aiNone[BODYPART_RIGHT_HAND] = -1;
        aiBeyond[BODYPART_RIGHT_HAND] = 2;
        std::vector<std::unique_ptr<CHierarchyMeshUpdater>> aSoldiers;
        for (int i = 0; i < 32; ++i)
        {
            aSoldiers.push_back(Soldier(*pMaster));
            aSoldiers.back()->SetStencilMark(false);
            // Soldiers 0 to 29 carry the first piece, 30 has choice -1 and 31 has choice 2.
            aSoldiers.back()->SetEquipmentChoice(i < 30 ? aiCarries : i == 30 ? aiNone : aiBeyond);
        }
        // The large frame comes first: its 30 carriers set the size of the pool, and the ten
        // soldiers of the second frame all carry the piece and reuse part of it.
        for (const int nSoldiers : {32, 10})
        {
            // Soldiers and casts are emptied separately. Both calls start a frame, or the second
            // one would add its ten to what the first one left.
            pMaster->Clear();
            pMaster->ClearDependencies();
            for (int i = 0; i < nSoldiers; ++i)
                pMaster->Add(aSoldiers[static_cast<size_t>(i)].get());
            pMaster->Render();
            pMaster->RenderDependencies();
        }
        // The pool keeps the 30 casts of the larger frame, while the filled count follows the
        // current frame. Code that goes through the casts therefore has to stop at the filled
        // count, or it would meet 20 leftovers.
        EXPECT_EQ(pPiece->GetCastCount(), 30) << bCommonized;
        EXPECT_EQ(pPiece->GetFilledCount(), 10) << bCommonized;
        EXPECT_EQ(pPiece->GetVisibleCastCount(), 10) << bCommonized;
        EXPECT_EQ(pOther->GetCastCount(), 0) << bCommonized;
        pMaster->ClearDependencies();
        // ClearDependencies alone brings the filled count to 0, without another render.
        EXPECT_EQ(pPiece->GetFilledCount(), 0) << bCommonized;
    }
}
