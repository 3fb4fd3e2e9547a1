// The camera in a stepped battle: a recorded camera plays back to the views it showed at the
// same game times, in the movement object's Normal mode and in the orbit camera; the battle's
// state hashes are those of the battle without a camera in each of the camera's special
// modes; and the battle save carries the camera movement's state: saved, loaded and saved
// again it gives the same bytes, and a save from before the camera's section loads with a
// fresh movement state.

#include "engine/render/BattleCoreBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HeadlessPresentation.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/Terrain.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/commands/ReplayIO.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/support/AIBattle.h"
#include "tests/support/BattleScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Special() derives its switching points from this: the editor view ends at frame 60 and movie
// mode at frame 110.
constexpr int FRAMES = 120;
// The index in the constant array from which the camera takes its movement type. The rig writes it
// before its first update and sets it to 0 when it goes.
constexpr int MOVEMENT_TYPE = 1605;

// The battle screen with the presentation's scene section and camera playback.
class CCameraBattleScreen : public CBattleScreen
{
public:
    // This puts the camera's section into the save. The plain CBattleScreen has no such override,
    // which the test of older saves uses.
    void SerializeBattleScene(CSLBuffer& buffer) override { HeadlessPresentation().SerializeBattleScene(buffer); }
    void PlayCameraReplayItem(const CCameraReplayItem& item) override
    {
        HeadlessPresentation().PlayCameraReplayItem(item);
    }
};

// What Special() does to the camera in each frame of a run. SPECIAL_NONE leaves only the steering.
enum ESpecial
{
    SPECIAL_NONE,
    SPECIAL_MOVIE_ORBIT,
    SPECIAL_MOVIE_MOVEMENT,
    SPECIAL_EDITOR,
    SPECIAL_FORM_FOLLOW,
    SPECIAL_RECORDING,
    // Recording and playing at once: each recorded item comes back and is shown and recorded
    // again, so the camera holds its view.
    SPECIAL_RECORDING_AND_PLAYING
};

// Builds a camera with its mouse, terrain and render core around a running battle and points the
// engine's globals at them. Only one rig can live at a time, and it must go before its battle, to
// which it keeps a reference.
class CCameraRig
{
public:
    CCameraRig(CAIBattle& battle, int nType) : m_battle(battle)
    {
        // Steer() places the cursor for this screen size: 2 and 1022 lie at the left and right
        // edges of 1024 pixels.
        gPresentParameters.BackBufferWidth = 1024;
        gPresentParameters.BackBufferHeight = 768;
        m_core.m_pHalo = &battle.Net();
        m_core.m_pTerrain = &m_terrain;
        gpRenderCore = &m_core;
        gpMouse = &m_mouse;
        gpCamera = &m_camera;
        gpCoreFrameServices = &m_screen;
        m_mouse.SetRawCoordinates(true);
        m_camera.SetNet(&battle.Net());
        m_camera.SetReplayEnabled(true);
        gpConstArray->SetIntByIndex(MOVEMENT_TYPE, nType);
        const D3DXVECTOR3 vCentre(3000, 3000, 0);
        m_camera.SetView(&vCentre, nullptr, nullptr, nullptr, nullptr, true);
        // The first frame applies the movement type, before any replay item is queued.
        Cursor(512, 384);
        m_camera.Update(40.0f);
        // Noted before RunBattle() turns recording or playback on, so that the destructor restores
        // the flags as they were outside the run.
        m_nFlags = gReplayFlags;
    }
    ~CCameraRig()
    {
        gReplayFlags = m_nFlags;
        ResetKeyState();
        gpConstArray->SetIntByIndex(MOVEMENT_TYPE, 0);
        // The globals point at members of this rig, so they are cleared here, before those members
        // are destroyed.
        gpCoreFrameServices = nullptr;
        gpCamera = nullptr;
        gpMouse = nullptr;
        gpRenderCore = nullptr;
        gPresentParameters = D3DPRESENT_PARAMETERS();
    }

