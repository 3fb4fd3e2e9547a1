// The facade's questions about the running battle, the battle state as a byte block, the
// recorded replays, movie rendering and key framing, and a few controls.

#include "system/core/PublicFunctionality.h"

#include "platform/engine/Engine.h"
#include "platform/mfc/Archive.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GamePresentation.h"
#include "system/core/GameShell.h"
#include "system/core/KeyframeRenderUnits.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/Magic.h"
#include "system/spells/SpellRegistry.h"

#include <cmath>

namespace
{
// Movie frames are 40 ms apart while the movie runs up to its start.
constexpr int MOVIE_FAST_FRAME_MS = 40;
// The reciprocal of the 40 ms above: the two must change together, or the run-up ends at the wrong
// battle time.
constexpr double MOVIE_FRAMES_PER_MS = 0.025;
// The closing item of a replay list carries no command.
constexpr ULONG REPLAY_END_COMMAND = 0xFFFFFFFFu;

// Gives null without a core, so the queries below need a single null test for both a missing core
// and a missing player.
CPlayer* PlayerAt(int nPlayer)
{
    return gpCore ? gpCore->GetPlayer(nPlayer) : nullptr;
}

// The clock restart also zeroes the frame step.
void RestartRecordingClocks()
{
    // Recorded and replayed items carry start times measured on the game clock, so a recording and
    // its replay must each begin from restarted clocks.
    if (gpCoreFrameServices)
        gpCoreFrameServices->RestartRecordingClocks();
    if (CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr)
        pClock->ResetClock(false);
}

// Reads the system replay the host handed over as an archive of a memory stream.
bool ReadReplayArchive(CArchive& ar, CReplayIO& replay)
{
    CSLMemBuffer stream(false, false);
    // On this exit the replay is as the caller passed it; both callers pass a newly made one, so
    // they go on with an empty replay.
    if (!stream.SerializeArchive(ar))
        return false;
    try
    {
        replay.Serialize(stream);
    }
    catch (...)
    {
        CoreLog(LOG_KERNEL, 0, "The replay handed over cannot be read");
        // Both callers ignore the result and play what the replay holds, so items read before the
        // failure must go; otherwise half a recording would be played.
        replay.RemoveAll();
        return false;
    }
    return true;
}

// One key frame: each form's centre and each soldier's placement and animation as his render
// unit has them; the first key frame also records what each soldier is.
void RecordTimelineFrame(AArray<CTimelineData>& aTimeline)
{
    const CKeyframeRenderUnits& recorder = CKeyframeRenderUnits::Get();
    CTimelineData data;
    // Taken before the new frame is added at the end; asked after that, the count would never be
    // zero and no content would be recorded.
    const bool bFirst = aTimeline.GetCount() == 0;
    if (!bFirst)
        data.ReserveUnitFrames(aTimeline[0].GetFrameCount());
    // The core is used without a test, because DoKeyframing, the one caller, has already returned
    // when there is none. The walk order, player then form then soldier, decides the index at
    // which each soldier's frame is stored.
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            const CForm* pForm = pPlayer->GetForm(f);
            if (!pForm)
                continue;
            data.AddPathPoint(pForm->GetPosition());
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
            {
                const CUnit* pUnit = pForm->GetUnit(u);
                if (!pUnit)
                    continue;
                SUnitFrameData frame;
                SUnitContentData content;
                // Set before the render unit is looked up, so the type is recorded even for a
                // soldier without one.
                content.nUnitType = static_cast<int32_t>(pUnit->m_Properties.m_eType);
                if (const IRenderUnit* pRender = pUnit->GetRenderUnit())
                {
                    recorder.RecordFrame(*pRender, frame);
                    if (bFirst)
                        recorder.RecordContent(*pUnit, *pRender, content);
                }
                else
                {
                    // Without a render unit the position comes from the soldier himself and the
                    // rest of the frame keeps its defaults. He still gets a frame, so the soldiers
                    // after him keep their indexes.
                    const VECTOR vPosition = pUnit->GetPosition();
                    frame.afPosition[0] = vPosition.x;
                    frame.afPosition[1] = vPosition.y;
                    frame.afPosition[2] = vPosition.z;
                }
                data.AddUnitFrame(frame);
                // Added right after the frame, so in the first key frame content i and frame i
                // describe the same soldier. MakeMovieRenderUnits pairs them by that index.
                if (bFirst)
                    data.AddUnitContent(content);
            }
        }
    }
    aTimeline.Add(data);
}
} // namespace

