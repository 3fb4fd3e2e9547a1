// Mission 06 driven on its test battle by stepping the game: the camp's attack and the hero's
// joining, the escort to the road's end, the relative's retreat, the rock-fall trap with its
// bodies falling, the main army, saves mid-mission, a recording through the rock fall played
// back, and the scripts' abort texts.

#include "tests/support/CampaignObjectives.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission06/Mission06HiddenCamp.h"
#include "system/scripting/scripts/mission06/Mission06MorvahsRelative.h"
#include "system/scripting/scripts/mission06/Mission06Trap.h"
#include "system/scripting/scripts/mission06/Mission06Values.h"
#include "system/scripting/scripts/mission06/Mission06VarandelCamp.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const VECTOR ROAD_END(4450.0f, -7700.0f, 0.0f);
const VECTOR TRAP_POINT(792.0f, 4679.0f, 0.0f);
const char* const ATTACKERS[] = {"Ordovan_tabort_tamadok_1", "Ordovan_tabort_tamadok_2", "Ordovan_tabort_tamadok_3"};

bool Shown(CScriptBattle& battle, const std::string& sRequest)
{
    return CountOf(battle.Presentation().GetBattleCore().GetRequests(), sRequest) > 0;
}

int CountInLog(const std::string& sLog, const std::string& sLine)
{
    int nCount = 0;
    for (size_t n = sLog.find(sLine); n != std::string::npos; n = sLog.find(sLine, n + 1))
        ++nCount;
    return nCount;
}

// The placed rocks of the trap and their level bodies, registered for the scripts while the
// scene lives; the bodies' owners are the casts. Each rock's description has its trigger part,
// which stands in the level, and a box that falls.
class CRockScene
{
public:
    CRockScene()
    {
        m_physics.Init();
        gpPhysicsHandler = &m_physics;
        gpScriptMapObjects = &m_terrain;
    }
    ~CRockScene()
    {
        gpScriptMapObjects = nullptr;
        gpPhysicsHandler = nullptr;
        // The broken models are the scene's own: no object may still show one.
        for (CTerrainMesh* pObject : m_aObjects)
            pObject->SetMeshInUse(pObject->GetMainMesh());
    }
    CRockScene(const CRockScene&) = delete;
    CRockScene& operator=(const CRockScene&) = delete;

    // A placed object of the name showing another model than its loaded one, with its casts,
    // each with a body unless told.
    CTerrainMesh* AddObject(const char* pszName, int nCasts, bool bBodies = true)
    {
        auto* pObject = new CTerrainMesh();
        m_terrain.AddMesh(pObject);
        auto* pModel = new CHierarchyMesh();
        pModel->SetNames(pszName, "");
        pObject->Attach(pModel);
        // It shows its broken model, of the same name, until the trap fires.
        m_aBroken.push_back(std::make_unique<CHierarchyMesh>());
        m_aBroken.back()->SetNames(pszName, "");
        pObject->SetMeshInUse(m_aBroken.back().get());
        m_aObjects.push_back(pObject);
        for (int i = 0; i < nCasts; ++i)
        {
            auto* pCast = new STerrainMeshCastInfo(pObject);
            pObject->AddCast(pCast);
            if (!bBodies)
                continue;
            m_aDescriptions.push_back(RockDescription(static_cast<float>(m_aDescriptions.size()) * 100.0f));
            CPhysicsObjectBase* pBody =
                CreatePhysicsObject(*m_aDescriptions.back(), CPhysicsObjectBase::KIND_BUILDING, 1, pCast);
            m_physics.GetLevelObjectStore()->AddObjectToScene(pBody, true, pCast);
        }
        return pObject;
    }

    static std::unique_ptr<CPhysicsObjectBase> RockDescription(float fX)
    {
        auto pDescription = std::make_unique<CPhysicsObjectBase>();
        for (std::uint32_t nRole : {1u, 0u})
        {
            auto* pActor = new CPhysicsActor();
            NxMat34 pose;
            pose.t = NxVec3(fX, 0.0f, 500.0f);
            pActor->SetPose(pose);
            pActor->SetRole(nRole);
            auto pBox = std::make_unique<CPhysicsBoxShape>();
            pBox->SetKind(CPhysicsShape::KIND_BOX);
            pBox->SetDimensions(NxVec3(20.0f, 20.0f, 20.0f));
            pActor->AddShape(std::move(pBox));
            pDescription->AddActor(pActor);
        }
        return pDescription;
    }

    std::vector<std::unique_ptr<CPhysicsObjectBase>> m_aDescriptions;
    CPhysicsHandler m_physics;
    CTerrain m_terrain;
    std::vector<std::unique_ptr<CHierarchyMesh>> m_aBroken;
    std::vector<CTerrainMesh*> m_aObjects; // the terrain's
};