    // Keys, the wheel and the cursor at the edges, as a player steers.
    void Steer(int i)
    {
        // The cursor rests eight frames at each place: the middle, the left edge, the right edge,
        // the top, then again from frame 32. All steering depends on the frame number alone, so it
        // is the same in every run.
        static constexpr int kCursor[4][2] = {{512, 384}, {2, 384}, {1022, 700}, {512, 2}};
        Cursor(kCursor[(i / 8) % 4][0], kCursor[(i / 8) % 4][1]);
        // Ten frames forward, ten back and ten at rest, then again.
        m_camera.MoveForward(i % 30 < 10 ? 1.0f : i % 30 < 20 ? -1.0f : 0.0f);
        m_camera.Turn(i % 5 == 0 ? -1.0f : 0.0f);
        if (i % 25 == 0)
            m_mouse.m_fWheel = i % 50 == 0 ? 240.0f : -360.0f;
        // Zooms at frames 10, 50 and 90, with the direction changing each time: -1, 1, -1.
        if (i % 40 == 10)
            m_camera.Zoom(i % 80 == 10 ? -1.0f : 1.0f);
    }

    void Special(ESpecial eSpecial, int i)
    {
        // The form is looked up again in each frame, so no pointer to it is kept while the battle
        // runs on.
        CForm* pForm = m_battle.Core().GetPlayer(0)->GetForm(0);
        switch (eSpecial)
        {
        // Both movie modes share these steps; they differ in the movement type the test case gives
        // them, 5 or 0.
        case SPECIAL_MOVIE_ORBIT:
        case SPECIAL_MOVIE_MOVEMENT:
            if (i == 0)
            {
                m_camera.SetMovieMode(true);
                m_core.AddFormToSelection(pForm);
            }
            if (pForm)
                m_camera.SetMovieTarget(pForm->GetCentre().x, pForm->GetCentre().y);
            m_mouse.m_bMiddleButtonDown = i % 20 < 5;
            // Movie mode ends ten frames early, so the way back to the normal camera is part of
            // the run as well.
            if (i == FRAMES - 10)
                m_camera.SetMovieMode(false);
            break;
        case SPECIAL_EDITOR:
            m_camera.SetEditorView(i < FRAMES / 2);
            m_mouse.m_bLeftButtonDown = true;
            // Of every 20 frames the first key is held in 0 to 6 and the second in 12 to 19, so
            // each is seen alone and neither in between.
            SetKeyDown(0xA0, i % 20 < 7);
            SetKeyDown(0xA2, i % 20 >= 12);
            break;
        case SPECIAL_FORM_FOLLOW:
            m_core.SetFollowedForm(pForm);
            break;
        case SPECIAL_RECORDING:
            // The flag is set here because these runs are started with flags of 0. Special() comes
            // before Update(), so it already holds for the first frame's update.
            gReplayFlags = REPLAY_RECORD_CAMERA;
            break;
        case SPECIAL_RECORDING_AND_PLAYING:
            gReplayFlags = REPLAY_RECORD_CAMERA | REPLAY_PLAY_CAMERA;
            break;
        default:
            break;
        }
    }

    void Update()
    {
        // The flight and the movement come before the matrices, which are thus built from this
        // frame's view.
        m_camera.AdvanceFlight(40.0f);
        m_camera.Update(40.0f);
        m_camera.UpdateMatrices();
    }

    // A mouse message carries y in the high word and x in the low one. Coordinates must not be
    // negative, or x would overwrite the bits of y.
    void Cursor(int x, int y) { m_mouse.HandleMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>((y << 16) | x)); }

    C_Camera& Camera() { return m_camera; }

private:
    CAIBattle& m_battle;
    CCameraBattleScreen m_screen;
    CBattleCoreBase m_core;
    CTerrain m_terrain;
    // Must stay above the camera, which is given its address: members are constructed in the order
    // they are declared.
    C_Mouse m_mouse{nullptr};
    C_Camera m_camera{&m_mouse};
    BYTE m_nFlags = 0;
};

// Order and positions are fixed, so each battle starts out the same. The hash comparisons between
// separate runs rest on that.
void AddForms(CAIBattle& battle)
{
    CPlayer* pHuman = battle.AddPlayer(false);
    CPlayer* pComputer = battle.AddPlayer(true);
    battle.AddForm(pHuman, VECTOR(2800, 2800, 0));
    battle.AddForm(pHuman, VECTOR(3200, 2800, 0));
    battle.AddForm(pComputer, VECTOR(2800, 3600, 0));
    battle.AddForm(pComputer, VECTOR(3200, 3600, 0));
    battle.GiveAI(pComputer);
}

DWORD GameTime(CAIBattle& battle)
{
    return battle.Core().GetTimeLog()->GetGameTime();
}