// Battle queries

int CPublicFunctionality::GetPlayersNum()
{
    return gpCore ? gpCore->GetPlayerCount() : 0;
}

CString CPublicFunctionality::GetPlayersName(int nPlayer)
{
    const CPlayer* pPlayer = PlayerAt(nPlayer);
    return pPlayer ? pPlayer->GetName() : CString();
}

// An unknown player gives -1, which a caller can tell from a player with no forms, who gives 0.
int CPublicFunctionality::GetFormsNum(int nPlayer)
{
    const CPlayer* pPlayer = PlayerAt(nPlayer);
    return pPlayer ? pPlayer->GetFormCount() : -1;
}

// Answers whether a form can be used, by returning its own index or -1. Form 3 of a player with
// five forms gives 3 while it lives and -1 once it is dead; index 5 gives -1 as out of range.
int CPublicFunctionality::Getform(int nPlayer, int nForm)
{
    const CPlayer* pPlayer = PlayerAt(nPlayer);
    if (!pPlayer || nForm < 0 || nForm >= pPlayer->GetFormCount())
        return -1;
    const CForm* pForm = pPlayer->GetForm(nForm);
    return pForm && !pForm->IsDead() ? nForm : -1;
}

int CPublicFunctionality::GetArmiesNum(int nPlayer)
{
    const CPlayer* pPlayer = PlayerAt(nPlayer);
    return pPlayer ? pPlayer->GetArmyCount() : -1;
}

// The answer is the index itself when the player has that army, otherwise -1, as in Getform.
int CPublicFunctionality::GetArmy(int nPlayer, int nArmy)
{
    const CPlayer* pPlayer = PlayerAt(nPlayer);
    return pPlayer && pPlayer->GetArmy(nArmy) ? nArmy : -1;
}

CString CPublicFunctionality::GetArmyName(int nPlayer, int nArmy)
{
    const CPlayer* pPlayer = PlayerAt(nPlayer);
    const CArmy* pArmy = pPlayer ? pPlayer->GetArmy(nArmy) : nullptr;
    return pArmy ? pArmy->m_sName : CString();
}

int CPublicFunctionality::GetNumOfSpell()
{
    return static_cast<int>(gMagicPrototypes.size());
}

CString CPublicFunctionality::GetSpellName(unsigned long nSpellId)
{
    // Where unsigned long is wider than 32 bits, a larger id is refused here; the cast would
    // otherwise cut it down to the id of some other spell.
    const CMagic* pPrototype = nSpellId <= 0xFFFFFFFFul ? FindSpellPrototype(static_cast<unsigned int>(nSpellId)) : nullptr;
    return pPrototype ? pPrototype->GetName() : CString();
}

// Battle state

unsigned int CPublicFunctionality::SaveApplicationState(BYTE** ppData)
{
    // With no core the result is 0 and the caller's pointer is left as it was, so the size must be
    // tested before the data is used.
    if (!ppData || !gpCore)
        return 0;
    return gpCore->SaveAll(ppData);
}

bool CPublicFunctionality::LoadApplicationState(const BYTE* pData, unsigned int nSize)
{
    if (!pData || nSize == 0 || !gpCore)
        return false;
    return gpCore->LoadAll(pData, nSize);
}

// Recording and replays

void CPublicFunctionality::SetRecordSystem(bool bOn)
{
    // Switching off clears the flag alone. The clocks run on and the marked start stays, so
    // GetSystemReplayItems can still be called for the finished recording.
    if (!bOn)
    {
        gReplayFlags &= static_cast<BYTE>(~REPLAY_RECORD_SYSTEM);
        return;
    }
    gReplayFlags |= REPLAY_RECORD_SYSTEM;
    RestartRecordingClocks();
    // The marked start belongs to the clock that was just restarted, so it goes back to zero with
    // it.
    m_nMarkedStartTime = 0;
}