// Every falling rock of the dynamic store, queued or in the scene, with its lifetime and flag.
int CountFallingRocks(const CPhysicsHandler& physics)
{
    const CPhysicsObjectBaseStore& store = *physics.GetDynamicObjectStore();
    int nCount = 0;
    std::vector<CPhysicsObjectBase*> aObjects = store.GetAddQueue();
    for (int i = 0; i < store.GetObjectCount(); ++i)
        aObjects.push_back(store.GetObject(i));
    for (const CPhysicsObjectBase* pObject : aObjects)
    {
        const bool bTimed = std::any_of(store.GetLifetimes().begin(), store.GetLifetimes().end(),
                                        [&](const auto& entry) { return entry.first == pObject; });
        if (pObject->GetDynamicFlag() == 1 && bTimed)
            ++nCount;
    }
    return nCount;
}

// Past the five minutes, with the attackers beaten: the camp's hero joins the human.
void PlayUntilTheHeroJoins(CScriptBattle& battle)
{
    battle.RunUntil(302000);
    for (const char* pszAttacker : ATTACKERS)
        KillForm(battle.Form(1, pszAttacker));
    battle.RunUntil(304000);
}
} // namespace

TEST(Mission06, TheCampsHeroJoinsAndTheEscortToTheRoadsEndWins)
{
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission06")) << battle.Log();
        EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_MISSION06_LOADER added", "Running scripts the first time",
                                              "Script SOTID_MISSION06_WIN added", "Script SOTID_MISSION06_VILLAGE added",
                                              "Script SOTID_MISSION06_VARANDEL_CAMP added",
                                              "Script SOTID_MISSION06_MORVAHS_RELATIVE added",
                                              "Script SOTID_MISSION06_HIDDEN_CAMP added",
                                              "Script SOTID_MISSION06_MAIN_ARMY added", "Script SOTID_MISSION06_TRAP added",
                                              "Script SOTID_MISSION06_OBJ_KILL_MORVAHS_RELATIVE added",
                                              "Script SOTID_MISSION06_OBJ_ELIMINATE_VILLAGE added",
                                              "Script SOTID_MISSION06_OBJ_ELIMINATE_HIDDEN_CAMP added",
                                              "Script SOTID_MISSION06_AMBUSH_1 added",
                                              "Script SOTID_MISSION06_AMBUSH_2 added",
                                              "Script SOTID_MISSION06_AMBUSH_3 added",
                                              "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                              "Script deleted, name: SOTID_MISSION06_LOADER"}),
                  "");
        const auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
        ASSERT_NE(pAI, nullptr);
        EXPECT_TRUE(pAI->GetStayPut());
        for (int nKind : {12, 13, 14})
            EXPECT_EQ(battle.MissionManager().FindOfferedMission(nKind)->GetState(), CObjective::STATE_OPEN) << nKind;

        battle.RunUntil(31000);
        EXPECT_TRUE(Shown(battle, "PlayCameraScript CameraScripts//m06_1.KSCF 0:2635 18000:3066"));
        EXPECT_TRUE(Shown(battle, "ShowMessage 3041 15000 53"));
        const CMissionObjective* pMain = battle.MissionManager().GetMissionDesc()->GetObjective(0);
        ASSERT_EQ(pMain->GetWorldPoints().GetCount(), 2);
        EXPECT_EQ(pMain->GetWorldPoints()[1].y, ROAD_END.y);
        ASSERT_EQ(battle.MissionManager().FindOfferedMission(13)->GetMarkers().GetCount(), 1);
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(13)->GetMarkers()[0].x, -3000.0f);

        PlayUntilTheHeroJoins(battle);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2655 15000 81"));
        EXPECT_TRUE(Shown(battle, "ShowMessage 2654 15000 53"));
        EXPECT_EQ(FirstMissing(battle.Log(), {"Varandel camp is under attacked", "Hero to escort has joined human"}), "");
        EXPECT_NE(battle.Log().find("Halvard leads the attack"), std::string::npos);
        CForm* pHero = battle.Form(0, "Ordovan_tabor_hos");
        EXPECT_TRUE(pHero->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
        EXPECT_TRUE(battle.Form(0, "Ordovan_tabor_1")->IsDead()); // the rest of the camp perishes
        EXPECT_NE(giMission06CampTimer, static_cast<DWORD>(-1));
        EXPECT_EQ(FindScript<IScriptBase>(battle, SOTID_MISSION06_VARANDEL_CAMP), nullptr);

        SendForm(battle, pHero, ROAD_END);
        battle.RunUntil(420000);
        EXPECT_NE(battle.Log().find("Mission objective accomplished, human has won"), std::string::npos);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2544 15000 53"));
        EXPECT_EQ(pMain->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
        EXPECT_TRUE(battle.Player(0)->HasWon());
        EXPECT_FALSE(battle.Player(1)->HasWon());
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
    }
    EXPECT_EQ(giMission06CampTimer, static_cast<DWORD>(-1));
}

