// A placed object's frame: animation time, sinking and falling casts, the alpha-test
// reference by distance, visibility and what the drawing hands to the device.

#include "engine/models/HierarchyAnimation.h"
#include "engine/scene/ClipObject.h"
#include "tests/terrain/TerrainFixtures.h"

#include <cstring>

namespace
{
class TerrainMeshFrame : public SceneTest
{
protected:
    CTerrainMesh object;

    void SetUp() override
    {
        SceneTest::SetUp();
        // The base set-up has to run first, because the box model creates its buffers on
        // gpD3DDevice.
        object.Attach(MakeBoxModel(100, 40, 30));
    }

    // A length without tracks is enough here, since the tests look at the time and not at the
    // pose.
    void Animate(unsigned int nLength)
    {
        auto* pAnimation = new CHierarchyAnimation();
        pAnimation->SetLength(nLength);
        object.AttachAnimation(pAnimation);
    }

    std::vector<SD3DCall> Draws() const { return backend.GetDraws(); }
    // Lists the alpha references in the order they were set since the last Clear. A comparison
    // with a full list therefore also fails when a reference is set once too often or not at all.
    std::vector<DWORD> AlphaRefs() const
    {
        std::vector<DWORD> a;
        for (const SD3DCall& call : backend.GetCalls())
            if (call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_ALPHAREF)
                a.push_back(call.nValue);
        return a;
    }
};
} // namespace

// The time moves on by five times the frame's milliseconds, cut to a whole number, and the length
// is taken off only while the time is greater than it. So 975 + 25 stays at 1000, while 990 + 25
// becomes 15.
TEST_F(TerrainMeshFrame, AnimationTimeWrapsAtTheLengthAndAnEmptyAnimationStaysAtZero)
{
    Animate(1000);
    STerrainMeshCastInfo* pCast = PlaceCast(object, 0, 0);
    struct SCase
    {
        unsigned int nStart;
        float dt;
        unsigned int nEnd;
    } cases[] = {
        {990, 5.0f, 15},   // 1015, then 15
        {0, 5.0f, 25},
        {975, 5.0f, 1000}, // exactly the length stays
        {100, 0.1f, 100},  // a step below 1 ms x 5 truncates to nothing
        {500, 450.0f, 750}, // 2750 wraps twice
    };
    for (const SCase& c : cases)
    {
        // Sets the time anew so that a case does not depend on the one before it.
        pCast->m_nAnimTime = c.nStart;
        object.Update(c.dt);
        EXPECT_EQ(pCast->m_nAnimTime, c.nEnd) << c.nStart << " " << c.dt;
    }
    // The visible cast's updater took the frames at its time.
    EXPECT_EQ(pCast->m_pUpdater->GetFrameTime(), 750u);

    CTerrainMesh still;
    still.Attach(MakeBoxModel(10, 10, 10));
    auto* pEmpty = new CHierarchyAnimation();
    still.AttachAnimation(pEmpty);
    STerrainMeshCastInfo* pStill = PlaceCast(still, 0, 0);
    EXPECT_EQ(pStill->m_nAnimTime, 0u);
    // A time other than zero shows that the update itself brings it back to 0, not merely that it
    // was never moved.
    pStill->m_nAnimTime = 7;
    still.Update(16.0f);
    EXPECT_EQ(pStill->m_nAnimTime, 0u);
}

