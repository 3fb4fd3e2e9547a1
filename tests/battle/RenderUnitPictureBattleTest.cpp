// The picture never changes the battle: a fight run with the machine's render units alone gives
// the state hashes of the same fight whose render units carry models, are placed, choose their
// levels of detail and submit themselves every frame, with the camera on the fight and turned
// away from it.

#include "engine/models/MasterUnitBase.h"
#include "engine/models/RenderUnit.h"
#include "engine/render/BattleCoreBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClipObject.h"
#include "engine/scene/Mouse.h"
#include "platform/engine/Engine.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/options/UserOptions.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int FRAMES = 160;

// One instance serves every soldier of a driver. Its bounds and flags are set by hand, and its two
// material variants agree with the range that Attach gives each render unit.
class CSoldierModel : public CMasterUnitBase
{
public:
    CSoldierModel() : CMasterUnitBase(nullptr, 3)
    {
        m_vCenter = D3DXVECTOR3(0.0f, 0.0f, 9.0f);
        m_vDimensions = D3DXVECTOR3(6.0f, 6.0f, 18.0f);
        m_fRadius = 10.0f;
        m_iMaterialVariants = 2;
        m_bHasBillboard = true;
    }
};

// NONE makes RunBattle pass a null maker and create no driver. The other two differ only in where
// the camera looks.
enum class EView
{
    NONE,      // the machine's render units, no scene
    ON_FIGHT,  // the scene's, with models, the camera looking at the fight
    AWAY       // the scene's, with models, the camera turned away
};

// The scene's side of a frame: the camera, the passes' submission and the crowd counters.
class CPictureDriver
{
public:
    // Points the engine's globals at this driver's own members, so only one driver may live at a
    // time. The camera is set up here once and no later frame moves it.
    CPictureDriver(CAIBattle& battle, EView eView) : m_Battle(battle)
    {
        gPresentParameters.BackBufferWidth = 1024;
        gPresentParameters.BackBufferHeight = 768;
        m_core.m_pHalo = &battle.Net();
        gpRenderCore = &m_core;
        gpEngine = &m_engine;
        gpMouse = &m_mouse;
        gpCamera = &m_camera;
        m_options.SetCharacterDetail(2);
        m_camera.SetNearPlane(1.0f);
        m_camera.SetFarPlane(100000.0f);
        // The forms stand at y 2800 and 3600, and the camera at y 2000. Looking towards y 3200
        // puts the middle of the fight ahead of it, while looking towards y -5000 leaves both
        // sides behind it.
        if (eView == EView::ON_FIGHT)
            m_camera.SetViewParams(3000, 2000, 300, 3000, 3200, 0, 0, 0, 1);
        else
            m_camera.SetViewParams(3000, 2000, 300, 3000, -5000, 300, 0, 0, 1);
        m_camera.UpdateMatrices();
        CClipObjectBase::UpdateFrustumPlanes(nullptr);
    }
    // The globals would dangle once the members are gone. The level of detail counters are static
    // and outlive the driver, so they are cleared first and the offsets updated after, the reverse
    // of the order in Frame, and the next run does not start from this one's crowd.
    ~CPictureDriver()
    {
        gpCamera = nullptr;
        gpMouse = nullptr;
        gpEngine = nullptr;
        gpRenderCore = nullptr;
        gPresentParameters = D3DPRESENT_PARAMETERS();
        C_RenderUnit::ResetLODCounters();
        C_RenderUnit::UpdateLODOffsets();
    }

    // Visits fallen soldiers as well as living ones. Empty form slots and render units of another
    // class are passed over.
    void ForEachRenderUnit(const std::function<void(C_RenderUnit&)>& fn)
    {
        CCore& core = m_Battle.Core();
        for (int p = 0; p < core.GetPlayerCount(); ++p)
            for (int f = 0; f < core.GetPlayer(p)->GetFormCount(); ++f)
            {
                CForm* pForm = core.GetPlayer(p)->GetForm(f);
                for (int u = 0; pForm && u < pForm->GetUnitCount(); ++u)
                    if (auto* pRender = dynamic_cast<C_RenderUnit*>(pForm->GetUnit(u)->GetRenderUnit()))
                        fn(*pRender);
            }
    }

    // Reaches only the soldiers that exist when it is called, so the forms must be added to the
    // battle before it.
    void Attach()
    {
        ForEachRenderUnit([this](C_RenderUnit& unit) {
            unit.SetMasterUnit(&m_model);
            unit.SetMaterialRange(0, 2);
            ++m_nAttached;
        });
    }