TEST(Mission06, TheEscortedHerosDeathLosesTheBattle)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission06"));
    battle.RunUntil(5000);
    KillForm(battle.Form(0, "Ordovan_tabor_hos"));
    battle.RunUntil(7000);
    EXPECT_NE(battle.Log().find("Escorted hero is dead, human has lost"), std::string::npos);
    EXPECT_TRUE(Shown(battle, "ShowMessage 2545 15000 53"));
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
}

// Two forms of foot soldiers walk into the narrow: the rocks of the marker leave the level and
// fall as dynamic bodies for their lifetime, and the assassin leaves his post.
TEST(Mission06, TheTrapDropsEveryRockOfItsMarkerInOrder)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission06"));
    CRockScene scene;
    CTerrainMesh* pRocks = scene.AddObject("Dinamikus_koomlas4_a", 2);
    CTerrainMesh* pMore = scene.AddObject("xDinamikus_koomlas4", 1);
    scene.AddObject("Dinamikus_koomlas3", 1); // another marker
    SendForm(battle, battle.Form(0, "Footmen"), TRAP_POINT);
    SendForm(battle, battle.Form(0, "Footmen2"), TRAP_POINT);
    battle.RunUntil(120000);
    const std::string sLog = battle.Log();
    EXPECT_EQ(FirstMissing(sLog, {"Trap is activated!", "Trap activation succeeded"}), "");
    EXPECT_TRUE(Shown(battle, "ShowMessage 2660 15000 53"));
    EXPECT_EQ(pRocks->GetMesh(), pRocks->GetMainMesh());
    EXPECT_EQ(pMore->GetMesh(), pMore->GetMainMesh());
    // The game's steps took the three level bodies out and put the falling ones in.
    const CPhysicsObjectBaseStore* pLevel = scene.m_physics.GetLevelObjectStore();
    EXPECT_EQ(pLevel->GetObjectCount(), 1);
    EXPECT_TRUE(pLevel->GetRemovalQueue().empty());
    EXPECT_EQ(CountFallingRocks(scene.m_physics), 3);
    EXPECT_TRUE(scene.m_physics.GetDynamicObjectStore()->GetAddQueue().empty());
    EXPECT_TRUE(gbMission06TrapFired);
    EXPECT_EQ(FindScript<IScriptBase>(battle, SOTID_MISSION06_TRAP), nullptr);
    // The assassin shows himself and walks his route.
    const auto* pCamp = FindScript<CScriptMission06HiddenCamp>(battle, SOTID_MISSION06_HIDDEN_CAMP);
    ASSERT_NE(pCamp, nullptr);
    EXPECT_LT(pCamp->GetRoute().GetCount(), 2);
    EXPECT_TRUE(battle.Form(1, "Csapda_assassin")->GetFlag(CForm::FLAG_HIDING_ALLOWED));
}

// The trap on a battle made in code, the soldiers already in the narrow: what stops it and what
// a stop keeps. Rocks turned before a stop stay turned.
TEST(Mission06, TheTrapStopsAtAMissingMarkerOrBodyAndNeverFiresOnceSeen)
{
    struct SCase
    {
        const char* pszName;
        float fAssassinX;       // the assassin's distance east of the narrow
        int nBodiedRocks;       // casts with a body, in a first object
        int nBareRocks;         // casts without one, in a second object
        bool bAlreadyFalling;   // the first body is queued for removal before
        const char* pszLastLine;
        int nLeaving;  // level bodies queued for removal after the run
        int nFalling;  // falling rocks queued in the dynamic store
        bool bFired;
    };
    const SCase CASES[] = {
        {"seen", 300.0f, 1, 0, false, "Assassin detected, trap won't be fired", 0, 0, false},
        {"no marker", 2000.0f, 0, 0, false, "Trap marker not found, script aborted", 0, 0, true},
        {"bare cast", 2000.0f, 0, 1, false, "No physics on cast, script aborted", 0, 0, true},
        {"kept, then stopped", 2000.0f, 1, 1, false, "No physics on cast, script aborted", 1, 1, true},
        {"already falling", 2000.0f, 1, 0, true, "Trap activation succeeded", 1, 0, true},
    };
    for (const SCase& c : CASES)
    {
        CScriptBattle battle(-8000.0f, 80.0f);
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        battle.AddForm(0, {"Footmen", 48, static_cast<int>(TRAP_POINT.x), static_cast<int>(TRAP_POINT.y)});
        battle.AddForm(0, {"Footmen2", 48, static_cast<int>(TRAP_POINT.x), static_cast<int>(TRAP_POINT.y) - 150});
        battle.AddForm(1, {"Csapda_assassin", 4, static_cast<int>(TRAP_POINT.x + c.fAssassinX),
                           static_cast<int>(TRAP_POINT.y) + 200});
        ASSERT_TRUE(battle.Start()) << c.pszName;
        CRockScene scene;
        if (c.nBodiedRocks > 0)
            scene.AddObject("Dinamikus_koomlas4", c.nBodiedRocks);
        if (c.nBareRocks > 0)
            scene.AddObject("Dinamikus_koomlas4_b", c.nBareRocks, false);
        if (c.bAlreadyFalling)
            scene.m_physics.GetLevelObjectStore()->QueueRemoval(scene.m_physics.GetLevelObjectStore()->GetObject(0));
        gbMission06TrapFired = false;
        CScriptMission06Trap trap;
        EXPECT_FALSE(trap.Run()) << c.pszName;
        const std::string sLog = battle.Log();
        EXPECT_NE(sLog.find(c.pszLastLine), std::string::npos) << c.pszName;
        EXPECT_EQ(sLog.find("Trap is activated!") != std::string::npos, c.bFired) << c.pszName;
        EXPECT_EQ(gbMission06TrapFired, c.bFired) << c.pszName;
        EXPECT_EQ(static_cast<int>(scene.m_physics.GetLevelObjectStore()->GetRemovalQueue().size()), c.nLeaving) << c.pszName;
        EXPECT_EQ(CountFallingRocks(scene.m_physics), c.nFalling) << c.pszName;
    }
    gbMission06TrapFired = false;
}