// The sinker first counts its delay down, then lowers the cast in proportion to the time over
// 10000 ms, and at the end removes both the cast and itself.
TEST_F(TerrainMeshFrame, SinkerWaitsOutItsDelayThenSinksAndTakesTheCastAway)
{
    STerrainMeshCastInfo* pCast = PlaceCast(object, 0, 0, 100);
    // A second cast, at x = 300, shows at the end that the right one was taken away.
    PlaceCast(object, 300, 0, 100);
    auto* pSinker = new CTerrainMeshCastSinker(pCast);
    EXPECT_GE(pSinker->m_nDelay, 1000);
    EXPECT_LE(pSinker->m_nDelay, 5000);
    EXPECT_EQ(pSinker->m_nRemaining, 10000);
    EXPECT_FLOAT_EQ(pSinker->m_fDepth, pCast->m_pClip->GetBoundingRadius());
    // The delay starts at a varying value from 1000 to 5000, so a fixed one is set to make the
    // frames below countable.
    pSinker->m_nDelay = 1200;
    pSinker->m_fDepth = 50.0f;
    object.AddSinker(pSinker);

    const float z0 = pCast->m_mWorld._43;
    // 1200 goes to 700, 200 and -300. The frame that uses up the delay does not move the cast yet.
    for (int nFrame = 1; nFrame <= 3; ++nFrame)
    {
        object.Update(500.0f);
        EXPECT_FLOAT_EQ(pCast->m_mWorld._43, z0) << nFrame;
    }
    EXPECT_EQ(pSinker->m_nDelay, -300);
    object.Update(500.0f);
    // The 300 ms by which the delay was overrun are not made up: this frame sinks the cast by its
    // own 500 ms only, 50 x 500 / 10000 = 2.5.
    EXPECT_FLOAT_EQ(pCast->m_mWorld._43, z0 - 50.0f * 500.0f / 10000.0f);
    EXPECT_EQ(pSinker->m_nRemaining, 9500);
    // Eighteen more frames take the remaining time from 9500 to 500, so the cast is still in the
    // list and the next frame ends it.
    for (int nFrame = 0; nFrame < 18; ++nFrame)
        object.Update(500.0f);
    EXPECT_EQ(object.GetCastCount(), 2);
    object.Update(500.0f);
    // Sunk the whole depth, then gone.
    EXPECT_EQ(object.GetSinkerCount(), 0);
    ASSERT_EQ(object.GetCastCount(), 1);
    EXPECT_FLOAT_EQ(object.GetCast(0)->m_vPos.x, 300.0f);
}

// The steps are chosen to land on the phase borders, so a phase that has run exactly its length
// must already hand over to the next.
TEST_F(TerrainMeshFrame, FallingCastRunsThroughItsPhasesAndStopsFallen)
{
    STerrainMeshCastInfo* pCast = PlaceCast(object, 0, 0);
    CTerrain terrain;
    // The falling cast asks its terrain for a new static shadow map, so the object needs one here
    // to count the request.
    object.SetTerrain(&terrain);
    object.StartFall(0, D3DXVECTOR3(1, 0, 0));
    // A copy, because the update rewrites the matrix in the cast.
    const D3DXMATRIX mUpright = pCast->m_mWorld;
    object.Update(1000.0f);
    EXPECT_EQ(pCast->m_nFallPhase, 1);
    EXPECT_NE(pCast->m_mWorld, mUpright);
    EXPECT_EQ(terrain.GetStaticShadowMapRequests(), 1);
    // Phase by phase: 2000, 300, 450, 800, 1000 ms.
    object.Update(1000.0f);
    EXPECT_EQ(pCast->m_nFallPhase, 2);
    // Half of the 300 ms phase: the cosine of a quarter of pi is about 0.707, which gives a bounce
    // of about -8.84.
    object.Update(150.0f);
    EXPECT_NEAR(pCast->m_fBounce, -0.125f * 100.0f * std::cos(0.5f * 1.5707964f), 1e-4f);
    object.Update(150.0f);
    EXPECT_EQ(pCast->m_nFallPhase, 3);
    object.Update(450.0f);
    EXPECT_EQ(pCast->m_nFallPhase, 4);
    object.Update(800.0f);
    EXPECT_EQ(pCast->m_nFallPhase, 5);
    // One millisecond short of the last phase's end. The final step then marks the cast as fallen
    // and leaves the matrix exactly as it is here.
    object.Update(999.0f);
    const D3DXMATRIX mLast = pCast->m_mWorld;
    EXPECT_FALSE(pCast->m_bFallen);
    object.Update(1.0f);
    EXPECT_TRUE(pCast->m_bFallen);
    EXPECT_EQ(object.GetFallingCount(), 0);
    EXPECT_EQ(pCast->m_mWorld, mLast);
    // The terrain is a local and the object belongs to the fixture, so the pointer is taken back
    // before the terrain goes.
    object.SetTerrain(nullptr);
}

