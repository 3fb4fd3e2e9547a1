// The render unit's picture: nothing before its master unit, the placement of the model with its
// matrices and clip sphere, the scale, the equipment choice, and per frame the visibility, the
// level of detail with the crowd counters, the billboards, the fade, the submission to the draw
// passes, the close shadows and the thrown body.

#include "engine/effects/EffectBase.h"
#include "engine/effects/EffectInstanceDynamicBone.h"
#include "engine/effects/EffectInstanceHierarchyMesh.h"
#include "engine/effects/EffectManager.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/models/RenderUnit.h"
#include "engine/render/BattleCoreBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClipSphere.h"
#include "engine/scene/Mouse.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineDrawState.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/GameShell.h"
#include "system/forces/units/AnimationTable.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A model of centre (0, 0, 1), dimensions (2, 2, 2) and radius 1.5, one material variant, and
// with the test's choice of billboards, equipment, animations and body.
class CPictureMaster : public CMasterUnitBase
{
public:
    // The bounds are set by hand instead of read from a model, so the positions the tests expect
    // can be worked out on paper. The billboard flag decides what happens far away: with it a
    // soldier past the billboard distance becomes a flat picture, without it he stays a model at
    // level 2.
    explicit CPictureMaster(bool bBillboards = true) : CMasterUnitBase(nullptr, 3)
    {
        m_vCenter = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        m_vDimensions = D3DXVECTOR3(2.0f, 2.0f, 2.0f);
        m_fRadius = 1.5f;
        m_iMaterialVariants = 1;
        m_bHasBillboard = bBillboards;
    }
    ~CPictureMaster() override
    {
        // The part lists of the base hold plain pointers into m_aPieces. The language destroys
        // this class's members before the base, so the lists are emptied here first; otherwise the
        // base would be left with pointers to freed pieces. The pieces then let go of their models
        // while both still exist.
        for (int p = 0; p < EQUIPMENT_PARTS; ++p)
            Equipment(static_cast<EBodyPart>(p)).clear();
        for (const auto& pPiece : m_aPieces)
            pPiece->Detach();
    }
    void SetCentre(const D3DXVECTOR3& v) { m_vCenter = v; }
    CHierarchyAnimationHolder* GetAnimTable() override { return m_aTable; }
    const CHierarchyAnimationHolder* GetAnimTable() const override { return m_aTable; }
    // A piece on the part; an empty list makes it generic.
    void AddPiece(EBodyPart ePart, std::vector<ANIMTYPE> aTypes)
    {
        // A piece's index on its part is the order of the AddPiece calls, and
        // GetEquipmentChoiceFor answers with that index. The first piece added to a part is 0, the
        // second 1.
        auto pPiece = std::make_unique<CMasterUnitEquipment>();
        auto pModel = std::make_unique<CHierarchyMesh>();
        for (ANIMTYPE eType : aTypes)
            pModel->AddAnimType(eType);
        pPiece->Attach(pModel.get());
        // The part list gets a plain pointer and the unique_ptr moves into m_aPieces, which keeps
        // the ownership. Moving a unique_ptr does not move the object, so the pointer in the list
        // stays valid.
        Equipment(ePart).push_back(pPiece.get());
        m_aModels.push_back(std::move(pModel));
        m_aPieces.push_back(std::move(pPiece));
    }
    void AddAnimation(ANIMTYPE eType, int nLength)
    {
        // The order of the calls for one type gives the variant number: the first animation added
        // is variant 0, the next variant 1. The table keeps a plain pointer while m_aAnimations
        // owns the object.
        auto pAnimation = std::make_unique<CHierarchyAnimation>();
        pAnimation->SetLength(nLength);
        m_aTable[eType].Add(pAnimation.get());
        m_aAnimations.push_back(std::move(pAnimation));
    }

private:
    CHierarchyAnimationHolder m_aTable[ANIM_TYPE_COUNT];
    // Declared before the pieces, so the models are destroyed after the pieces that were attached
    // to them.
    std::vector<std::unique_ptr<CHierarchyMesh>> m_aModels;
    std::vector<std::unique_ptr<CMasterUnitEquipment>> m_aPieces;
    std::vector<std::unique_ptr<CHierarchyAnimation>> m_aAnimations;
};

// The scene the picture is measured in: a battle core, the engine and a camera at the origin,
// 5 above the ground, looking along +x; the distances and factors of character detail 2.
class RenderUnitTest : public testing::Test
{
protected:
    // The globals point at members of the fixture, so each test gets a fresh engine, core, mouse
    // and camera. The near and far planes are set before LookAlong, because that call builds the
    // matrices and the frustum from them. The far plane of 100000 keeps soldiers at 3000 inside
    // the view.
    RenderUnitTest()
    {
        gPresentParameters.BackBufferWidth = 1024;
        gPresentParameters.BackBufferHeight = 768;
        gpRenderCore = &m_core;
        gpEngine = &m_engine;
        gpMouse = &m_mouse;
        gpCamera = &m_camera;
        m_camera.SetNearPlane(1.0f);
        m_camera.SetFarPlane(100000.0f);
        LookAlong(1.0f);
        m_options.SetCharacterDetail(2);
        ResetCrowd();
    }
    ~RenderUnitTest() override
    {
        // The level counters and offsets are static and outlive the fixture, so they are cleared
        // for the next test. The global pointers are reset in the destructor's body, while the
        // members they point to still exist.
        ResetCrowd();
        gpCamera = nullptr;
        gpMouse = nullptr;
        gpEngine = nullptr;
        gpRenderCore = nullptr;
        gPresentParameters = D3DPRESENT_PARAMETERS();
    }

    void LookAlong(float fDirection)
    {
        // The arguments are the eye (0, 0, 5), the point looked at (fDirection, 0, 5) and the up
        // axis z, so 1 looks along +x and -1 along -x. The frustum planes are shared by the clip
        // objects and are refreshed last, since they depend on the new matrices; without that the
        // visibility would still be tested against the old view.
        m_camera.SetViewParams(0, 0, 5, fDirection, 0, 5, 0, 0, 1);
        m_camera.UpdateMatrices();
        CClipObjectBase::UpdateFrustumPlanes(nullptr);
    }
    static void ResetCrowd()
    {
        // The offsets are computed from the counters, so the counters must be zero first to bring
        // the limits back to their plain distances. A running frame does it the other way round:
        // it takes the offsets from the finished frame's counters and then clears them.
        C_RenderUnit::ResetLODCounters();
        C_RenderUnit::UpdateLODOffsets();
    }

    // An attached soldier standing at (x, 0) after one movement pass.
    std::unique_ptr<C_RenderUnit> SoldierAt(float x, CMasterUnitBase& master)
    {
        // The returned unit has been through a single update with the second argument false, the
        // movement pass. That pass sets visibility, distance and level and adds one to a level
        // counter if the soldier is visible, so a test that reads the counters must reset them
        // before calling this. The master unit has to outlive the returned unit.
        auto pUnit = std::make_unique<C_RenderUnit>(nullptr, 4, 1.0f, nullptr, nullptr);
        pUnit->SetMasterUnit(&master);
        pUnit->PlacePicture(D3DXVECTOR3(x, 0.0f, 0.0f), false, false, false);
        pUnit->Update(0, false);
        return pUnit;
    }

    CBattleCoreBase m_core;
    C_Engine m_engine;
    // The camera takes the mouse's address, so the mouse is declared, and therefore constructed,
    // before it.
    C_Mouse m_mouse{nullptr};
    C_Camera m_camera{&m_mouse};
    CUserOptions m_options;
};

void ExpectVector(const D3DXVECTOR3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
} // namespace