// The physics steps after the trap: the level's trigger part goes, the rock's box enters the
// dynamic store and falls under gravity.
TEST(Mission06, TheTrapsRockFallsInTheScene)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Footmen", 48, static_cast<int>(TRAP_POINT.x), static_cast<int>(TRAP_POINT.y)});
    battle.AddForm(0, {"Footmen2", 48, static_cast<int>(TRAP_POINT.x), static_cast<int>(TRAP_POINT.y) - 150});
    battle.AddForm(1, {"Csapda_assassin", 4, static_cast<int>(TRAP_POINT.x + 2000.0f), static_cast<int>(TRAP_POINT.y) + 200});
    ASSERT_TRUE(battle.Start());
    CRockScene scene;
    scene.AddObject("Dinamikus_koomlas4", 1);
    CScriptMission06Trap trap;
    EXPECT_FALSE(trap.Run());
    gbMission06TrapFired = false;
    for (int i = 0; i < 10; ++i)
        scene.m_physics.Step(50);
    const CPhysicsObjectBaseStore* pDynamic = scene.m_physics.GetDynamicObjectStore();
    EXPECT_EQ(scene.m_physics.GetLevelObjectStore()->GetObjectCount(), 0);
    ASSERT_EQ(pDynamic->GetObjectCount(), 1);
    const CPhysicsObjectBase* pRock = pDynamic->GetObject(0);
    ASSERT_EQ(pRock->GetActorCount(), 1);
    EXPECT_EQ(pRock->GetActor(0)->GetRole(), 0u);
    NxActor* pBody = pDynamic->GetSceneActor(pRock->GetActor(0)->GetId());
    ASSERT_NE(pBody, nullptr);
    EXPECT_TRUE(pBody->isDynamic());
    // The body entered in the first step and fell for ten of 50 ms under 98.1 units/s2.
    EXPECT_NEAR(pBody->getLinearVelocity().z, -49.05f, 0.5f);
    EXPECT_NEAR(pBody->getGlobalPosition().z, 500.0f - 0.5f * 98.1f * 0.25f, 1.0f);
    // The battle's state hash covers the flying body: its velocity changes it, and back again
    // it is what it was.
    std::uint64_t nFlying = 0;
    std::uint64_t nFaster = 0;
    std::uint64_t nAgain = 0;
    ASSERT_TRUE(battle.Core().GetStateHash(nFlying));
    const NxVec3 vVelocity = pBody->getLinearVelocity();
    pBody->setLinearVelocity(vVelocity + NxVec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(battle.Core().GetStateHash(nFaster));
    pBody->setLinearVelocity(vVelocity);
    ASSERT_TRUE(battle.Core().GetStateHash(nAgain));
    EXPECT_NE(nFlying, nFaster);
    EXPECT_EQ(nFlying, nAgain);
    // Without a flying body the hash is the battle's alone.
    std::uint64_t nWithout = 0;
    gpPhysicsHandler = nullptr;
    ASSERT_TRUE(battle.Core().GetStateHash(nWithout));
    gpPhysicsHandler = &scene.m_physics;
    EXPECT_NE(nWithout, nFlying);
}