// The reference starts at 100 and loses one for each whole C of squared distance beyond the first:
// 2.5 C gives 99 and 50 C gives 51. Either shadow pass gives 70 whatever the distance, and the
// blended mesh of kind 0 keeps 100.
TEST_F(TerrainMeshFrame, AlphaReferenceFallsWithDistanceOutsideTheShadowPasses)
{
    CMesh mesh;
    // The box models of the fixture carry the same bias, so the values 100, 99 and 70 come back in
    // the render test.
    mesh.m_iAlphaRefBias = 10;
    // Squared distance: 1000 units from the camera.
    const float C = 1000000.0f;
    struct SCase
    {
        float fDistSq;
        bool bShadow, bStatic;
        int nKind;
        bool bFixed;
        DWORD nRef;
    } cases[] = {
        {0.5f * C, false, false, 1, false, 100},
        {C, false, false, 1, false, 100},
        {2.5f * C, false, false, 1, false, 99},
        {2.5f * C, true, false, 1, false, 70},
        {0.0f, true, false, 1, false, 70},
        {50.0f * C, false, true, 1, false, 70},
        {50.0f * C, false, false, 0, true, 100},
        {50.0f * C, false, false, 1, false, 51},
        {500.0f * C, false, false, 1, false, 0}, // held at 0 instead of wrapping
    };
    for (const SCase& c : cases)
    {
        mesh.m_iRenderKind = c.nKind;
        mesh.m_bAlphaBlend = c.bFixed;
        EXPECT_EQ(CTerrainMesh::GetAlphaRef(mesh, c.fDistSq, c.bShadow, c.bStatic), c.nRef) << c.fDistSq;
    }
}

TEST_F(TerrainMeshFrame, RenderDrawsEachVisibleCastWithItsAlphaReference)
{
    engine.SetMachineLevel(1); // no instancing
    PlaceCast(object, 0, 0);
    PlaceCast(object, 200, 0);
    // A newly added cast counts as visible, so this reset is needed for the case in which nothing
    // is drawn.
    object.ResetVisibility();
    backend.Clear();
    object.Render(false, false, -1);
    EXPECT_TRUE(Draws().empty()); // nothing visible, nothing drawn

    // The offset comes first, because the visibility update measures the casts' distances from it.
    object.UpdateCameraOffset();
    object.UpdateVisibility();
    ASSERT_EQ(object.GetVisibleCastCount(), 2);
    // Set after the visibility update, which would overwrite the distances with its own.
    object.GetCast(0)->m_fDistSq = 2.5f * 1000000.0f;
    object.GetCast(1)->m_fDistSq = 100.0f;
    object.Render(false, false, -1);
    const std::vector<SD3DCall> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].nValue, 3u); // 10 vertices: 3 faces
    EXPECT_EQ(AlphaRefs(), (std::vector<DWORD>{99, 100}));
    // Two draws of 3 faces.
    EXPECT_EQ(engine.GetPrimitives(0), 6u);

    // In a shadow pass only the shadow casters are drawn.
    object.GetCast(1)->m_bCastShadow = true;
    // From here on the near cast gets 70 instead of 100, as the distance no longer counts.
    core.m_nRenderPass = 1;
    backend.Clear();
    object.Render(false, false, -1);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(AlphaRefs(), (std::vector<DWORD>{70}));
}

// Two of three casts are visible, so one draw has to cover two instances, packed without a gap for
// the hidden one.
TEST_F(TerrainMeshFrame, InstancedDrawFillsTheBufferWithTransposedWorldsAndShaderValues)
{
    engine.SetMachineLevel(2);
    PlaceCast(object, 0, 0);
    PlaceCast(object, 200, 50)->m_fBlendValue = 0.5f;
    PlaceCast(object, 400, 0);
    object.UpdateCameraOffset();
    object.UpdateVisibility();
    // Hidden by hand after the visibility update, which would otherwise decide it again.
    object.SetCastVisible(2, false);
    backend.Clear();
    object.Render(false, false, -1);

    const SMeshInstancingInfo& info = object.GetNearInstancing();
    ASSERT_NE(info.m_pBuffer, nullptr);
    EXPECT_EQ(info.m_nCapacity, 4u);
    EXPECT_EQ(info.m_nInstances, 2u);
    D3DVERTEXBUFFER_DESC desc;
    info.m_pBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 4u * 64u);
    EXPECT_EQ(desc.FVF, 0x5A0400u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    // Discarding lets the driver hand out fresh memory instead of waiting for the card. The old
    // contents are lost, so the instances have to be written anew with such a lock.
    EXPECT_EQ(info.m_pBuffer->GetLastLockFlags(), D3DLOCK_DISCARD);
    float r[16];
    // One instance takes 64 bytes, 16 floats, so the second visible cast begins at byte 64.
    std::memcpy(r, info.m_pBuffer->GetBytes().data() + 64, sizeof(r));
    EXPECT_FLOAT_EQ(r[3], 200.0f); // row 0 column 3: the x translation
    EXPECT_FLOAT_EQ(r[7], 50.0f);
    // After transposing, the last row of a world matrix would hold only 0, 0, 0, 1. Its first two
    // places carry the sway phase and the blend value instead.
    EXPECT_FLOAT_EQ(r[12], object.GetCast(1)->m_fSwayPhase);
    EXPECT_FLOAT_EQ(r[13], 0.5f);

    const std::vector<SD3DCall> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].nInstances, 2u);
}