    // After the game step: the draw passes of one render frame.
    void Frame()
    {
        // The offsets are updated before the counters are cleared, so they follow the counts left
        // by the frame before.
        C_RenderUnit::UpdateLODOffsets();
        C_RenderUnit::ResetLODCounters();
        for (int nPass : {0, 1, 3})
        {
            m_core.SetPassKind(nPass);
            m_model.Clear();
            ForEachRenderUnit([this](C_RenderUnit& unit) {
                unit.SubmitForRender();
                unit.AddCloseShadowBound();
                // Counts once per pass, not per soldier: one soldier visible in all three passes
                // adds 3 a frame, or 480 over 160 frames.
                m_nVisible += unit.IsPictureVisible() ? 1 : 0;
            });
        }
        m_core.SetPassKind(3);
        // The core lives for the whole run, so bounds kept here would pile up from frame to frame.
        m_core.m_aCloseBounds.clear();
    }

    int GetAttached() const { return m_nAttached; }
    int GetVisible() const { return m_nVisible; }

private:
    // Only a reference: the battle must outlive the driver, which RunBattle ensures by declaring
    // the driver after it.
    CAIBattle& m_Battle;
    CBattleCoreBase m_core;
    C_Engine m_engine;
    // Must stay declared before the camera, which takes its address on construction.
    C_Mouse m_mouse{nullptr};
    C_Camera m_camera{&m_mouse};
    CUserOptions m_options;
    CSoldierModel m_model;
    int m_nAttached = 0;
    int m_nVisible = 0;
};

struct SRun
{
    std::vector<std::uint64_t> aHashes;
    int nAttached = 0;
    int nVisible = 0;
};

SRun RunBattle(EView eView)
{
    // Set before any form is added, because soldiers already have their render units when AddForm
    // returns.
    SetRenderUnitMaker(eView == EView::NONE ? nullptr : &C_RenderUnit::Make);
    SRun run;
    {
        CAIBattle battle;
        CPlayer* pHuman = battle.AddPlayer(false);
        CPlayer* pComputer = battle.AddPlayer(true);
        battle.AddForm(pHuman, VECTOR(2800, 2800, 0));
        battle.AddForm(pHuman, VECTOR(3200, 2800, 0));
        battle.AddForm(pComputer, VECTOR(2800, 3600, 0));
        battle.AddForm(pComputer, VECTOR(3200, 3600, 0));
        battle.GiveAI(pComputer);
        std::unique_ptr<CPictureDriver> pDriver;
        if (eView != EView::NONE)
        {
            pDriver = std::make_unique<CPictureDriver>(battle, eView);
            pDriver->Attach();
        }
        for (int i = 0; i < FRAMES; ++i)
        {
            battle.RunFrames(1);
            if (pDriver)
                pDriver->Frame();
            // Hashed after the picture's frame, so a change made by drawing shows in the entry of
            // the same frame.
            run.aHashes.push_back(battle.StateHash());
        }
        if (pDriver)
        {
            run.nAttached = pDriver->GetAttached();
            run.nVisible = pDriver->GetVisible();
        }
    }
    // The maker is global to the process. A test that sets none itself, such as the one expecting
    // C_RenderUnit soldiers without a picture, must not inherit a null one.
    SetRenderUnitMaker(&C_RenderUnit::Make);
    return run;
}
} // namespace

TEST(RenderUnitPictureBattle, ModelsAndTheCameraLeaveTheBattleAsTheMachineAloneHasIt)
{
    const SRun without = RunBattle(EView::NONE);
    // A battle that stood still would give equal hashes in every run and prove nothing.
    EXPECT_NE(without.aHashes.front(), without.aHashes.back());
    for (EView eView : {EView::ON_FIGHT, EView::AWAY})
    {
        const SRun with = RunBattle(eView);
        EXPECT_GT(with.nAttached, 0);
        if (eView == EView::ON_FIGHT)
        {
            // Shows that the drawing path was really exercised; without it, equal hashes could
            // come from a scene that drew nobody.
            EXPECT_GT(with.nVisible, 0);
        }
        else
        {
            EXPECT_EQ(with.nVisible, 0);
        }
        ASSERT_EQ(with.aHashes.size(), without.aHashes.size());
        // Stops at the first frame that differs, which is where the picture first touched the
        // battle.
        for (size_t i = 0; i < with.aHashes.size(); ++i)
            ASSERT_EQ(with.aHashes[i], without.aHashes[i]) << "view " << static_cast<int>(eView) << ", frame " << i;
    }
}

TEST(RenderUnitPictureBattle, SoldiersGetTheScenesRenderUnitWithoutAnyPictureUntilAModelIsAttached)
{
    CAIBattle battle;
    CPlayer* pHuman = battle.AddPlayer(false);
    CForm* pForm = battle.AddForm(pHuman, VECTOR(2800, 2800, 0));
    ASSERT_GT(pForm->GetUnitCount(), 0);
    for (int u = 0; u < pForm->GetUnitCount(); ++u)
    {
        const auto* pRender = dynamic_cast<const C_RenderUnit*>(pForm->GetUnit(u)->GetRenderUnit());
        ASSERT_NE(pRender, nullptr);
        EXPECT_FALSE(pRender->HasPicture());
        EXPECT_FALSE(pRender->HasMovementPass());
    }
}