TEST(Mission06, SavedMidMissionItGoesOnAsTheBattleItWasSavedFrom)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission06"));
        // Saved while the camp is under attack and the relative still leads it.
        battle.RunUntil(301500);
        ASSERT_EQ(FindScript<CScriptMission06VarandelCamp>(battle, SOTID_MISSION06_VARANDEL_CAMP)->GetPhase(),
                  CScriptMission06VarandelCamp::PHASE_UNDER_ATTACK);
        save = battle.Save();
        nSavedAt = battle.RealMs();
        for (const char* pszAttacker : ATTACKERS)
            KillForm(battle.Form(1, pszAttacker));
        battle.RunUntil(330000);
        nHash = battle.Hash();
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission06"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    const auto* pCamp = FindScript<CScriptMission06VarandelCamp>(battle, SOTID_MISSION06_VARANDEL_CAMP);
    ASSERT_NE(pCamp, nullptr);
    EXPECT_EQ(pCamp->GetPhase(), CScriptMission06VarandelCamp::PHASE_UNDER_ATTACK);
    const auto* pRelative = FindScript<CScriptMission06MorvahsRelative>(battle, SOTID_MISSION06_MORVAHS_RELATIVE);
    ASSERT_NE(pRelative, nullptr);
    EXPECT_EQ(pRelative->GetPhase(), CScriptMission06MorvahsRelative::PHASE_LEADING_THE_ATTACK);
    ASSERT_NE(pRelative->GetGuardArmy(), nullptr);
    EXPECT_EQ(pRelative->GetGuardArmy()->GetFormCount(), 2);
    EXPECT_EQ(giMission06CampTimer, static_cast<DWORD>(-1));
    for (const char* pszAttacker : ATTACKERS)
        KillForm(battle.Form(1, pszAttacker));
    battle.RunUntil(330000);
    EXPECT_NE(giMission06CampTimer, static_cast<DWORD>(-1));
    EXPECT_EQ(battle.Hash(), nHash);
}

// Without the named forms each script that needs one ends with its text; a group index past
// the computer's forms is a missing form too.
TEST(Mission06, MissingFormsEndTheirScriptsWithTheirTexts)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 6000, -6000});
    battle.AddForm(1, {"Lone", 4, -6000, 6000});
    battle.AddScriptKey("SOTID_MISSION06_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    TakeOnObjective(battle.MissionManager(), 14);
    ASSERT_TRUE(battle.Start());
    battle.RunFrames(1);
    const std::string sLog = battle.Log();
    for (const char* pszLine : {"Cannot get AI, script aborted", "Escorted hero form not found, script aborted",
                                "Morvahs relative not found, script aborted", "Trap assasin not found, script aborted",
                                "Escorted hero not found, script aborted"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    EXPECT_EQ(CountInLog(sLog, "Trap assasin not found, script aborted"), 2); // the trap and the hidden camp
    EXPECT_EQ(CountInLog(sLog, "Morvahs relative not found, script aborted"), 2); // the script and its objective
    for (const char* pszScript : {"SOTID_MISSION06_AMBUSH_1", "SOTID_MISSION06_VILLAGE", "SOTID_MISSION06_WIN",
                                  "SOTID_MISSION06_OBJ_ELIMINATE_VILLAGE"})
        EXPECT_NE(sLog.find(std::string("Script deleted, name: ") + pszScript), std::string::npos) << pszScript;
    // Only the main army waits, for a camp that never joins.
    EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 1);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}

// The relative met by the human before the five minutes falls back at once, without leading
// the attack.
TEST(Mission06, TheRelativeMetEarlyRetreatsWithoutLeadingTheAttack)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 5000, 6000});
    for (int i = 0; i < 22; ++i)
    {
        CScriptBattle::SForm form{"", 4, -7000 + 300 * (i % 10), -7000 + 300 * (i / 10)};
        if (i == 18)
            form = {"Morvah_rokona", 4, 5600, 6000};
        form.nHeroType = i == 18 ? 6 : -1;
        battle.AddForm(1, form);
    }
    ASSERT_TRUE(battle.Start());
    battle.Player(1)->SetAI(new CLevel0AI());
    battle.Core().GetScriptingModule().AddScript(new CScriptMission06MorvahsRelative());
    battle.RunUntil(5000);
    const auto* pRelative = FindScript<CScriptMission06MorvahsRelative>(battle, SOTID_MISSION06_MORVAHS_RELATIVE);
    ASSERT_NE(pRelative, nullptr);
    EXPECT_GE(pRelative->GetPhase(), CScriptMission06MorvahsRelative::PHASE_RETREATING);
    EXPECT_NE(battle.Log().find("Halvard retreats"), std::string::npos);
    EXPECT_EQ(battle.Log().find("Halvard leads the attack"), std::string::npos);
    ASSERT_NE(pRelative->GetGuardArmy(), nullptr);
    // The guard is the computer's forms 20 and 21.
    EXPECT_EQ(pRelative->GetGuardArmy()->GetForm(0), battle.Player(1)->GetForm(20));
}