// The far model starts at the switch distance itself: 10000 is far and 9999 is still near.
TEST_F(TerrainMeshFrame, CastAtTheFarSwitchDistanceIsDrawnWithTheFarModel)
{
    engine.SetMachineLevel(1);
    object.AttachFarMesh(MakeBoxModel(100, 40, 30));
    // Need not be restored, since the fixture's SetUp gives this global its high value again
    // before the next test.
    gfBillboardFarDistanceSq = 10000.0f;
    PlaceCast(object, 0, 0);
    PlaceCast(object, 10, 0);
    object.UpdateCameraOffset();
    object.UpdateVisibility();
    object.GetCast(0)->m_fDistSq = 10000.0f;
    object.GetCast(1)->m_fDistSq = 9999.0f;
    backend.Clear();
    object.Render(false, false, -1);
    // One near draw (cast 1), one far draw (cast 0).
    const std::vector<SD3DCall>& calls = backend.GetCalls();
    // Both models have the same shape, so the draws are told apart by the x of the last transform
    // set before them. The start value of -1 would show a draw that had no transform.
    std::vector<float> aDrawnAt;
    float fLastX = -1.0f;
    for (const SD3DCall& call : calls)
    {
        if (call.eKind == SD3DCall::TRANSFORM)
            fLastX = call.mTransform._41;
        if (call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE)
            aDrawnAt.push_back(fLastX);
    }
    EXPECT_EQ(aDrawnAt, (std::vector<float>{10.0f, 0.0f}));
}

TEST_F(TerrainMeshFrame, CastsOutsideTheViewAreHiddenByTheirViewTest)
{
    object.GetMesh()->GetMesh(0)->m_bObjectFlag = true;
    PlaceCast(object, 0, 0);
    PlaceCast(object, 0, -5000); // behind the camera
    object.UpdateCameraOffset();
    object.UpdateVisibility();
    EXPECT_EQ(object.GetVisibleCastCount(), 1);
    EXPECT_TRUE(object.IsCastVisible(0));
    EXPECT_FALSE(object.IsCastVisible(1));
    // Squared ground distance from the camera offset.
    const D3DXVECTOR3& o = object.GetCameraOffset();
    // The cast stands at the origin, so the offset alone makes up the distance. Its height is left
    // out.
    EXPECT_FLOAT_EQ(object.GetCast(0)->m_fDistSq, o.x * o.x + o.y * o.y);

    // While the static shadow map is made every cast counts.
    CTerrain terrain;
    // The cast behind the camera can still throw a shadow into the map, so the view test must not
    // remove it here.
    terrain.SetGeneratingStaticShadowMap(true, false);
    object.SetTerrain(&terrain);
    object.UpdateVisibility();
    EXPECT_EQ(object.GetVisibleCastCount(), 2);
    object.SetTerrain(nullptr);
}