TEST_F(RenderUnitTest, WithoutAMasterUnitThereIsNoPictureAndNothingIsPlacedOrDrawn)
{
    C_RenderUnit unit(nullptr, 6, 1.0f, &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE);
    EXPECT_FALSE(unit.HasPicture());
    // Each of these calls must cope with a unit that has no model: it does nothing, and the
    // getters below answer with null, -1 or 0 instead of reading a missing picture.
    unit.PlacePicture(D3DXVECTOR3(10, 20, 0), false, false, false);
    unit.Update(40, false);
    unit.SubmitForRender();
    unit.AddCloseShadowBound();
    EXPECT_FALSE(unit.HasPicture());
    EXPECT_EQ(unit.GetWorldMatrix(), nullptr);
    EXPECT_EQ(unit.GetEquipmentChoice(BODYPART_HEAD), -1);
    EXPECT_EQ(unit.GetRadius(), 0.0f);
    EXPECT_TRUE(m_core.m_aCloseBounds.empty());

    CPictureMaster master;
    CPictureMaster other;
    // A null master unit leaves the render unit without a picture and does not block a later
    // attachment. The first real one is final: attaching another changes nothing.
    unit.SetMasterUnit(nullptr);
    EXPECT_FALSE(unit.HasPicture());
    unit.SetMasterUnit(&master);
    unit.SetMasterUnit(&other);
    EXPECT_EQ(unit.GetMasterUnit(), &master) << "the first master unit stays";
    EXPECT_TRUE(unit.HasPicture());
    EXPECT_NE(unit.GetUpdater(), nullptr);
    EXPECT_EQ(unit.GetPhysicsInstance(), nullptr) << "a model without a body description";
    EXPECT_FLOAT_EQ(unit.GetRadius(), 1.5f);
}

TEST_F(RenderUnitTest, PlacementPutsTheModelsBottomOneBelowTheGroundAndSkipsWhatDidNotChange)
{
    CPictureMaster master;
    C_RenderUnit unit(nullptr, 4, 1.0f, nullptr, nullptr);
    unit.SetMasterUnit(&master);
    PlaceRenderUnit(unit, SPositionDir(10, 20, 0, 0, -1, 0));
    // Two different points come out of one placement. The render position is the model's origin,
    // here 1 below the ground height 0, and the picture position lies 1 above it, where the clip
    // sphere and the position matrix are centred. Direct3D matrices carry the translation in their
    // fourth row, which is why _41 to _43 are read below.
    ExpectVector(unit.GetRenderPosition(), 10, 20, -1);
    ExpectVector(unit.GetPicturePosition(), 10, 20, 1);
    ExpectVector(unit.GetAngles(), 0, 0, 0); // facing -y turns the model by nothing
    const D3DXMATRIX& mWorld = *unit.GetWorldMatrix();
    ExpectVector(D3DXVECTOR3(mWorld._41, mWorld._42, mWorld._43), 10, 20, -1);
    const D3DXMATRIX& mPosition = *unit.GetPositionWorldMatrix();
    ExpectVector(D3DXVECTOR3(mPosition._41, mPosition._42, mPosition._43), 10, 20, 1);
    ExpectVector(unit.GetClipSphere()->GetCentre(), 10, 20, 1);
    EXPECT_FLOAT_EQ(unit.GetClipSphere()->GetRadius(), 3.0f) << "twice the model's radius";

    // The three flags stand in the order PlacePicture takes them. The rows run one after another
    // on the same unit, so what counts as unchanged in a row depends on the rows before it; they
    // can't be reordered freely.
    struct SCase
    {
        D3DXVECTOR3 v;
        bool bHeightFromNet, bRaw, bForce;
        D3DXVECTOR3 vOrigin, vPosition;
    };
    // In the first row x and y are the same as before and the height is to come from the net
    // without force, so the 5 is ignored and the model stays at -1. In the third the same 5 is the
    // caller's own height and counts: origin 5 - 1 = 4, position 5 + 1 = 6. The raw row skips both
    // shifts and puts origin and position at 5.
    const SCase aCases[] = {
        {{10, 20, 5}, true, false, false, {10, 20, -1}, {10, 20, 1}}, // the net's height, not forced
        {{10, 20, 0}, false, false, false, {10, 20, -1}, {10, 20, 1}}, // unchanged
        {{10, 20, 5}, false, false, false, {10, 20, 4}, {10, 20, 6}},  // a new height
        {{10, 20, 5}, false, true, true, {10, 20, 5}, {10, 20, 5}},    // raw: where it is asked
        {{10, 20, 7}, true, false, true, {10, 20, 6}, {10, 20, 8}},    // forced; no net: the height given
    };
    for (const SCase& c : aCases)
    {
        unit.PlacePicture(c.v, c.bHeightFromNet, c.bRaw, c.bForce);
        ExpectVector(unit.GetRenderPosition(), c.vOrigin.x, c.vOrigin.y, c.vOrigin.z);
        ExpectVector(unit.GetPicturePosition(), c.vPosition.x, c.vPosition.y, c.vPosition.z);
    }
}