// Four minutes after the hero joins, the main army of eight forms enters in the north-west:
// swordsmen and archers by turns under one banner, handed to the AI (which sets their engage
// radius and command from then on).
TEST(Mission06, TheMainArmyEntersFourMinutesAfterTheHeroJoins)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission06"));
    PlayUntilTheHeroJoins(battle);
    const int nBefore = battle.Player(1)->GetFormCount();
    battle.RunUntil(540000);
    EXPECT_EQ(battle.Player(1)->GetFormCount(), nBefore);
    battle.RunUntil(547000);
    ASSERT_EQ(battle.Player(1)->GetFormCount(), nBefore + 8);
    // The message comes with the AI's taking the army over.
    const bool bTaken = battle.Log().find("Main army has appeared") != std::string::npos;
    for (int i = 0; i < 8; ++i)
    {
        const CForm* pForm = battle.Player(1)->GetForm(nBefore + i);
        EXPECT_EQ(pForm->GetName(), "fatamida") << i;
        // The script forms the swordsmen closed (0) and the archers loose (8); the AI that
        // takes them over marches them off in the fastest formation both may take, horda (4).
        EXPECT_EQ(pForm->GetFormationType(), bTaken ? 4 : (i % 2 == 0 ? 0 : 8)) << i;
    }
    EXPECT_EQ(Shown(battle, "ShowMessage 2659 15000 82"), bTaken);
    EXPECT_NE(bTaken, battle.Log().find("Main army creation failed, script aborted") != std::string::npos);
}

// The test battle's own rocks: the map load stands their trigger parts in the level, the trap
// lets their boulders go, and they come down on the ground the cells build under them.
TEST(Mission06, TheTestBattlesRocksFallOntoTheGroundOfTheCells)
{
    CPhysicsHandler physics;
    ASSERT_TRUE(physics.Init());
    gpPhysicsHandler = &physics;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission06"));
        EXPECT_EQ(physics.GetLevelObjectStore()->GetObjectCount(), 3);
        EXPECT_EQ(physics.GetCells().size(), 100u);
        SendForm(battle, battle.Form(0, "Footmen"), TRAP_POINT);
        SendForm(battle, battle.Form(0, "Footmen2"), TRAP_POINT);
        for (DWORD nTime = 1000; nTime <= 120000 && !gbMission06TrapFired; nTime += 1000)
            battle.RunUntil(nTime);
        ASSERT_TRUE(gbMission06TrapFired);
        const CPhysicsObjectBaseStore& store = *physics.GetDynamicObjectStore();
        auto Grounded = [&store]() {
            int nGrounded = 0;
            for (int i = 0; i < store.GetObjectCount(); ++i)
                for (int a = 0; a < store.GetObject(i)->GetActorCount(); ++a)
                    if (const NxActor* pActor = store.GetSceneActor(store.GetObject(i)->GetActor(a)->GetId());
                        pActor && IsActorGrounded(*pActor))
                        ++nGrounded;
            return nGrounded;
        };
        for (int i = 0; i < 100 && Grounded() < 6; ++i)
            battle.RunFrames(1);
        ASSERT_EQ(store.GetObjectCount(), 3);
        EXPECT_EQ(Grounded(), 6) << "every boulder came down on ground";
        EXPECT_TRUE(physics.GetLevelObjectStore()->GetObjectCount() == 0);
        EXPECT_FALSE(physics.GetActiveCells().empty());
        for (int i = 0; i < store.GetObjectCount(); ++i)
            for (int a = 0; a < store.GetObject(i)->GetActorCount(); ++a)
            {
                const NxActor* pActor = store.GetSceneActor(store.GetObject(i)->GetActor(a)->GetId());
                const NxVec3 vAt = pActor->getGlobalPosition();
                EXPECT_LT(vAt.z, 200.0f) << "no longer high above the narrow";
                EXPECT_GT(vAt.z, -10.0f) << "not through the ground";
            }
    }
    gpPhysicsHandler = nullptr;
}