// Runs the same scene with one draw per cast and with instancing. Cast 0 is far and becomes a
// billboard, cast 1 is near, and cast 2 is just as far but falling, so it remains a model.
TEST_F(TerrainMeshFrame, FarCastsGoToTheBillboardSetOnceAndFallingOrShadowCastsStayModels)
{
    // SetUp does not touch this global, so the test has to keep the old value and put it back.
    const float fKept = gfBillboardDistanceSq;
    gfBillboardDistanceSq = 10000.0f;
    for (int nLevel : {1, 2}) // per cast, then instanced
    {
        // A new object for each round, so that the set's capacity and frame count start afresh.
        CTerrainMesh plant;
        plant.Attach(MakeBoxModel(10, 10, 30, 1));
        engine.SetMachineLevel(nLevel);
        // Unequal scales show that the largest, 3, is handed on for all three axes.
        for (int i = 0; i < 3; ++i)
            PlaceCast(plant, 100.0f * static_cast<float>(i), 0)->m_vScale = D3DXVECTOR3(1, 2, 3);
        plant.CreateBillboard();
        CHierarchyMeshBillboard* pBillboard = plant.GetMesh()->GetBillboard();
        ASSERT_NE(pBillboard, nullptr);
        EXPECT_EQ(pBillboard->GetCapacity(), 5);
        plant.UpdateCameraOffset();
        plant.UpdateVisibility();
        ASSERT_EQ(plant.GetVisibleCastCount(), 3);
        plant.GetCast(0)->m_fDistSq = 20000.0f;
        plant.GetCast(1)->m_fDistSq = 100.0f;
        plant.GetCast(2)->m_fDistSq = 20000.0f;
        plant.StartFall(2, D3DXVECTOR3(1, 0, 0));
        backend.Clear();
        plant.Render(false, false, -1);
        // The far cast goes to the set as its place and its largest scale; the set draws it.
        ASSERT_EQ(pBillboard->GetInstanceCount(), 1) << nLevel;
        float afInstance[6] = {};
        std::memcpy(afInstance, pBillboard->GetInstanceBuffer()->GetBytes().data(), sizeof afInstance);
        EXPECT_EQ(D3DXVECTOR3(afInstance[0], afInstance[1], afInstance[2]), plant.GetCast(0)->m_vPos);
        EXPECT_EQ(D3DXVECTOR3(afInstance[3], afInstance[4], afInstance[5]), D3DXVECTOR3(3, 3, 3));
        UINT nDrawn = 0;
        // A draw without instancing reports 0 instances and counts as one. Both levels thus come
        // to the same sum: two models and one billboard.
        for (const SD3DCall& call : Draws())
            nDrawn += call.nInstances == 0 ? 1 : call.nInstances;
        EXPECT_EQ(nDrawn, 2u + 1u) << nLevel;

        // A shadow pass draws the shadow caster as a model; the instance buffer still hands it
        // to the set while the billboards begin inside the far shadow distance.
        plant.GetCast(0)->m_bCastShadow = true;
        core.m_nRenderPass = 1;
        plant.Render(false, false, -1);
        EXPECT_EQ(pBillboard->GetInstanceCount(), nLevel == 2 ? 1 : 0) << nLevel;
        // Billboards begin at 100, the root of 10000. That is beyond a shadow distance of 50, so
        // the set stays empty at both levels.
        engine.SetFarShadowDistance(50.0f);
        plant.Render(false, false, -1);
        EXPECT_EQ(pBillboard->GetInstanceCount(), 0) << nLevel;
        // The engine and the core are shared by both rounds, so the second needs this distance and
        // the render pass set back.
        engine.SetFarShadowDistance(5000.0f);
        core.m_nRenderPass = 3;

        // Nothing visible: the set does not even begin a frame. A new cast grows the set.
        plant.ResetVisibility();
        plant.Render(false, false, -1);
        // Three of the four Render calls above had something visible.
        EXPECT_EQ(pBillboard->GetFrameCount(), 3);
        PlaceCast(plant, 500, 0);
        EXPECT_EQ(pBillboard->GetCapacity(), 6);
    }
    gfBillboardDistanceSq = fKept;

    // New images clear the engine's shader values first; an object without a set does nothing.
    engine.SetShaderVariable(5, D3DXVECTOR4(1, 2, 3, 4));
    // This object has no billboard set yet, so the value set above must survive. Once a set
    // exists, the same call clears it.
    object.RegenerateBillboards();
    EXPECT_EQ(engine.GetShaderVariable(5), D3DXVECTOR4(1, 2, 3, 4));
    object.CreateBillboard();
    object.RegenerateBillboards();
    EXPECT_EQ(engine.GetShaderVariable(5), D3DXVECTOR4(0, 0, 0, 0));
}