TEST_F(RenderUnitTest, FacingTurnsTheModelAboutItsOriginAndTheNewCentreOffsetWaitsForThePlacement)
{
    CPictureMaster master;
    // With the centre 1 off the origin in x, the origin must lie at 10 - 1 = 9 for the centre to
    // stand at 10. The earlier tests have no sideways offset and would not notice an error here.
    master.SetCentre(D3DXVECTOR3(1.0f, 0.0f, 1.0f));
    C_RenderUnit unit(nullptr, 4, 1.0f, nullptr, nullptr);
    unit.SetMasterUnit(&master);
    unit.PlacePicture(D3DXVECTOR3(10, 20, 0), false, false, false);
    ExpectVector(unit.GetRenderPosition(), 9, 20, -1);
    EXPECT_FALSE(unit.SetPictureAngles(D3DXVECTOR3(0, 0, 0))) << "unchanged";
    const float fQuarter = 1.57079633f;
    // Turning reports the change and stores the angles but leaves the origin at (9, 20). The
    // offset for the new angle is used by the next placement, so between the two calls the centre
    // is not yet back on its spot.
    EXPECT_TRUE(unit.SetPictureAngles(D3DXVECTOR3(0, 0, fQuarter)));
    ExpectVector(unit.GetAngles(), 0, 0, fQuarter);
    ExpectVector(unit.GetRenderPosition(), 9, 20, -1);
    // The centre (1, 0) turned a quarter about z lies at (0, 1).
    unit.PlacePicture(D3DXVECTOR3(10, 21, 0), false, false, false);
    // The offset is now (0, 1), so the origin is (10 - 0, 21 - 1) = (10, 20). The tolerance is
    // there because the cosine of a rounded quarter turn is not exactly 0.
    EXPECT_NEAR(unit.GetRenderPosition().x, 10.0f, 1e-5f);
    EXPECT_NEAR(unit.GetRenderPosition().y, 20.0f, 1e-5f);
    EXPECT_NEAR(unit.GetClipSphere()->GetCentre().x, 10.0f, 1e-5f);
    EXPECT_NEAR(unit.GetClipSphere()->GetCentre().y, 21.0f, 1e-5f);

    // This call turns the model back to angle 0 but still places it with the offset (0, 1) of the
    // quarter turn: (3 - 0, 4 - 1) = (3, 3). The offset for angle 0 would have given x = 2.
    unit.SetPicturePlacement(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(3, 4, 0));
    EXPECT_NEAR(unit.GetRenderPosition().x, 3.0f, 1e-5f) << "the offset from before the call";
    EXPECT_NEAR(unit.GetRenderPosition().y, 3.0f, 1e-5f);
    // By now the offset belongs to angle 0 again, and the new scale counts within the same call:
    // the centre's 1 becomes 2, so the origin's x is 3 - 2 = 1.
    unit.SetPlacementScaled(D3DXVECTOR3(2, 2, 2), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(3, 4, 0));
    ExpectVector(unit.GetScale(), 2, 2, 2);
    EXPECT_NEAR(unit.GetRenderPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(unit.GetRenderPosition().z, -2.0f + 1.0f, 1e-5f) << "bottom 1 below the ground at scale 2";
}

TEST_F(RenderUnitTest, HeroFlagsGiveTheHeightScaleAndEqualBoundsGiveNoVariation)
{
    // The bounds do not show in this scale: x and y stay 1 and z is the factor 1.3 that was
    // passed. The units made with 6 below take their size from the bounds instead.
    const C_RenderUnit hero(nullptr, 4, 1.3f, &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE);
    ExpectVector(hero.GetScale(), 1, 1, 1.3f);
    // Lower and upper bound are the same vector, so no room is left for a difference between
    // soldiers, and a second unit made with it must get exactly the size of the first.
    const VECTOR vBound(1.0f, 1.0f, 0.95f);
    const C_RenderUnit even(nullptr, 6, 1.0f, &vBound, &vBound);
    EXPECT_FLOAT_EQ(even.GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(even.GetScale().y, 1.0f);
    EXPECT_TRUE(even.GetScale().z == 0.95f || even.GetScale().z == 1.0f);
    const C_RenderUnit other(nullptr, 6, 1.0f, &vBound, &vBound);
    ExpectVector(other.GetScale(), even.GetScale().x, even.GetScale().y, even.GetScale().z);
}

TEST_F(RenderUnitTest, GenericPiecesHoldForEveryAnimationAndOthersOnlyForTheirOwn)
{
    CPictureMaster master;
    // The head gets pieces 0 and 2 as generic ones and piece 1 for the attack. Part 5 has no
    // generic piece: piece 0 serves attack and shooting, piece 1 shooting alone.
    master.AddPiece(BODYPART_HEAD, {});
    master.AddPiece(BODYPART_HEAD, {ANIM_ATTACK});
    master.AddPiece(BODYPART_HEAD, {});
    master.AddPiece(static_cast<EBodyPart>(5), {ANIM_ATTACK, ANIM_SHOOT});
    master.AddPiece(static_cast<EBodyPart>(5), {ANIM_SHOOT});
    // The choice can differ from unit to unit, so a new unit is made in each run and the checks
    // accept every piece that would be valid.
    for (int nRun = 0; nRun < 8; ++nRun)
    {
        C_RenderUnit unit(nullptr, 4, 1.0f, nullptr, nullptr);
        unit.SetMasterUnit(&master);
        const int nHead = unit.GetEquipmentChoiceFor(ANIM_IDLE, BODYPART_HEAD);
        EXPECT_TRUE(nHead == 0 || nHead == 2) << "a generic piece";
        // A generic choice is made once and then fills the row of every animation type. Even for
        // the attack the head keeps 0 or 2 and never shows piece 1, though that piece names the
        // attack.
        for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
            EXPECT_EQ(unit.GetEquipmentChoiceFor(eType, BODYPART_HEAD), nHead);
        // The attack fits piece 0 alone, so the answer is certain. Shooting fits both pieces. Idle
        // fits neither, and the part then stays bare with -1, the same answer as for part 6, which
        // has no pieces.
        EXPECT_EQ(unit.GetEquipmentChoiceFor(ANIM_ATTACK, static_cast<EBodyPart>(5)), 0);
        const int nShoot = unit.GetEquipmentChoiceFor(ANIM_SHOOT, static_cast<EBodyPart>(5));
        EXPECT_TRUE(nShoot == 0 || nShoot == 1);
        EXPECT_EQ(unit.GetEquipmentChoiceFor(ANIM_IDLE, static_cast<EBodyPart>(5)), -1);
        EXPECT_EQ(unit.GetEquipmentChoiceFor(ANIM_IDLE, static_cast<EBodyPart>(6)), -1);
        EXPECT_EQ(unit.GetEquipmentChoice(BODYPART_HEAD), nHead) << "the current type's row";
    }
}

TEST_F(RenderUnitTest, EachLinkedEffectFollowsTheSoldiersBoneUntilTheRenderUnitGoes)
{
    CEffectManager manager;
    gpEffectManager = &manager;
    auto* pLinked = new CEffectBase();
    D3DXMATRIX mOffset;
    D3DXMatrixTranslation(&mOffset, 0, 0, 2);
    // This instance is the pattern: it ties the effect to the head bone, 2 above it. The master
    // unit turns it into a pair of effect and bone that each soldier's render unit later copies.
    pLinked->AddInstance(new CEffectInstanceHierarchyMesh(BODYPART_HEAD, mOffset));
    {
        // The inner block makes the master unit and the render units go while the effect manager
        // still exists and its global pointer is set.
        CPictureMaster master;
        {
            CKMFDataIO reader("no such model", true);
            reader.m_aEffects = {pLinked};
            master.TakeLinkedEffects(reader);
        }
        ASSERT_EQ(master.GetEffectAndBoneCount(), 1);
        auto pFirst = std::make_unique<C_RenderUnit>(nullptr, 4, 1.0f, nullptr, nullptr);
        // The pattern instance added above is gone from the effect: taking over the linked effects
        // removed it and left the pair in the master unit. Creating a render unit adds nothing
        // either; an instance appears when the model is attached.
        EXPECT_EQ(pLinked->GetInstanceCount(), 0) << "nothing before the model";
        pFirst->SetMasterUnit(&master);
        C_RenderUnit second(nullptr, 4, 1.0f, nullptr, nullptr);
        second.SetMasterUnit(&master);
        ASSERT_EQ(pLinked->GetInstanceCount(), 2);
        EXPECT_EQ(pFirst->GetEffectInstanceCount(), 1);
        const auto* pInstance = static_cast<const CEffectInstanceDynamicBone*>(pLinked->GetInstance(0));
        EXPECT_EQ(pInstance->GetKind(), CEffectInstanceDynamicBone::KIND_DYNAMIC_BONE);
        EXPECT_EQ(pInstance->GetBone(), BODYPART_HEAD);
        EXPECT_EQ(pInstance->GetRenderUnit(), pFirst.get());
        EXPECT_FLOAT_EQ(pInstance->GetOffset()._43, 2.0f);
        // The effect holds on to its instance after the soldier is gone, so the render unit has to
        // clear the instance's pointer to itself, or the effect would follow a freed object. The
        // second soldier's instance must not be touched by this.
        pFirst.reset();
        EXPECT_EQ(pInstance->GetRenderUnit(), nullptr) << "the effect keeps its instance, without the unit";
        EXPECT_EQ(static_cast<const CEffectInstanceDynamicBone*>(pLinked->GetInstance(1))->GetRenderUnit(), &second);
    }
    gpEffectManager = nullptr;
}

TEST_F(RenderUnitTest, TheLevelFollowsTheDistanceUpToTheBillboardsAtCharacterDetailTwo)
{
    CPictureMaster master;
    CPictureMaster bare(false);
    struct SCase
    {
        float x;
        bool bBillboards;
        int nLevel;
        bool bBillboarded;
    };
    // The plain limits are 200, 500 and 1400. A soldier exactly at 200 or 500 already has the next
    // level, while one at exactly 1400 is still a model and turns into a billboard just beyond. In
    // the 1401 row the level 0 is a filler that is not checked.
    const SCase aCases[] = {{150, true, 0, false},  {199, true, 0, false},  {200, true, 1, false},
                            {499, true, 1, false},  {500, true, 2, false},  {1400, true, 2, false},
                            {1401, true, 0, true},  {3000, false, 2, false}};
    for (const SCase& c : aCases)
    {
        ResetCrowd();
        const std::unique_ptr<C_RenderUnit> pUnit = SoldierAt(c.x, c.bBillboards ? master : bare);
        EXPECT_TRUE(pUnit->IsPictureVisible()) << c.x;
        // The distance is taken along the ground. The eye is 5 up, so a distance through space to
        // x = 150 would come out slightly above 150 and fail here.
        EXPECT_FLOAT_EQ(pUnit->GetDistance(), c.x);
        EXPECT_EQ(pUnit->IsBillboarded(), c.bBillboarded) << c.x;
        if (!c.bBillboarded)
        {
            EXPECT_EQ(pUnit->GetLOD(), c.nLevel) << c.x;
        }
        // Billboards are counted in the fourth counter, index 3, after the three model levels.
        // Checking the zeros as well shows that a soldier is counted once and in one place.
        const int nCounted = c.bBillboarded ? 3 : c.nLevel;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(C_RenderUnit::GetLODCounter(k), k == nCounted ? 1u : 0u) << c.x << " counter " << k;
    }
    // An index outside 0 to 3 answers 0 instead of reading past the array.
    EXPECT_EQ(C_RenderUnit::GetLODCounter(4), 0u);
    EXPECT_EQ(C_RenderUnit::GetLODCounter(-1), 0u);
}

TEST_F(RenderUnitTest, ThePreviousFramesCountersMoveTheLimitsCloser)
{
    struct SCase
    {
        unsigned int a[3];
        float e[3];
    };
    // Each soldier counted in the last frame pulls his level's limit closer: by 4 at level 0, by 3
    // at level 1 and by 2.7 at level 2. With 25, 50 and 100 that gives 200 - 100 = 100, 500 - 150
    // = 350 and 1400 - 270 = 1130. The last row would fall far below, but the limits stop at 0,
    // 200 and 500, so they can't cross each other.
    const SCase aCases[] = {{{0, 0, 0}, {200, 500, 1400}},
                            {{25, 50, 100}, {100, 350, 1130}},
                            {{10, 20, 200}, {160, 440, 860}},
                            {{100, 1000, 400}, {0, 200, 500}}};
    for (const SCase& c : aCases)
    {
        for (int i = 0; i < 3; ++i)
            gRenderUnitLODCounters[i] = c.a[i];
        C_RenderUnit::UpdateLODOffsets();
        float e[3] = {};
        C_RenderUnit::GetEffectiveDistances(&e[0], &e[1], &e[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(e[i], c.e[i], 1e-3f) << c.a[0] << "/" << c.a[1] << "/" << c.a[2] << " level " << i;
    }
}

TEST_F(RenderUnitTest, AfterAFrameWithAHundredSoldiersAtLevelZeroNoneGetsItInTheNext)
{
    CPictureMaster master;
    std::vector<std::unique_ptr<C_RenderUnit>> aUnits;
    for (int i = 0; i < 100; ++i)
        aUnits.push_back(SoldierAt(100.0f + static_cast<float>(i), master));
    // The hundred stand at 100 to 199, all within the plain limit of 200. At 4 per soldier the
    // next frame's limit would be 200 - 400, which is held at 0, so no distance is short enough
    // for level 0 any more.
    EXPECT_EQ(C_RenderUnit::GetLODCounter(0), 100u);
    for (const auto& pUnit : aUnits)
        EXPECT_EQ(pUnit->GetLOD(), 0);
    // The offsets must be taken before the counters are cleared. In the other order the crowd
    // would be forgotten and the limit would stay at 200.
    C_RenderUnit::UpdateLODOffsets();
    C_RenderUnit::ResetLODCounters();
    for (const auto& pUnit : aUnits)
    {
        pUnit->Update(0, false);
        EXPECT_EQ(pUnit->GetLOD(), 1);
    }
    // The soldiers are drawn at level 1 but still counted at level 0. If the moved limits were
    // used for counting, counter 0 would drop to zero, the limit would return to 200 and the whole
    // crowd would switch level back and forth from frame to frame.
    EXPECT_EQ(C_RenderUnit::GetLODCounter(0), 100u) << "the counting uses the plain distances";
    const std::unique_ptr<C_RenderUnit> pClose = SoldierAt(1.0f, master);
    EXPECT_EQ(pClose->GetLOD(), 1);
}

TEST_F(RenderUnitTest, LevelChoiceByDeathDegradedModeAndPassKind)
{
    struct SCase
    {
        float fDistance;
        bool bDead, bDegraded;
        int nPass, nLevel;
    };
    // A dead soldier loses detail sooner: at 150 he has level 1 instead of 0, at 200 already level
    // 2. Passes 0 and 1 take level 2 at any of the distances shown. The degraded mode comes before
    // the pass kind, so 10 in pass 0 gives level 0, and it halves the limits to 100 and 250. Being
    // dead as well does not shorten them further at 150.
    const SCase aCases[] = {
        {150, false, false, 3, 0}, {150, true, false, 3, 1}, {79, true, false, 3, 0},  {200, true, false, 3, 2},
        {150, false, false, 0, 2}, {10, false, false, 1, 2}, {99, false, true, 3, 0},  {100, false, true, 3, 1},
        {250, false, true, 3, 2},  {10, false, true, 0, 0},  {150, true, true, 3, 1},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(C_RenderUnit::ChooseLevel(c.fDistance, 200, 500, c.bDead, c.bDegraded, c.nPass), c.nLevel)
            << c.fDistance << " dead " << c.bDead << " degraded " << c.bDegraded << " pass " << c.nPass;
}

TEST_F(RenderUnitTest, ASoldierCloseToTheEyeCountsAsVisibleOutsideTheView)
{
    CPictureMaster master;
    // The camera now looks along -x, so both soldiers at positive x stand behind it. The one 10
    // away still counts as visible, the one 60 away does not.
    LookAlong(-1.0f);
    const std::unique_ptr<C_RenderUnit> pClose = SoldierAt(10.0f, master);
    EXPECT_TRUE(pClose->IsPictureVisible());
    const std::unique_ptr<C_RenderUnit> pBehind = SoldierAt(60.0f, master);
    EXPECT_FALSE(pBehind->IsPictureVisible());
    EXPECT_EQ(C_RenderUnit::GetLODCounter(0), 1u) << "only the visible one is counted";
    // The 7 is neither of the values the update writes, so the check for 0 proves that the flag
    // was really written and not just left alone.
    BYTE byDrawn = 7;
    pBehind->SetDrawnFlag(&byDrawn);
    pBehind->Update(0, false);
    EXPECT_EQ(byDrawn, 0);
    // The soldier is still behind the camera. The setting alone turns the drawn flag to 1, for
    // units whose pose must go on being updated out of sight.
    pBehind->SetAlwaysUpdate(true);
    pBehind->Update(0, false);
    EXPECT_EQ(byDrawn, 1) << "always update keeps the pass going";
}

TEST_F(RenderUnitTest, ShadowPassesDrawNearSoldiersAtTheLowestLevelOnly)
{
    CPictureMaster master;
    struct SCase
    {
        int nPass;
        float x;
        bool bDrawn;
    };
    // By distance alone the soldier at 400 would have level 1 and the one at 100 level 0, so
    // finding level 2 for them shows that the shadow passes choose it. Pass 1 leaves out soldiers
    // from far away, pass 0 those right at the eye. In pass 3 the soldier at 600 has level 2 by
    // his distance.
    const SCase aCases[] = {{1, 400, true}, {1, 600, false}, {0, 10, false}, {0, 100, true}, {3, 600, true}};
    for (const SCase& c : aCases)
    {
        ResetCrowd();
        const std::unique_ptr<C_RenderUnit> pUnit = SoldierAt(c.x, master);
        // The master unit collects the soldiers submitted to it and is shared by the rows, so it
        // is emptied before each one; otherwise a row that draws nothing would still find the
        // batch of the row before.
        master.Clear();
        m_core.SetPassKind(c.nPass);
        pUnit->SubmitForRender();
        // The pass kind goes back to 3 before the next row, because SoldierAt runs an update and
        // the pass kind takes part in the choice of level.
        m_core.SetPassKind(3);
        const CMasterUnitBase::Batch& batch = master.GetBatch();
        EXPECT_EQ(!batch.empty(), c.bDrawn) << "pass " << c.nPass << " at " << c.x;
        if (c.bDrawn)
        {
            EXPECT_EQ(batch.begin()->first, 2) << "the lowest level: pass " << c.nPass;
        }
        EXPECT_TRUE(master.GetBillboardCalls().empty());
    }
    ResetCrowd();
    const std::unique_ptr<C_RenderUnit> pFar = SoldierAt(600.0f, master);
    const std::unique_ptr<C_RenderUnit> pNear = SoldierAt(100.0f, master);
    pFar->AddCloseShadowBound();
    EXPECT_TRUE(m_core.m_aCloseBounds.empty());
    pNear->AddCloseShadowBound();
    ASSERT_EQ(m_core.m_aCloseBounds.size(), 1u);
    // The box reaches half the dimensions, 1 in every direction, from the render position (100, 0,
    // -1), not from the picture position. That gives 99 to 101 in x, -1 to 1 in y and -2 to 0 in
    // z. The lower corner comes first in the pair.
    ExpectVector(m_core.m_aCloseBounds[0].first, 99, -1, -2);
    ExpectVector(m_core.m_aCloseBounds[0].second, 101, 1, 0);
}

TEST_F(RenderUnitTest, TheFadeRunsOutOverTheSecondHalfOfTheBillboardDistance)
{
    // Without billboards the soldiers past 1400 stay models and still go through the model's fade,
    // so the 0 at 2000 can be measured.
    CPictureMaster bare(false);
    const float aDistances[] = {100, 700, 1050, 1225, 1400, 2000};
    // Up to half the billboard distance, 700, the soldier is opaque. After that the fade is (1400
    // - distance) / 700: at 1050 it is 350 / 700 = 0.5, at 1225 it is 0.25, and beyond 1400 it is
    // held at 0.
    const float aFades[] = {1, 1, 0.5f, 0.25f, 0, 0};
    for (int i = 0; i < 6; ++i)
    {
        const std::unique_ptr<C_RenderUnit> pUnit = SoldierAt(aDistances[i], bare);
        pUnit->SubmitForRender();
        EXPECT_NEAR(pUnit->GetFade(), aFades[i], 1e-5f) << aDistances[i];
        EXPECT_NEAR(pUnit->GetUpdater()->GetFade(), aFades[i], 1e-5f);
        EXPECT_EQ(pUnit->GetUpdater()->GetLOD(), pUnit->GetLOD());
    }
}

TEST_F(RenderUnitTest, BillboardSheetsAndTimesByAnimationType)
{
    struct SCase
    {
        ANIMTYPE eType;
        int nKind;
        unsigned int nTime, nLength;
    };
    // At time 70 of an animation of 100 ticks.
    const SCase aCases[] = {
        {ANIM_IDLE, 0, 0, 0},      {ANIM_WIN, 0, 0, 0},          {ANIM_ATTACK_IDLE, 0, 0, 0}, {ANIM_SHOOT_IDLE, 0, 0, 0},
        {ANIM_DEATH, 2, 0, 0},     {ANIM_SITTING, 2, 0, 0},      {ANIM_CAMP, 2, 0, 0},        {ANIM_WALK, 1, 10, 100},
        {ANIM_ABILITY_WALK, 1, 10, 100}, {ANIM_WALK_UNDER_FIRE, 1, 10, 100}, {ANIM_ATTACK_WALK, 1, 10, 100},
        {ANIM_ATTACK, 3, 10, 100}, {ANIM_SHOOT, 4, 70, 100},     {ANIM_RUN, 1, 70, 100},      {ANIM_SIEGE, 1, 70, 100},
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(C_RenderUnit::GetBillboardKind(c.eType), c.nKind) << c.eType;
        // Both outputs start at 99, a value no row expects, so an output that is not written fails
        // the check.
        unsigned int nTime = 99, nLength = 99;
        C_RenderUnit::GetBillboardTime(c.eType, 70, 100, &nTime, &nLength);
        EXPECT_EQ(nTime, c.nTime) << c.eType;
        EXPECT_EQ(nLength, c.nLength) << c.eType;
        // A length of 0 must be caught before the modulo, which would otherwise divide by zero.
        C_RenderUnit::GetBillboardTime(c.eType, 70, 0, &nTime, &nLength);
        EXPECT_EQ(nTime, 0u) << "no length, no time: " << c.eType;
    }
    unsigned int nTime = 0, nLength = 0;
    // The values sit around the wrap: 33 gives 99, the last tick of the sheet, and 34 gives 102,
    // which wraps to 2.
    for (unsigned int t : {0u, 33u, 34u, 99u})
    {
        C_RenderUnit::GetBillboardTime(ANIM_WALK, t, 100, &nTime, &nLength);
        EXPECT_EQ(nTime, (3 * t) % 100);
    }
}

TEST_F(RenderUnitTest, AFarSoldierAddsABillboardOfItsAnimationAndCastsNoShadow)
{
    CPictureMaster master;
    master.AddAnimation(ANIM_IDLE, 250);
    const std::unique_ptr<C_RenderUnit> pUnit = SoldierAt(2000.0f, master);
    ASSERT_TRUE(pUnit->IsBillboarded());
    EXPECT_FALSE(pUnit->IsDrawnAsModel());
    // A soldier drawn as a billboard adds nothing in this shadow pass, neither a picture nor a
    // model. The same call in pass 3 adds exactly one picture.
    m_core.SetPassKind(0);
    pUnit->SubmitForRender();
    m_core.SetPassKind(3);
    EXPECT_TRUE(master.GetBillboardCalls().empty());
    pUnit->SubmitForRender();
    ASSERT_EQ(master.GetBillboardCalls().size(), 1u);
    const SMasterUnitBillboardCall& call = master.GetBillboardCalls()[0];
    EXPECT_EQ(call.eKind, 0);
    EXPECT_EQ(call.nTime, 0u);
    // The billboard is placed with the position matrix, which is centred on the soldier, and not
    // with the world matrix of the model's origin.
    EXPECT_EQ(call.mWorld, *pUnit->GetPositionWorldMatrix());
    EXPECT_TRUE(master.GetBatch().empty());

    // The lock is written through the pointer the render unit hands out, the way an effect on a
    // bone would hold it. The next update reads it, so the change back to the model shows only
    // after that update.
    int* pLock = pUnit->GetBoneEffectLock();
    *pLock = 1;
    pUnit->Update(0, false);
    EXPECT_FALSE(pUnit->IsBillboarded()) << "a bone-following effect keeps the model";
    // The soldier counts as a model now, yet in the water reflection he is drawn as a picture all
    // the same, which brings the calls from one to two. The flag is cleared again right after the
    // submission.
    m_core.m_bWaterReflection = true;
    pUnit->SubmitForRender();
    m_core.m_bWaterReflection = false;
    EXPECT_EQ(master.GetBillboardCalls().size(), 2u) << "the reflection draws the picture";
}

namespace
{
// A soldier of the battle fixture with a render unit of a model whose body has 18 actors.
class RenderUnitImpulseTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        gpPhysicsHandler = &m_handler;
        // The body must be described before a render unit attaches this master unit, since the
        // standing body is made at that moment. Actors 0 to 17 form the standing body and 18 to 35
        // the thrown one, so each instance ends up with 18 actors.
        auto pBody = std::make_unique<CPhysicsObjectBase>();
        // The standing body (role 1) and the thrown one (role 0) that replaces it.
        for (int i = 0; i < 36; ++i)
        {
            pBody->AddActor(new CPhysicsActor());
            pBody->GetActor(i)->SetRole(i < 18 ? 1 : 0);
        }
        m_master.SetPhysicsDescription(std::move(pBody));
        GiveSoldier(0, 0);
        m_pSoldier = Form(0, 0)->GetUnit(0);
    }
    void TearDown() override
    {
        // The render unit leaves the soldier first, while the physics handler and the battle it
        // may need are still in place.
        m_pSoldier->SetRenderUnit(nullptr);
        gpPhysicsHandler = nullptr;
        CBattleFixture::TearDown();
    }

    C_RenderUnit* MakeRenderUnit(int nBodyKind)
    {
        // The kind is set on the soldier before the render unit is made. Each call gives him a new
        // render unit and with it a new standing body, so a row is not affected by the body the
        // previous row has thrown.
        m_pSoldier->m_Properties.m_nFightKind = nBodyKind;
        auto* pRender = new C_RenderUnit(m_pSoldier, 6, 1.0f, nullptr, nullptr);
        m_pSoldier->SetRenderUnit(pRender);
        pRender->SetMasterUnit(&m_master);
        return pRender;
    }
    std::vector<SAddingForceToActor> Forces() const { return m_handler.GetDynamicObjectStore()->GetForces(); }

    CPhysicsHandler m_handler;
    CPictureMaster m_master;
    CUnit* m_pSoldier = nullptr;
};
} // namespace

TEST_F(RenderUnitImpulseTest, TheBattlesRagdollOptionOffPushesNothing)
{
    C_RenderUnit* pRender = MakeRenderUnit(0);
    // The body exists, so the refusal below comes from the option and not from a missing physics
    // instance.
    ASSERT_NE(pRender->GetPhysicsInstance(), nullptr);
    Core().SetRagDollPhysics(false);
    EXPECT_FALSE(pRender->ApplyPictureImpulse(D3DXVECTOR3(0, 3, 4), 5.0f));
    EXPECT_TRUE(Forces().empty());
}

TEST_F(RenderUnitImpulseTest, ABodyOfKindZeroPushesActorSeventeenAndActorFiveTenTimesAsHard)
{
    struct SCase
    {
        int nBodyKind;
        std::vector<int> aActors;
        std::vector<float> aFactors;
    };
    // The actor numbers are positions within the thrown body. Kind 0 pushes two actors, kinds 1
    // and 2 push the first actor, and kind 3 pushes none and makes the call return false.
    const SCase aCases[] = {{0, {17, 5}, {1, 10}}, {1, {0}, {1}}, {2, {0}, {1}}, {3, {}, {}}};
    Core().SetRagDollPhysics(true);
    for (const SCase& c : aCases)
    {
        C_RenderUnit* pRender = MakeRenderUnit(c.nBodyKind);
        const CPhysicsObjectBase* pStanding = pRender->GetPhysicsInstance();
        ASSERT_NE(pStanding, nullptr);
        EXPECT_EQ(pStanding->GetActorCount(), 18);
        // The forces of earlier rows are still in the handler's store, so a row looks only at the
        // entries from nBefore on.
        const size_t nBefore = Forces().size();
        EXPECT_EQ(pRender->ApplyPictureImpulse(D3DXVECTOR3(0, 3, 4), 5.0f), !c.aActors.empty()) << c.nBodyKind;
        const CPhysicsObjectBase* pThrown = pRender->GetPhysicsInstance();
        // The bodies are exchanged in every row, also for kind 3, where no force follows. The old
        // pointer is compared by address and not read again.
        ASSERT_NE(pThrown, pStanding) << "the thrown body stands for the soldier's";
        std::vector<std::int32_t> aIds;
        // A stored force names its actor by id and not by position, so the ids are read from the
        // thrown body to translate the expected positions.
        for (int i = 0; i < pThrown->GetActorCount(); ++i)
            aIds.push_back(pThrown->GetActor(i)->GetId());
        ASSERT_EQ(aIds.size(), 18u);
        const std::vector<SAddingForceToActor> aForces = Forces();
        ASSERT_EQ(aForces.size() - nBefore, c.aActors.size()) << c.nBodyKind;
        for (size_t i = 0; i < c.aActors.size(); ++i)
        {
            const SAddingForceToActor& force = aForces[nBefore + i];
            EXPECT_EQ(force.nActorId, aIds[static_cast<size_t>(c.aActors[i])]) << c.nBodyKind;
            EXPECT_FLOAT_EQ(force.vForce.x, 0.0f);
            // The vector (0, 3, 4) has length 5, the same as the strength passed in, so the plain
            // push is the vector itself. Actor 5 of a kind 0 body gets ten times that, (0, 30,
            // 40).
            EXPECT_FLOAT_EQ(force.vForce.y, 3.0f * c.aFactors[i]);
            EXPECT_FLOAT_EQ(force.vForce.z, 4.0f * c.aFactors[i]);
        }
    }
}

namespace
{
constexpr int MODEL_TYPE = 77; // a unit type given model animations: the machine draws its size and variants

// Idle in two variants of different lengths, as a model file brings them.
void FillModelTable()
{
    // The table is a single object shared by the whole program. It is emptied before it is filled,
    // and the test empties it again at its end so that later tests do not find this type.
    CAnimationTable& table = CAnimationTable::GetInstance();
    table.Reset();
    table.AddVariant(MODEL_TYPE, ANIM_IDLE, 5000, 0);
    table.AddVariant(MODEL_TYPE, ANIM_IDLE, 9000, 0);
}
} // namespace

TEST_F(RenderUnitTest, ThePictureTakesTheMachinesDrawnSizeAndPlaysItsVariant)
{
    // The table has to be filled before the render unit is made, because the machine draws its
    // size in the constructor. The fixed seed makes that draw the same in every run, so the check
    // that z is not 1 can't fail by chance.
    FillModelTable();
    CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 99);
    CUnit owner;
    owner.m_Properties.m_eType = static_cast<decltype(owner.m_Properties.m_eType)>(MODEL_TYPE);
    const VECTOR vLow(1.0f, 1.0f, 0.5f);
    const VECTOR vHigh(1.0f, 1.0f, 2.0f);
    C_RenderUnit unit(&owner, 6, 1.0f, &vLow, &vHigh);
    // The render unit has a GetScale of its own that hides the machine's, so the cast to the base
    // is needed to read the size the machine drew.
    const VECTOR& vMachine = static_cast<const CRenderUnitMachine&>(unit).GetScale();
    ASSERT_NE(vMachine.z, 1.0f) << "a type on model files draws its size";
    ExpectVector(unit.GetScale(), vMachine.x, vMachine.y, vMachine.z);

    CPictureMaster master;
    master.AddAnimation(ANIM_IDLE, 5000);
    master.AddAnimation(ANIM_IDLE, 9000);
    unit.SetMasterUnit(&master);
    unit.PlacePicture(D3DXVECTOR3(10, 20, 0), false, false, true);
    // Centre height 1 and half height 1, both scaled: the bottom stays 1 below the ground.
    ExpectVector(unit.GetRenderPosition(), 10, 20, -1);
    ExpectVector(unit.GetPicturePosition(), 10, 20, vMachine.z);
    EXPECT_FLOAT_EQ(unit.GetWorldMatrix()->_33, vMachine.z);
    EXPECT_FLOAT_EQ(unit.GetPositionWorldMatrix()->_33, vMachine.z);

    struct SCase
    {
        int nVariant;
        int nLength;
    };
    // Variant 1 comes first, so the switch to 0 afterwards is a real change and not just the state
    // the unit started in.
    for (const SCase& c : {SCase{1, 9000}, SCase{0, 5000}})
    {
        unit.SetAnimation(ANIM_IDLE, c.nVariant, 0);
        ASSERT_EQ(unit.GetVariantIndex(), c.nVariant);
        ASSERT_NE(unit.GetCurrentModelAnimation(), nullptr);
        EXPECT_EQ(unit.GetCurrentModelAnimation()->GetLength(), c.nLength) << "variant " << c.nVariant;
    }
    CPictureMaster single;
    single.AddAnimation(ANIM_IDLE, 5000);
    C_RenderUnit other(&owner, 6, 1.0f, &vLow, &vHigh);
    other.SetMasterUnit(&single);
    // The machine may play a variant the attached model lacks. The picture then falls back to the
    // model's first animation, 5000 long, instead of finding none.
    other.SetAnimation(ANIM_IDLE, 1, 0);
    ASSERT_NE(other.GetCurrentModelAnimation(), nullptr);
    EXPECT_EQ(other.GetCurrentModelAnimation()->GetLength(), 5000) << "a model without the variant shows its first";

    // A movie placement's own size stands for the machine's from then on.
    unit.SetPlacementScaled(D3DXVECTOR3(1, 1, 3), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 20, 0));
    ExpectVector(unit.GetScale(), 1, 1, 3);
    EXPECT_FLOAT_EQ(unit.GetWorldMatrix()->_33, 3.0f);
    ExpectVector(unit.GetPicturePosition(), 10, 20, 3);
    CAnimationTable::GetInstance().Reset();
}

TEST_F(RenderUnitTest, TheEnginesColourReachesTheUpdaterFromEveryPassTheSoldierTakesPartIn)
{
    CPictureMaster master;
    const std::unique_ptr<C_RenderUnit> pUnit = SoldierAt(100.0f, master);
    const float* pColour = pUnit->GetColour();
    EXPECT_EQ(std::vector<float>(pColour, pColour + 4), (std::vector<float>{1, 1, 1, 1}));

    struct SCase
    {
        int nPass;
        float x;
        D3DXVECTOR4 vColour;
        bool bTaken;
    };
    // The soldier at 10 is too close for pass 0 to draw him, so the colour set in the engine at
    // that time must not reach him.
    const SCase aCases[] = {
        {3, 100, {0.5f, 0.25f, 1.0f, 0.75f}, true},
        {0, 10, {0.1f, 0.1f, 0.1f, 0.1f}, false}, // no shadow this close: the colour stays
        {1, 100, {0.0f, 1.0f, 0.0f, 1.0f}, true},
    };
    D3DXVECTOR4 vExpected(1, 1, 1, 1);
    for (const SCase& c : aCases)
    {
        ResetCrowd();
        const std::unique_ptr<C_RenderUnit> pSoldier = SoldierAt(c.x, master);
        // The colour is picked up when the soldier is submitted, not when he is updated. It is set
        // after SoldierAt for that reason and passes to the updater with the next update, one pose
        // later.
        gEngineDrawState.m_vCurrentColor = c.vColour;
        m_core.SetPassKind(c.nPass);
        pSoldier->SubmitForRender();
        m_core.SetPassKind(3);
        const D3DXVECTOR4 v = c.bTaken ? c.vColour : D3DXVECTOR4(1, 1, 1, 1);
        const float* pTaken = pSoldier->GetColour();
        EXPECT_EQ(std::vector<float>(pTaken, pTaken + 4), (std::vector<float>{v.x, v.y, v.z, v.w})) << c.nPass;
        pSoldier->Update(0, false);
        const float* pDrawn = pSoldier->GetUpdater()->GetColor();
        EXPECT_EQ(std::vector<float>(pDrawn, pDrawn + 4), (std::vector<float>{v.x, v.y, v.z, v.w}))
            << "the next pose hands it on: pass " << c.nPass;
    }
    // The draw state is a global, so white is put back for the tests that follow.
    gEngineDrawState.m_vCurrentColor = D3DXVECTOR4(1, 1, 1, 1);
}

TEST_F(RenderUnitTest, TheMovementPassMarksADeadOwnersBodyOnce)
{
    CPictureMaster master;
    CUnit owner;
    C_RenderUnit detached(&owner, 4, 1.0f, nullptr, nullptr);
    C_RenderUnit unit(&owner, 4, 1.0f, nullptr, nullptr);
    unit.SetMasterUnit(&master);
    unit.Update(40, false);
    EXPECT_EQ(unit.GetBodyMark(), 0.0f) << "alive";
    owner.SetDeadFlag();
    // The unit keeps the mark -1 through repeated passes, it does not add up. The detached unit
    // has the same dead owner but no picture, and its mark stays 0.
    for (int i = 0; i < 3; ++i)
    {
        unit.Update(40, false);
        detached.Update(40, false);
        EXPECT_EQ(unit.GetBodyMark(), -1.0f);
        EXPECT_EQ(detached.GetBodyMark(), 0.0f) << "no picture, no body";
    }
    unit.Update(40, true);
    EXPECT_EQ(unit.GetBodyMark(), -1.0f) << "only the movement pass marks";
}

namespace
{
// The destructor counts up through a pointer, so the counter must live longer than every context
// and the render unit that holds them. Deleting twice would show as a count that is too high, a
// leak as one that is too low.
struct SCountedContext : CEventInfoBase
{
    explicit SCountedContext(int* pDeleted) : m_pDeleted(pDeleted) {}
    ~SCountedContext() override { ++*m_pDeleted; }
    int* m_pDeleted;
};

void IgnoreEvent(IRenderUnit*, void*) {}
} // namespace

// Each owned context is deleted exactly once, whether the render unit has its picture or not:
// the queued ones by a change of animation or an interruption, a refused one at once, the
// running one when its animation has ended or with the render unit.
TEST_F(RenderUnitTest, OwnedCallbackContextsAreFreedOnceByChangeInterruptionAndDestruction)
{
    struct SCase
    {
        const char* pszWhat;
        int nStepsFirst; // frames the first one-shot runs before the operation
        void (*pfnOperation)(C_RenderUnit&, int*);
        int nDeletedAfter; // by the operation, of the two contexts handed over so far
        int nDeletedAfterRun; // once everything has played out
        int nDeletedAtEnd; // with the render unit, of every context handed over
    };
    // With no frames run both contexts are still queued, so a change deletes 2. After one frame
    // the first is running: a change deletes only the queued one, while an interruption deletes
    // both. An interruption by the running type is refused and deletes just the context it
    // brought. That third context makes the totals 3 instead of 2.
    const SCase aCases[] = {
        {"a change drops the queued ones", 0,
         [](C_RenderUnit& u, int*) { u.ChangeAnimation(ANIM_DEATH, true, 0); }, 2, 2, 2},
        {"a change leaves the running entry its own", 1,
         [](C_RenderUnit& u, int*) { u.ChangeAnimation(ANIM_WIN, false, 0); }, 1, 2, 2},
        {"a change to death while one runs", 1,
         [](C_RenderUnit& u, int*) { u.ChangeAnimation(ANIM_DEATH, true, 0); }, 1, 2, 2},
        {"an interruption drops the queued ones and keeps its own", 0,
         [](C_RenderUnit& u, int* p) {
             u.InterruptWithAnimation(ANIM_SIEGE_END, &IgnoreEvent, new SCountedContext(p), true);
         },
         2, 3, 3},
        {"an interruption of the running one", 1,
         [](C_RenderUnit& u, int* p) {
             u.InterruptWithAnimation(ANIM_SIEGE_END, &IgnoreEvent, new SCountedContext(p), true);
         },
         2, 3, 3},
        {"an interruption by the running type is refused", 1,
         [](C_RenderUnit& u, int* p) {
             u.InterruptWithAnimation(u.GetAnimationType(), &IgnoreEvent, new SCountedContext(p), true);
         },
         1, 3, 3},
        {"nothing", 1, [](C_RenderUnit&, int*) {}, 0, 2, 2},
    };
    for (const bool bPicture : {false, true})
        for (const SCase& c : aCases)
        {
            CPictureMaster master;
            master.AddAnimation(ANIM_ATTACK, 2000);
            // Declared outside the inner block, so it still exists when the render unit is
            // destroyed and the last deletions can be counted.
            int nDeleted = 0;
            {
                C_RenderUnit unit(nullptr, 4, 1.0f, nullptr, nullptr);
                if (bPicture)
                    unit.SetMasterUnit(&master);
                unit.PlayAnimationWithCallback(ANIM_ATTACK, &IgnoreEvent, new SCountedContext(&nDeleted), true, false, 0);
                unit.PlayAnimationWithCallback(ANIM_SHOOT, &IgnoreEvent, new SCountedContext(&nDeleted), true, false, 0);
                for (int i = 0; i < c.nStepsFirst; ++i)
                {
                    // One frame is a movement pass, false, followed by the other pass, true, both
                    // with the same 40. The first such frame starts the queued attack, which is
                    // what the rows with one step rely on.
                    unit.Update(40, false);
                    unit.Update(40, true);
                }
                c.pfnOperation(unit, &nDeleted);
                EXPECT_EQ(nDeleted, c.nDeletedAfter) << c.pszWhat << (bPicture ? ", with the model" : "");
                // Long enough for what was queued or interrupted to end, so the count after this
                // loop has reached its final value before the render unit goes.
                for (int i = 0; i < 500; ++i)
                {
                    unit.Update(40, false);
                    unit.Update(40, true);
                }
                EXPECT_EQ(nDeleted, c.nDeletedAfterRun) << c.pszWhat << (bPicture ? ", with the model" : "");
            }
            EXPECT_EQ(nDeleted, c.nDeletedAtEnd) << c.pszWhat << (bPicture ? ", with the model" : "");
        }
}

// A fallen soldier's model still follows him in the movement pass: a render unit with a master
// unit never rests, one without rests once its death has ended.
TEST_F(RenderUnitTest, ARenderUnitWithAModelNeverRests)
{
    CPictureMaster master;
    CUnit owner;
    C_RenderUnit detached(&owner, 4, 1.0f, nullptr, nullptr);
    C_RenderUnit unit(&owner, 4, 1.0f, nullptr, nullptr);
    C_RenderUnit late(&owner, 4, 1.0f, nullptr, nullptr);
    unit.SetMasterUnit(&master);
    for (C_RenderUnit* pRender : {&detached, &unit, &late})
    {
        pRender->ChangeAnimation(ANIM_DEATH, true, 0);
        // The death is played with the second argument true, without a movement pass. The limit of
        // 200 steps keeps a death that never ends from hanging the test, and the assertion after
        // it reports that case.
        for (int i = 0; i < 200 && !pRender->IsFinished(); ++i)
            pRender->Update(40, true);
        ASSERT_TRUE(pRender->IsFinished());
    }
    EXPECT_TRUE(detached.IsAtRest());
    EXPECT_FALSE(unit.IsAtRest());
    EXPECT_TRUE(late.IsAtRest());
    EXPECT_FALSE(late.HasMovementPass());
    EXPECT_TRUE(unit.HasMovementPass());
    // Attaching a model wakes a unit that was already at rest, because the picture needs the
    // movement pass again. A null afterwards does not take the model away, so the unit stays
    // awake.
    late.SetMasterUnit(&master);
    EXPECT_FALSE(late.IsAtRest()) << "a model attached after the fall";
    EXPECT_TRUE(late.HasMovementPass());
    late.SetMasterUnit(nullptr);
    EXPECT_TRUE(late.HasMovementPass()) << "the model stays";
}

// A moved soldier's one call places and turns the render unit as the position and the two
// directions did one after the other: the machine's placement and answer, and with a model
// the picture's origin, angles, matrices and clip sphere.
TEST_F(RenderUnitTest, PlaceAndFaceLeavesWhatItsThreeCallsLeave)
{
    // The rows run in order on the same two units, so each starts from where the last one ended.
    // The fourth repeats the third to test a call that changes nothing. The first facing has no
    // part along the ground, and the last row mixes zeros of both signs.
    const struct
    {
        VECTOR p;
        VECTOR vHeading;
        VECTOR vFacing;
    } cases[] = {
        {VECTOR(10, 20, 0), VECTOR(0, -1, 0), VECTOR(0, 0, 0.5f)},
        {VECTOR(10, 21, 0), VECTOR(0, -1, 0), VECTOR(0, -1, 0)},
        {VECTOR(12, 21, 3), VECTOR(0.6f, 0.8f, 0), VECTOR(0.05f, 0, 2.2f)},
        {VECTOR(12, 21, 3), VECTOR(0.6f, 0.8f, 0), VECTOR(0.05f, 0, 2.2f)},
        {VECTOR(-3, 4, 1), VECTOR(-0.0f, 1, 0), VECTOR(0.0f, 1, 0)},
    };
    for (const bool bPicture : {false, true})
    {
        CPictureMaster master;
        C_RenderUnit byCalls(nullptr, 4, 1.0f, nullptr, nullptr);
        C_RenderUnit inOne(nullptr, 4, 1.0f, nullptr, nullptr);
        if (bPicture)
        {
            byCalls.SetMasterUnit(&master);
            inOne.SetMasterUnit(&master);
        }
        for (const auto& c : cases)
        {
            byCalls.SetPosition(c.p, false, false, false);
            byCalls.SetDirection(c.vHeading);
            // The heading is set first and the facing replaces it, so the answer that counts is
            // the one of the last call. PlaceAndFace has to give that same answer.
            const bool bByCalls = byCalls.SetDirection(c.vFacing);
            EXPECT_EQ(inOne.PlaceAndFace(c.p, c.vHeading, c.vFacing), bByCalls);
            // Comparing bytes is stricter than comparing numbers: 0 and -0 are equal as floats but
            // differ here, so the single call must arrive at the very same bits.
            EXPECT_EQ(std::memcmp(&inOne.GetPlacement(), &byCalls.GetPlacement(), sizeof(SPositionDir)), 0);
            ASSERT_EQ(inOne.HasPicture(), bPicture);
            if (!bPicture)
                continue;
            const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
            EXPECT_TRUE(same(inOne.GetRenderPosition(), byCalls.GetRenderPosition()));
            EXPECT_TRUE(same(inOne.GetPicturePosition(), byCalls.GetPicturePosition()));
            EXPECT_TRUE(same(inOne.GetAngles(), byCalls.GetAngles()));
            EXPECT_TRUE(same(*inOne.GetWorldMatrix(), *byCalls.GetWorldMatrix()));
            EXPECT_TRUE(same(*inOne.GetPositionWorldMatrix(), *byCalls.GetPositionWorldMatrix()));
            EXPECT_TRUE(same(inOne.GetClipSphere()->GetCentre(), byCalls.GetClipSphere()->GetCentre()));
        }
    }
}

// The visual update's in-place placement leaves what the render unit's own calls leave, also
// once a model is attached midway: from then on the picture must follow every call.
TEST_F(RenderUnitTest, InPlacePlacementLeavesWhatTheCallsLeaveBeforeAndAfterAModel)
{
    // Rows with bMoved false keep the place of the row before and send only the facing, as for a
    // soldier who turns on the spot. The second row repeats the facing as well, and the last
    // differs from the one before only in the sign of a zero.
    const struct
    {
        VECTOR p;
        VECTOR vHeading;
        VECTOR vFacing;
        bool bMoved;
    } cases[] = {
        {VECTOR(10, 20, 0), VECTOR(0, -1, 0), VECTOR(0, 0, 0.5f), true},
        {VECTOR(10, 20, 0), VECTOR(0, -1, 0), VECTOR(0, 0, 0.5f), false},
        {VECTOR(10, 21, 0), VECTOR(0, -1, 0), VECTOR(0, -1, 0), true},
        {VECTOR(12, 21, 3), VECTOR(0.6f, 0.8f, 0), VECTOR(0.05f, 0, 2.2f), true},
        {VECTOR(12, 21, 3), VECTOR(0.6f, 0.8f, 0), VECTOR(0.05f, 0, 2.3f), false},
        {VECTOR(-3, 4, 1), VECTOR(-0.0f, 1, 0), VECTOR(0.0f, 1, 0), true},
        {VECTOR(-3, 4, 1), VECTOR(-0.0f, 1, 0), VECTOR(-0.0f, 1, 0), false},
    };
    CPictureMaster master;
    // Both units live across the two rounds, so the second round attaches the model to units that
    // have already been placed. Its first row then moves them from (-3, 4, 1) to (10, 20, 0) with
    // the picture present.
    C_RenderUnit byCalls(nullptr, 4, 1.0f, nullptr, nullptr);
    C_RenderUnit inPlace(nullptr, 4, 1.0f, nullptr, nullptr);
    // Calling through the interface takes the virtual path, which the in-place methods called
    // directly on the other unit have to match.
    IRenderUnit& virtualCalls = byCalls;
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    for (const bool bPicture : {false, true})
    {
        if (bPicture)
        {
            byCalls.SetMasterUnit(&master);
            inPlace.SetMasterUnit(&master);
        }
        for (const auto& c : cases)
        {
            const bool bByCalls = c.bMoved ? virtualCalls.PlaceAndFace(c.p, c.vHeading, c.vFacing)
                                           : virtualCalls.SetDirection(c.vFacing);
            const bool bInPlace = c.bMoved ? inPlace.PlaceAndFaceInPlace(c.p, c.vHeading, c.vFacing)
                                           : inPlace.SetDirectionInPlace(c.vFacing);
            EXPECT_EQ(bInPlace, bByCalls);
            EXPECT_TRUE(same(inPlace.GetPlacement(), byCalls.GetPlacement()));
            ASSERT_EQ(inPlace.HasPicture(), bPicture);
            if (!bPicture)
                continue;
            // The in-place path must also carry the picture along once there is one. If it updated
            // the machine alone, origin, angles, matrix and clip sphere would stay behind at the
            // place where the model was attached.
            EXPECT_TRUE(same(inPlace.GetRenderPosition(), byCalls.GetRenderPosition()));
            EXPECT_TRUE(same(inPlace.GetAngles(), byCalls.GetAngles()));
            EXPECT_TRUE(same(*inPlace.GetWorldMatrix(), *byCalls.GetWorldMatrix()));
            EXPECT_TRUE(same(inPlace.GetClipSphere()->GetCentre(), byCalls.GetClipSphere()->GetCentre()));
        }
    }
}