namespace
{
int LivingSoldiers(CScriptBattle& battle)
{
    int nLiving = 0;
    for (const char* pszForm : {"Footmen", "Footmen2"})
        if (const CForm* pForm = battle.Form(0, pszForm))
            nLiving += pForm->GetLivingUnitCount();
    return nLiving;
}

// The soldiers' body descriptions of the checkout's data folder, in the battle's folder: the
// soldiers carry bodies that the rocks can enter.
void CopyBodies()
{
    const std::filesystem::path from =
        std::filesystem::path(VARANDELS_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "Bodies";
    std::filesystem::copy(from, "Bodies", std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    CMasterUnitBase::ReleaseBodyMasterUnits();
}

struct SRockFall
{
    int nLivingAtTheTrap = 0;
    int nLivingAfter = 0;
    std::vector<std::uint64_t> aHashes;
};

// The footmen sent into the narrow until the trap fires, then the game stepped while the rocks
// fall and lie, its hash every 20 frames; with a save, the battle is saved when the trap has
// fired and loaded into a fresh one that plays the rest.
SRockFall PlayTheRockFall(bool bSaveAtTheTrap)
{
    constexpr int FALL_FRAMES = 200;
    SRockFall fall;
    // The loaded battle's handler is another, as a fresh game's would be.
    CPhysicsHandler fresh;
    CPhysicsHandler physics;
    EXPECT_TRUE(physics.Init());
    gpPhysicsHandler = &physics;
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    {
        CScriptBattle battle;
        CopyBodies();
        EXPECT_TRUE(battle.StartMission("Mission06"));
        SendForm(battle, battle.Form(0, "Footmen"), TRAP_POINT);
        SendForm(battle, battle.Form(0, "Footmen2"), TRAP_POINT);
        for (DWORD nTime = 1000; nTime <= 120000 && !gbMission06TrapFired; nTime += 1000)
            battle.RunUntil(nTime);
        EXPECT_TRUE(gbMission06TrapFired);
        fall.nLivingAtTheTrap = LivingSoldiers(battle);
        if (bSaveAtTheTrap)
        {
            save = battle.Save();
            nSavedAt = battle.RealMs();
        }
        else
            for (int i = 0; i < FALL_FRAMES; i += 20)
            {
                battle.RunFrames(20);
                fall.aHashes.push_back(battle.Hash());
            }
        fall.nLivingAfter = LivingSoldiers(battle);
    }
    if (bSaveAtTheTrap)
    {
        EXPECT_TRUE(fresh.Init());
        gpPhysicsHandler = &fresh;
        CScriptBattle battle;
        CopyBodies();
        EXPECT_TRUE(battle.StartMission("Mission06"));
        EXPECT_TRUE(battle.Load(save, nSavedAt));
        EXPECT_EQ(LivingSoldiers(battle), fall.nLivingAtTheTrap);
        for (int i = 0; i < FALL_FRAMES; i += 20)
        {
            battle.RunFrames(20);
            fall.aHashes.push_back(battle.Hash());
        }
        fall.nLivingAfter = LivingSoldiers(battle);
    }
    gbMission06TrapFired = false;
    gpPhysicsHandler = nullptr;
    CMasterUnitBase::ReleaseBodyMasterUnits();
    return fall;
}
} // namespace

// The rocks come down on the footmen in the narrow: those whose bodies they enter die, the same
// in a second run and in a battle saved when the trap fired and loaded into a fresh game.
TEST(Mission06, TheRockFallKillsTheSoldiersUnderItTheSameAfterASaveAndLoad)
{
    const SRockFall first = PlayTheRockFall(false);
    EXPECT_LT(first.nLivingAfter, first.nLivingAtTheTrap) << "the rocks killed";
    EXPECT_GT(first.nLivingAfter, 0) << "not every soldier was under them";
    const SRockFall second = PlayTheRockFall(false);
    EXPECT_EQ(second.aHashes, first.aHashes);
    EXPECT_EQ(second.nLivingAfter, first.nLivingAfter);
    const SRockFall loaded = PlayTheRockFall(true);
    EXPECT_EQ(loaded.nLivingAtTheTrap, first.nLivingAtTheTrap);
    EXPECT_EQ(loaded.aHashes, first.aHashes);
    EXPECT_EQ(loaded.nLivingAfter, first.nLivingAfter);
}

namespace
{
const VECTOR TRAP_APPROACH(100.0f, 4700.0f, 0.0f);

// The form at the place at once, by an order of the game's own that no replay records.
void PlaceForm(CScriptBattle& battle, CForm* pForm, const VECTOR& vPoint)
{
    CCommandItem item;
    item.cmdType = CT_FORMMOVE;
    item.pPlayer = pForm->GetPlayer();
    item.pSourceForm = pForm;
    item.aTargetPlaces.Add(battle.Core().GetBattleNet()->GetCell(vPoint));
    item.fImmediateExecution = true;
    battle.Core().AddSimulationCommand(item, __FILE__, __LINE__);
}

// The player's walking order, its unnamed fields as a replay's text gives them back (a speed
// of 0, patrol place, seconds and wall -1, orientation (0, 1, 0)), as the demo's orders hold
// them: an order of the item's own defaults would come back from the text otherwise.
void WalkForm(CScriptBattle& battle, CForm* pForm, const VECTOR& vPoint)
{
    CCommandItem item;
    item.cmdType = CT_FORMMOVE;
    item.pPlayer = pForm->GetPlayer();
    item.pSourceForm = pForm;
    item.aTargetPlaces.Add(battle.Core().GetBattleNet()->GetCell(vPoint));
    item.flSpeed = 0.0f;
    item.nPatrolPlaceIndex = -1;
    item.nSeconds = -1;
    item.nVarfal = -1;
    item.posOrient.m_vDirection = VECTOR(0.0f, 1.0f, 0.0f);
    battle.Core().AddCommand(item, __FILE__, __LINE__);
}

struct SRecordedRockFall
{
    int nFrames = 0;
    int nTrapFrame = 0;
    int nLivingAtTheTrap = 0;
    int nLivingAfter = 0;
    std::vector<std::uint64_t> aHashes;
};

// Mission 06 from its start through the rock fall, the state hash every 100 frames. The
// footmen stand west of the narrow, out of the trap's range and the assassin's sight, placed
// as a script places forms, in both runs. Recording, the player's orders walk them into the
// narrow and the battle goes on 300 frames after the trap has fired; the orders it executed
// are then written to the replay file. Replaying, the file's orders drive the battle for the
// recording's frames.
SRecordedRockFall PlayRecordedOrReplayed(const std::string& sReplay, BYTE nFlags, int nFrames)
{
    constexpr int HASH_EVERY = 100;
    constexpr int ORDERS_FRAME = 20;
    constexpr int FRAMES_AFTER_THE_TRAP = 300;
    constexpr int MOST_FRAMES = 4000;
    SRecordedRockFall fall;
    gbMission06TrapFired = false;
    CPhysicsHandler physics;
    EXPECT_TRUE(physics.Init());
    gpPhysicsHandler = &physics;
    {
        const CReplayFlagsScope flags(nFlags);
        const bool bRecording = nFlags == REPLAY_RECORD_SYSTEM;
        CScriptBattle battle;
        CopyBodies();
        CReplayIO replay;
        if (!bRecording)
        {
            EXPECT_TRUE(replay.ReadText(sReplay.c_str()));
            battle.PlayBack(replay);
        }
        EXPECT_TRUE(battle.StartMission("Mission06"));
        for (const char* pszForm : {"Footmen", "Footmen2"})
            PlaceForm(battle, battle.Form(0, pszForm), TRAP_APPROACH);
        for (int nFrame = 1; nFrame <= MOST_FRAMES; ++nFrame)
        {
            if (bRecording && nFrame == ORDERS_FRAME)
                for (const char* pszForm : {"Footmen", "Footmen2"})
                    WalkForm(battle, battle.Form(0, pszForm), TRAP_POINT);
            battle.RunFrames(1);
            if (gbMission06TrapFired && fall.nTrapFrame == 0)
            {
                fall.nTrapFrame = nFrame;
                fall.nLivingAtTheTrap = LivingSoldiers(battle);
            }
            if (nFrame % HASH_EVERY == 0)
                fall.aHashes.push_back(battle.Hash());
            fall.nFrames = nFrame;
            const bool bDone = bRecording ? fall.nTrapFrame > 0 && nFrame >= fall.nTrapFrame + FRAMES_AFTER_THE_TRAP &&
                                                nFrame % HASH_EVERY == 0
                                          : nFrame == nFrames;
            if (bDone)
                break;
        }
        fall.nLivingAfter = LivingSoldiers(battle);
        if (bRecording)
        {
            EXPECT_EQ(battle.Recording().GetCount(), 2);
            EXPECT_TRUE(battle.Recording().WriteText(sReplay.c_str()));
        }
    }
    gbMission06TrapFired = false;
    gpPhysicsHandler = nullptr;
    CMasterUnitBase::ReleaseBodyMasterUnits();
    return fall;
}
} // namespace

// Recorded through the rock fall and played back, the battle gives the same hashes every 100
// frames: the trap fires in the same frame and the rocks kill the same soldiers.
TEST(Mission06, RecordedThroughTheRockFallAndReplayedItGivesTheSameHashes)
{
    const CTempDir files;
    const std::string sReplay = files.File("rockfall");
    const SRecordedRockFall recorded = PlayRecordedOrReplayed(sReplay, REPLAY_RECORD_SYSTEM, 0);
    ASSERT_GT(recorded.nTrapFrame, 0) << "the footmen walked into the trap";
    EXPECT_LT(recorded.nLivingAfter, recorded.nLivingAtTheTrap) << "the rocks killed";
    ASSERT_EQ(recorded.aHashes.size(), static_cast<size_t>(recorded.nFrames / 100));
    const SRecordedRockFall replayed = PlayRecordedOrReplayed(sReplay, REPLAY_PLAY_SYSTEM, recorded.nFrames);
    EXPECT_EQ(replayed.nTrapFrame, recorded.nTrapFrame);
    EXPECT_EQ(replayed.nLivingAtTheTrap, recorded.nLivingAtTheTrap);
    EXPECT_EQ(replayed.nLivingAfter, recorded.nLivingAfter);
    EXPECT_EQ(replayed.aHashes, recorded.aHashes);
}