void CPublicFunctionality::SetRecordCamera(bool bOn)
{
    if (!bOn)
    {
        gReplayFlags &= static_cast<BYTE>(~REPLAY_RECORD_CAMERA);
        return;
    }
    gReplayFlags |= REPLAY_RECORD_CAMERA;
    // These are the same clocks the system recording uses, so switching the camera recording on
    // restarts the time for both.
    RestartRecordingClocks();
}

void CPublicFunctionality::GetSystemReplayItems(CArchive& ar, unsigned long& nStart)
{
    CReplayIO replay;
    if (gpCore)
        replay = gpCore->GetSystemReplay();
    CReplayItem closing;
    closing.io.cmdType = REPLAY_END_COMMAND;
    // The closing item carries the present game time and so gives the recording its length.
    // DoKeyframing reads the last item's start time to work out how many frames to run; without
    // this item the time after the last command would be lost.
    closing.dwStartTime = gpCore && gpCore->GetTimeLog() ? gpCore->GetTimeLog()->GetGameTime() : 0;
    // Added to the local replay, so asking twice does not leave two closing items in one result.
    replay.Add(closing);
    nStart = m_nMarkedStartTime;
    if (gpGamePresentation)
    {
        CString sText;
        sText.Format("Felvétel kezdete: %ds, Utolsó felvett utasítás: %ds", static_cast<int>(m_nMarkedStartTime),
                     static_cast<int>(closing.dwStartTime));
        gpGamePresentation->ShowMessageBox(sText.GetString());
    }
    CSLMemBuffer stream(true, false);
    replay.Serialize(stream);
    // Flushed before the stream is handed to the archive, so that what the replay has written is
    // in the buffer by then. ReadReplayArchive takes the same two layers off in the opposite
    // order.
    stream.Flush();
    stream.SerializeArchive(ar);
}

AArray<CCameraReplayItem> CPublicFunctionality::GetCameraReplayItems()
{
    AArray<CCameraReplayItem> aItems;
    if (gpCore)
        gpCore->GetCameraReplayItems(aItems);
    return aItems;
}

AArray<CUIReplayItem> CPublicFunctionality::GetUIReplayItems()
{
    AArray<CUIReplayItem> aItems;
    if (gpCore)
        gpCore->GetUIReplayItems(aItems);
    return aItems;
}

// Movie rendering and key framing

void CPublicFunctionality::StartMovieRendering(CArchive& ar, const AArray<CUIReplayItem>& aUIItems,
                                               const AArray<CTimelineData>& aTimeline,
                                               const AArray<SWeatherInterpolateData>& aWeatherKeys,
                                               SMovieRenderProperties& properties, int nValue1, int nValue2,
                                               unsigned long nStartMs)
{
    if (!gpCore)
        return;
    if (gpGamePresentation)
        gpGamePresentation->SetMovieRendering(true);
    // Made from the first key frame before any battle frame runs; GetMovieRenderUnit hands them
    // out until FinishMovieRendering clears them.
    MakeMovieRenderUnits(aTimeline);
    if (gpCoreFrameServices)
        gpCoreFrameServices->StartMovie(aTimeline, aWeatherKeys, properties, nValue1, nValue2);
    CReplayIO replay;
    // An unreadable replay does not stop the movie: the battle then runs with no recorded
    // commands, while the interface items are still played.
    ReadReplayArchive(ar, replay);
    gReplayFlags |= REPLAY_PLAY_SYSTEM;
    gpCore->SetReplayItems(replay, AArray<CCameraReplayItem>(), aUIItems);
    // Restarted after the replay items are set and before the first frame, so that the run-up
    // counts battle time from zero.
    RestartRecordingClocks();
    if (gpCoreFrameServices)
        gpCoreFrameServices->SetFastMode(true);
    // The whole 40 ms frames before the movie's start: 1000 ms gives 25 frames, and 1030 ms gives
    // 25.75, cut to 25, so the run-up stops at 1000 ms.
    const long nFrames = static_cast<long>(std::trunc(static_cast<double>(nStartMs) * MOVIE_FRAMES_PER_MS));
    for (long i = 0; i < nFrames; ++i)
        gpCore->RunOneFrame(MOVIE_FAST_FRAME_MS);
    if (gpCoreFrameServices)
    {
        // Fast mode covers just the run-up; the frames from here on are asked for one at a time
        // through RenderMovieFrame.
        gpCoreFrameServices->SetFastMode(false);
        gpCoreFrameServices->ResetMovieFrame();
    }
}