struct SRun
{
    std::vector<std::uint64_t> aHashes;
    std::map<DWORD, D3DXVECTOR3> eyes; // by game time
    AArray<CCameraReplayItem> aItems;
};

// Runs one fresh battle and returns its hashes, views and recorded items. A negative type means no
// camera at all, which gives the hashes the other runs are compared with.
SRun RunBattle(int nType, BYTE nFlags, const AArray<CCameraReplayItem>* pPlayed, ESpecial eSpecial = SPECIAL_NONE)
{
    CAIBattle battle;
    AddForms(battle);
    std::unique_ptr<CCameraRig> pRig = nType >= 0 ? std::make_unique<CCameraRig>(battle, nType) : nullptr;
    // Has to follow the rig's construction, which notes the old flags for its destructor.
    if (pRig)
        gReplayFlags = nFlags;
    if (pPlayed)
        battle.Core().SetReplayItems(CReplayIO(), *pPlayed, AArray<CUIReplayItem>());
    SRun run;
    for (int i = 0; i < FRAMES; ++i)
    {
        battle.RunFrames(1);
        if (pRig)
        {
            // In playback nobody steers, so the views can come only from the recorded items.
            if (!pPlayed)
                pRig->Steer(i);
            pRig->Special(eSpecial, i);
            pRig->Update();
            // Should two frames share a game time, the later view replaces the earlier one.
            run.eyes[GameTime(battle)] = pRig->Camera().GetEye();
        }
        // Hashed after the camera's update, so a change the camera made to the battle shows in the
        // same frame.
        run.aHashes.push_back(battle.StateHash());
    }
    battle.Core().GetCameraReplayItems(run.aItems);
    return run;
}

TEST(CameraBattleReplay, ARecordedCameraPlaysBackToTheSameViewsAtTheSameGameTimes)
{
    const std::vector<std::uint64_t> aWithout = RunBattle(-1, 0, nullptr).aHashes;
    for (int nType : {0, 5})
    {
        const SRun recorded = RunBattle(nType, REPLAY_RECORD_CAMERA, nullptr);
        // Guards against an empty recording, with which the comparison loop below would pass
        // without checking anything.
        ASSERT_GT(recorded.aItems.GetCount(), 20) << "type " << nType;
        EXPECT_EQ(recorded.aHashes, aWithout) << "type " << nType;
        const SRun played = RunBattle(nType, REPLAY_PLAY_CAMERA, &recorded.aItems);
        EXPECT_EQ(played.aHashes, aWithout) << "type " << nType;
        EXPECT_EQ(played.aItems.GetCount(), 0) << "playback records nothing";
        int nCompared = 0;
        for (int i = 0; i < recorded.aItems.GetCount(); ++i)
        {
            // Views are compared only at times that have an item, found by game time and not by
            // frame number.
            const DWORD nTime = recorded.aItems[i].dwTime;
            const auto it = played.eyes.find(nTime);
            ASSERT_NE(it, played.eyes.end()) << nTime;
            EXPECT_EQ(it->second, recorded.eyes.at(nTime)) << "type " << nType << " at " << nTime;
            ++nCompared;
        }
        EXPECT_EQ(nCompared, recorded.aItems.GetCount());
    }
}

TEST(CameraBattleReplay, TheSpecialModesLeaveTheBattleAsItWas)
{
    const std::vector<std::uint64_t> aWithout = RunBattle(-1, 0, nullptr).aHashes;
    struct SCase
    {
        int nType;
        ESpecial eSpecial;
        // Whether the view at the end differs from the one at the start. It is false where
        // recording and playing run together.
        bool bMoves;
    } cases[] = {{5, SPECIAL_MOVIE_ORBIT, true},    {0, SPECIAL_MOVIE_MOVEMENT, true},
                 {0, SPECIAL_EDITOR, true},         {4, SPECIAL_FORM_FOLLOW, true},
                 {3, SPECIAL_RECORDING, true},      {5, SPECIAL_RECORDING, true},
                 {3, SPECIAL_RECORDING_AND_PLAYING, false}, {5, SPECIAL_RECORDING_AND_PLAYING, false}};
    for (const SCase& c : cases)
    {
        const SRun run = RunBattle(c.nType, 0, nullptr, c.eSpecial);
        EXPECT_EQ(run.aHashes, aWithout) << "type " << c.nType << ", mode " << c.eSpecial;
        // The map is ordered by game time, so these are the first and the last view of the run.
        EXPECT_EQ(run.eyes.begin()->second != run.eyes.rbegin()->second, c.bMoves)
            << "type " << c.nType << ", mode " << c.eSpecial;
    }
}