namespace
{
// Notes every animation pass it is given, in the order the core gives them.
std::vector<const IRenderUnit*>* gpPassLog = nullptr;

class CNotingRenderUnit : public CRenderUnitMachine
{
public:
    using CRenderUnitMachine::CRenderUnitMachine;
    // Passes the call on unchanged, so the battle runs as usual. Updates outside the animation
    // pass are not noted, nor is anything while the log is null.
    void Update(DWORD dwFrameMs, bool bAnimationPass) override
    {
        if (gpPassLog && bAnimationPass)
            gpPassLog->push_back(this);
        CRenderUnitMachine::Update(dwFrameMs, bAnimationPass);
    }
};

IRenderUnit* MakeNotingRenderUnit(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                                  const VECTOR* pMaxScale)
{
    return new CNotingRenderUnit(pOwner, nFlags, fHeightScale, pMinScale, pMaxScale);
}

// Soldiers fall by the battle's own damage, some in the middle of their forms.
void KillEveryThird(CCore& core, int nFirst)
{
    // Starting at 1 takes soldiers 1, 4, 7 and so on, starting at 2 takes 2, 5, 8. The two calls
    // of the test never meet, and soldiers 0, 3, 6 are left to the fight.
    for (int p = 0; p < core.GetPlayerCount(); ++p)
        for (int f = 0; f < core.GetPlayer(p)->GetFormCount(); ++f)
            if (CForm* pForm = core.GetPlayer(p)->GetForm(f))
                for (int u = nFirst; u < pForm->GetUnitCount(); u += 3)
                    if (CUnit* pUnit = pForm->GetUnit(u); pUnit->IsAlive())
                        pUnit->Kill();
}

// Every soldier's render unit that is awake, walked player by player, form by form, in order.
std::vector<const IRenderUnit*> AwakeRenderUnits(CCore& core, int& nResting)
{
    // The resting count is added to and never cleared here, so a caller reusing its variable gets
    // a sum over frames: one soldier at rest for 10 frames counts 10.
    std::vector<const IRenderUnit*> aAwake;
    for (int p = 0; p < core.GetPlayerCount(); ++p)
        for (int f = 0; f < core.GetPlayer(p)->GetFormCount(); ++f)
        {
            const CForm* pForm = core.GetPlayer(p)->GetForm(f);
            for (int u = 0; pForm && u < pForm->GetUnitCount(); ++u)
                if (const IRenderUnit* pRender = pForm->GetUnit(u)->GetRenderUnit())
                {
                    if (pRender->IsAtRest())
                        ++nResting;
                    else
                        aAwake.push_back(pRender);
                }
        }
    return aAwake;
}
} // namespace

// The core's animation pass gives every awake render unit one update in the order of the plain
// walk over every soldier, the fallen among them, and none to one at rest, while the forms fight
// and soldiers fall.
TEST(RenderUnitPictureBattle, TheAnimationPassUpdatesTheAwakeRenderUnitsInTheWalksOrder)
{
    SetRenderUnitMaker(&MakeNotingRenderUnit);
    {
        CAIBattle battle;
        CPlayer* pFirst = battle.AddPlayer(false);
        CPlayer* pSecond = battle.AddPlayer(true);
        // The sides start 150 apart, against 800 in RunBattle, so they meet soon.
        battle.AddForm(pFirst, VECTOR(3000, 2900, 0));
        battle.AddForm(pFirst, VECTOR(3300, 2900, 0));
        battle.AddForm(pSecond, VECTOR(3000, 3050, 0));
        battle.AddForm(pSecond, VECTOR(3300, 3050, 0));
        battle.GiveAI(pSecond);
        std::vector<const IRenderUnit*> aLog;
        gpPassLog = &aLog;
        int nResting = 0;
        size_t nUpdates = 0;
        for (int i = 0; i < 1200 && !HasFailure(); ++i)
        {
            if (i == 5 || i == 400)
                KillEveryThird(battle.Core(), i == 5 ? 1 : 2);
            // Taken after the killing and before the step, since a render unit may come to rest
            // during the frame it is updated in.
            const std::vector<const IRenderUnit*> aExpected = AwakeRenderUnits(battle.Core(), nResting);
            aLog.clear();
            battle.RunFrames(1);
            nUpdates += aLog.size();
            EXPECT_EQ(aLog, aExpected) << "frame " << i;
        }
        // The log is destroyed before the battle, being declared later, so the pointer must be
        // cleared before the block ends.
        gpPassLog = nullptr;
        // Empty lists would also be equal on every frame; these two checks show that both awake
        // and resting units occurred.
        EXPECT_GT(nUpdates, 0u);
        EXPECT_GT(nResting, 0) << "the battle has fallen soldiers at rest";
    }
    SetRenderUnitMaker(&C_RenderUnit::Make);
}