// One render unit per soldier of the first key frame, as its frame and content record him.
void CPublicFunctionality::MakeMovieRenderUnits(const AArray<CTimelineData>& aTimeline)
{
    // Cleared before the empty test, so a timeline without key frames also drops the units of an
    // earlier movie.
    m_aMovieRenderUnits.clear();
    if (aTimeline.GetCount() == 0)
        return;
    const CTimelineData& first = aTimeline[0];
    const CKeyframeRenderUnits& maker = CKeyframeRenderUnits::Get();
    const SUnitContentData none;
    m_aMovieRenderUnits.reserve(static_cast<size_t>(first.GetFrameCount()));
    for (int i = 0; i < first.GetFrameCount(); ++i)
    {
        // A frame may have no content beside it; such a soldier is made from default content, so
        // that unit i still stands for frame i.
        const SUnitContentData* pContent = first.GetUnitContent(i);
        m_aMovieRenderUnits.emplace_back(maker.MakeMovieRenderUnit(pContent ? *pContent : none, *first.GetUnitFrame(i)));
    }
}

// The unit stays owned by the list, and the pointer is good until the list is next rebuilt or
// cleared. An index out of range gives null.
IRenderUnit* CPublicFunctionality::GetMovieRenderUnit(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetMovieRenderUnitCount())
        return nullptr;
    return m_aMovieRenderUnits[static_cast<size_t>(nIndex)].get();
}

// The time is the step by which the battle advances before the picture is taken, not a position in
// the movie. Without a core or frame services the surface pointer is left untouched.
void CPublicFunctionality::RenderMovieFrame(unsigned long nFrameMs, IDirect3DSurface9** ppSurface)
{
    if (!gpCore)
        return;
    gpCore->RunOneFrame(static_cast<int>(nFrameMs));
    if (gpCoreFrameServices)
        gpCoreFrameServices->RenderMovieFrame(ppSurface);
}

void CPublicFunctionality::FinishMovieRendering()
{
    // The frame services finish while the movie's render units still exist; the units are deleted
    // after that.
    if (gpCoreFrameServices)
        gpCoreFrameServices->FinishMovie();
    m_aMovieRenderUnits.clear();
    if (gpGamePresentation)
        gpGamePresentation->SetMovieRendering(false);
    // This flips the bit, so it ends the playback only when StartMovieRendering has set it before;
    // the calls must come in pairs.
    gReplayFlags ^= REPLAY_PLAY_SYSTEM;
}