class CameraBattleSave : public testing::Test
{
protected:
    // Twenty steered frames move the camera out of its starting state, so a save has something to
    // carry.
    CameraBattleSave()
    {
        AddForms(m_battle);
        m_pRig = std::make_unique<CCameraRig>(m_battle, 0);
        for (int i = 0; i < 20; ++i)
        {
            m_battle.RunFrames(1);
            m_pRig->Steer(i);
            m_pRig->Update();
        }
    }

    CCameraMovement& Movement() { return m_pRig->Camera().GetMovement(); }

    CAIBattle m_battle;
    // Declared after the battle and therefore destroyed before it.
    std::unique_ptr<CCameraRig> m_pRig;
};

// Compares the bytes the two would store, so members that are not saved play no part. The
// arguments are copies, which leaves the originals untouched by Serialize().
void ExpectStoredStateEqual(CCameraMovement a, CCameraMovement b)
{
    CSLMemBuffer x(true, false), y(true, false);
    a.Serialize(x);
    b.Serialize(y);
    x.Flush();
    y.Flush();
    ASSERT_EQ(x.GetLength(), y.GetLength());
    EXPECT_EQ(std::vector<BYTE>(x.GetData(), x.GetData() + x.GetLength()),
              std::vector<BYTE>(y.GetData(), y.GetData() + y.GetLength()));
}

TEST_F(CameraBattleSave, TheMovementsStateCrossesTheSaveAndASecondSaveIsTheSame)
{
    Movement().m_fZoom = 0.75f;
    Movement().m_fPathPosition = 3.5f;
    Movement().m_fInputLock = 1.0f;
    const CCameraMovement saved = Movement();
    const std::uint64_t nHash = m_battle.StateHash();
    const std::vector<BYTE> first = m_battle.Save();
    ASSERT_FALSE(first.empty());
    // Everything is changed after the save, so the values checked below can only have come from
    // loading.
    Movement().m_fZoom = 0.1f;
    Movement().m_fPathPosition = 0.0f;
    Movement().m_fYaw += 1.0f;
    // Queued after the save and not stored in it: loading neither removes nor doubles it, hence
    // the one item expected.
    Movement().AddReplayItem(CCameraReplayItem());
    ASSERT_TRUE(m_battle.Load(first));
    ExpectStoredStateEqual(Movement(), saved);
    EXPECT_EQ(Movement().m_fZoom, 0.75f);
    EXPECT_EQ(Movement().GetReplayItems().size(), 1u) << "queued items are not in the save";
    EXPECT_EQ(m_battle.StateHash(), nHash);
    EXPECT_EQ(m_battle.Save(), first);
}

TEST_F(CameraBattleSave, ASaveFromBeforeTheCamerasSectionLoadsWithAFreshMovementState)
{
    // The same battle saved without the scene's section, marked as the version before it.
    CBattleScreen plain;
    // The save goes through whatever screen this global names. The rig's screen must be back
    // before loading, and before the plain one goes out of scope.
    ICoreFrameServices* pScreen = gpCoreFrameServices;
    gpCoreFrameServices = &plain;
    std::vector<BYTE> older = m_battle.Save();
    gpCoreFrameServices = pScreen;
    ASSERT_GT(older.size(), 4u);
    // The first byte carries the save's version. With 204 the loader does not look for the
    // camera's section, which these bytes lack.
    older[0] = 204;
    const std::uint64_t nHash = m_battle.StateHash();
    Movement().m_fZoom = 0.1f;
    Movement().m_vShownEye = D3DXVECTOR3(1, 2, 3);
    // The leash is not part of the stored state, so it keeps its 700 while the zoom and the shown
    // eye return to those of a new movement object.
    Movement().SetFormLeash(700.0f);
    ASSERT_TRUE(m_battle.Load(older));
    EXPECT_EQ(m_battle.Core().GetSaveVersion(), 204);
    ExpectStoredStateEqual(Movement(), CCameraMovement());
    EXPECT_EQ(Movement().GetFormLeash(), 700.0f) << "what no save holds stays";
    EXPECT_EQ(m_battle.StateHash(), nHash);
}
} // namespace