// Plays a replay at a fixed frame time and returns one key frame for each battle frame from
// nStartMs on. With 25 frames a second, a last item at 10000 ms and a start at 2000 ms, it runs
// 250 frames of 40 ms, skips the first 50 and returns 200.
AArray<CTimelineData> CPublicFunctionality::DoKeyframing(const BYTE* pSave, int nSaveSize, CArchive& ar, int nFps,
                                                       unsigned long nStartMs, PFN_KEYFRAME_PROGRESS pfnProgress)
{
    AArray<CTimelineData> aTimeline;
    if (!gpCore)
        return aTimeline;
    // Without a save the replay runs on the battle the core already holds.
    if (pSave && nSaveSize > 0)
        gpCore->LoadAll(pSave, static_cast<ULONG>(nSaveSize));
    CReplayIO replay;
    ReadReplayArchive(ar, replay);
    gReplayFlags |= REPLAY_PLAY_SYSTEM;
    gpCore->SetReplayItems(replay, AArray<CCameraReplayItem>(), AArray<CUIReplayItem>());
    // Nothing to run for a rate that gives no frame time.
    if (nFps <= 0 || replay.GetCount() == 0)
    {
        // The flag was set above, so this early way out has to take it back as the normal end
        // does.
        gReplayFlags ^= REPLAY_PLAY_SYSTEM;
        return aTimeline;
    }
    const double fLastMs = static_cast<double>(replay.GetAt(replay.GetCount() - 1).dwStartTime);
    const long nFrames = static_cast<long>(std::trunc(nFps * fLastMs * 0.001));
    const long nFirstKept = static_cast<long>(std::trunc(nFps * static_cast<double>(nStartMs) * 0.001));
    // Cut to whole milliseconds: 30 frames a second gives 33 ms, so 300 frames cover 9900 ms of
    // battle.
    const int nFrameMs = static_cast<int>(std::trunc(1000.0 / nFps));
    if (gpGamePresentation)
        gpGamePresentation->SetMovieRendering(true);
    RestartRecordingClocks();
    if (gpCoreFrameServices)
    {
        gpCoreFrameServices->SetFastMode(true);
        gpCoreFrameServices->SetMovieMode(true);
    }
    // Starts at a value no frame yields, so the first frame already reports progress.
    long nLastPercent = -1;
    for (long k = 0; k < nFrames; ++k)
    {
        gpCore->RunOneFrame(nFrameMs);
        // Progress is reported when the whole percent changes, not at each frame. With 250 frames,
        // k = 0, 1 and 2 all give 0, and k = 3 gives 1.2, cut to 1, which makes the next call.
        const long nPercent = static_cast<long>(std::trunc(static_cast<double>(k) / nFrames * 100.0));
        if (nPercent != nLastPercent && pfnProgress)
            pfnProgress();
        nLastPercent = nPercent;
        // Earlier frames must still run, because the battle state at the start depends on them;
        // they are just not recorded. A start at or past the end gives an empty timeline.
        if (k >= nFirstKept)
            RecordTimelineFrame(aTimeline);
    }
    if (gpCoreFrameServices)
    {
        gpCoreFrameServices->SetFastMode(false);
        gpCoreFrameServices->SetMovieMode(false);
    }
    if (gpGamePresentation)
        gpGamePresentation->SetMovieRendering(false);
    gReplayFlags ^= REPLAY_PLAY_SYSTEM;
    return aTimeline;
}

// Controls

bool CPublicFunctionality::SetRenderCorePaused(bool bPaused)
{
    // False means there is no screen core to pause. A network game returns true although nothing
    // was paused, so IsRenderCorePaused is the way to learn the real state.
    if (!gpCoreFrameServices || gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_NONE)
        return false;
    // A network game does not pause.
    if (!(gpGameShell && gpGameShell->IsNetworkGame()))
        gpCoreFrameServices->SetPaused(bPaused);
    return true;
}

bool CPublicFunctionality::IsRenderCorePaused()
{
    return gpCoreFrameServices && gpCoreFrameServices->GetCoreType() != ICoreFrameServices::CORE_TYPE_NONE &&
           gpCoreFrameServices->IsPaused();
}

void CPublicFunctionality::RestartRandomGenerator()
{
    CRandomGenerator::GetInstance().Restart();
}

// Weather and the host's resolution

namespace
{
constexpr int WEATHER_PRESET_COUNT = 13;
constexpr int ENGINE_LIGHT_COUNT = 24;
} // namespace

void CPublicFunctionality::SetWeather(int nPreset)
{
    // Valid presets are 0 to 12; another number is logged and the present weather stays.
    if (nPreset < 0 || nPreset >= WEATHER_PRESET_COUNT)
    {
        CoreLog(LOG_KERNEL, 0, "SetWeather: no weather preset %d", nPreset);
        return;
    }
    if (gpGamePresentation)
        gpGamePresentation->SelectWeatherPreset(nPreset);
}

void CPublicFunctionality::ResetWeather()
{
    // The lights in slots 0 to 23 go first, then the current preset is selected again; in the
    // other order, lights set by the preset would be removed with the rest.
    if (gpEngine)
        for (int i = 0; i < ENGINE_LIGHT_COUNT; ++i)
            gpEngine->RemoveLight(i);
    if (gpGamePresentation)
        gpGamePresentation->SelectWeatherPreset(gpGamePresentation->GetWeatherPreset());
}

void CPublicFunctionality::GetResolutionFromRegistry(C_Engine* pEngine, EResolutionValue& eResolution)
{
    // Besides answering the question, this sets the program-wide engine pointer. CGameShell's
    // constructor and ResetWeather read it, so it should be set before either of them runs.
    gpEngine = pEngine;
    eResolution = CUserOptions::GetInstance()->GetResolution();
}
