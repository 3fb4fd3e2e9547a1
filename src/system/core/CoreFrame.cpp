// The core frame and the game step: the one place where the battle changes, in a fixed order,
// on periods measured by the game clock's counters, so that every peer and every replay
// computes the same battle.

#include "system/core/Core.h"

#include "physics/PhysicsHandler.h"
#include "system/core/SimulationOrderScope.h"
#include "system/core/CoreShared.h"
#include "system/forces/combat/StoneShotManager.h"

#include "system/ai/battleai/MissionAI.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/core/SimulationOrderScope.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/NeutralPlayer.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/AwakeRenderUnits.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/SpeedMeter.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr unsigned int FIRST_LOUD_FRAME = 20;

// The animation pass over one form's soldiers; whether a render unit it updated has a movement
// pass. The form's kept mask of the awake leaves out the fallen soldiers at rest unread.
bool AnimateFormUnits(const CForm& form, DWORD nStep)
{
    return CAwakeRenderUnits::Animate(form, nStep);
}

void RenderCoreFrame(bool bSkipDraw, int nFrameTime)
{
    if (gpCoreFrameServices)
        gpCoreFrameServices->RenderFrame(bSkipDraw, nFrameTime);
}

void PumpMessages()
{
    if (gpCoreFrameServices)
        gpCoreFrameServices->PumpMessages();
}

void CaptureMovieFrame()
{
    if (gpCoreFrameServices && gpCoreFrameServices->IsRecordingMovie())
        gpCoreFrameServices->CaptureMovieFrame();
}

bool IsHost()
{
    return gpGameShell && gpGameShell->IsHost();
}

void SendFrameTime(unsigned int nFrame, unsigned int nFrameTime)
{
    CNPFrameTime packet;
    packet.SetFrameTime(nFrameTime);
    packet.SetFrame(nFrame);
    packet.Send();
}
} // namespace

bool CCore::RunOneFrame(int nFrameTime)
{
    if (m_bStartBattlePending)
        StartBattleFromDeployment();
    if (gpCoreFrameServices && (CurrentCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE ||
                                CurrentCoreType() == ICoreFrameServices::CORE_TYPE_DEPLOY))
        gpCoreFrameServices->PlaceSoundListener();
    if (m_nFrame == 0 && m_ScriptingModule.HasScripts())
    {
        CoreLog(LOG_KERNEL, 0, "Running scripts in the first frame");
        m_ScriptingModule.RunAllScripts();
    }
    if (!m_bRunSystem)
    {
        if (m_pTimeLog)
            m_pTimeLog->Update();
        RenderCoreFrame(false, -1);
        CaptureMovieFrame();
        PumpMessages();
        return m_nGameState != GS_QUIT;
    }
    if (RunHostHandshake())
        return true;
    if (m_nGameState == GS_PLAYERSONLY)
    {
        RunPlayersOnly();
        return m_nGameState != GS_QUIT;
    }
    if (m_nGameState == GS_RUNNING && IsNetworkGame() && !IsHost())
    {
        if (CurrentCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE)
            return RunClientFrames();
    }
    else if (m_nGameState == GS_RUNNING)
        AdvanceHostClock(nFrameTime);
    return FinishFrame(nFrameTime);
}

void CCore::RunPlayersOnly()
{
    for (CPlayer* pPlayer : m_aPlayers)
        pPlayer->Update();
    RenderCoreFrame(false, -1);
    CaptureMovieFrame();
    PumpMessages();
}

bool CCore::RunClientFrames()
{
    // Only frames whose time the host has sent are stepped; with none queued the client waits.
    if (m_qFrameTimes.GetCount() == 0 || m_nAllowedFrame < m_nFrame)
        return WaitForHost();
    ULONG nFrameTime = 0;
    while (m_qFrameTimes.Pop(nFrameTime))
    {
        m_pTimeLog->Refresh(nFrameTime);
        ProcessFrame();
        RenderCoreFrame(m_qFrameTimes.GetCount() > 0, static_cast<int>(nFrameTime));
        ++m_nFrame;
    }
    PumpMessages();
    return m_nGameState != GS_QUIT;
}

bool CCore::WaitForHost()
{
    CNetBase* pPeer = NetPeer();
    if (!pPeer)
    {
        gpGameShell->OnConnectionLost();
        return false;
    }
    const DWORD nSilence = pPeer->GetMsSinceLastReceive();
    if (nSilence != CNetBase::NOTHING_RECEIVED && nSilence >= gpConstArray->GetUInt(CORE_NET_CONNECTION_TIMEOUT_MSEC))
    {
        pPeer->DropConnection();
        return true;
    }
    return m_nGameState != GS_QUIT;
}

void CCore::AdvanceHostClock(int nFrameTime)
{
    if (nFrameTime == -1)
        m_pTimeLog->Update();
    else
        m_pTimeLog->Refresh(static_cast<DWORD>(nFrameTime));
    if (IsNetworkGame())
        return;
    DWORD nLeft = 0;
    if (m_pTimeLog->Exists(CORE_AUTOSAVE_SLOT) && !m_pTimeLog->IsStopped(CORE_AUTOSAVE_SLOT) &&
        m_pTimeLog->QueryRunTime(CORE_AUTOSAVE_SLOT, nLeft) && nLeft == 0)
    {
        AutoSave();
        m_pTimeLog->Reset(CORE_AUTOSAVE_SLOT, m_nAutoSavePeriod);
    }
}

bool CCore::FinishFrame(int nFrameTime)
{
    ProcessFrame();
    const bool bClockTime = IsNetworkGame() && CurrentCoreType() != ICoreFrameServices::CORE_TYPE_DEPLOY &&
                            m_nGameState != GS_HOST_WAITS_READYTOLOAD && m_nGameState != GS_CLIENT_WAITS_STARTLOAD;
    RenderCoreFrame(false, bClockTime ? static_cast<int>(m_pTimeLog->GetFrameStep()) : nFrameTime);
    CaptureMovieFrame();
    PumpMessages();
    if (m_nExitAt != 0 && m_pTimeLog->GetGameTime() > m_nExitAt)
    {
        if (gpGameShell)
            gpGameShell->SetMode(GSM_EXIT);
        if (!IsHandshakeState(m_nGameState))
            m_nGameState = GS_QUIT;
    }
    if (IsHost() && CurrentCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE)
        SendFrameTime(m_nFrame, m_pTimeLog->GetFrameStep());
    ++m_nFrame;
    return m_nGameState != GS_QUIT;
}

bool CCore::QueueFrameTime(unsigned int nFrameTime, unsigned int nFrame)
{
    // A host frame longer than the silence after which this side gives the host up cannot have
    // been stepped by a host that kept in touch; frames are numbered upward.
    const char* pszRefusal = nullptr;
    if (gpConstArray && nFrameTime > gpConstArray->GetUInt(CORE_NET_CONNECTION_TIMEOUT_MSEC))
        pszRefusal = "a frame time longer than the connection time-out";
    else if (nFrame < m_nAllowedFrame)
        pszRefusal = "a frame number going backwards";
    if (pszRefusal || !m_qFrameTimes.Push(nFrameTime))
    {
        CNetBase* pPeer = NetPeer();
        CoreLog(LOG_NET, 0, "Network frame time %u for frame %u from %s refused (%s); the connection is closed",
                nFrameTime, nFrame, pPeer ? pPeer->GetRemoteAddress().ToString(true) : "no peer",
                pszRefusal ? pszRefusal : "the frame-time queue is full");
        if (pPeer)
            pPeer->DropConnection();
        return false;
    }
    m_nAllowedFrame = nFrame;
    return true;
}

void CCore::ProcessFrame()
{
    const bool bRunning = m_nGameState == GS_RUNNING || m_nGameState == GS_HOST_WAITS_READYTOLOAD ||
                          m_nGameState == GS_CLIENT_WAITS_STARTLOAD;
    SetFrameVolumes();
    if (bRunning)
    {
        StepForms();
        if (gReplayFlags & (REPLAY_PLAY_SYSTEM | REPLAY_PLAY_CAMERA))
            PlayReplay();
        ExecuteCommands();
    }
    if (bRunning || m_nGameState == GS_SCRIPTSONLY)
        RunScriptJob();
    RunAIJob();
    if (m_nGameState == GS_RUNNING)
        RunRunningJobs();
    if (HasCounterReached(CORE_PATHSEARCH_SLOT, gpConstArray->GetUInt(CORE_PATHSEARCH_ISMETLES_MSEC)))
    {
        ProcessPathSearchRequest();
        RestartCounter(CORE_PATHSEARCH_SLOT);
    }
}

void CCore::SetFrameVolumes()
{
    CQBSoundManager* pSound = SoundManager();
    if (!pSound)
        return;
    if (m_nFrame == 0)
    {
        pSound->SetSoundVolume(0);
        pSound->SetTerrainSoundVolume(0);
    }
    else if (m_nFrame == FIRST_LOUD_FRAME)
    {
        const CUserOptions* pOptions = CUserOptions::GetInstance();
        pSound->SetSoundVolume(pOptions->GetSoundVolume());
        pSound->SetTerrainSoundVolume(pOptions->GetTerrainSoundVolume());
    }
}

void CCore::StepForms()
{
    UpdatePlacementGrid();
    // Nothing moves while the fighting forms refresh their distances: one snapshot serves all.
    const CFormDistanceCache::SnapshotPtr pSnapshot = CForm::TakeDistanceSnapshot();
    for (CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
            if (CForm* pForm = pPlayer->GetForm(i); IsFighting(pForm))
                pForm->RefreshDistancesFrom(pSnapshot);
    for (CPlayer* pPlayer : m_aPlayers)
        pPlayer->UpdateFormMorale();
    for (CPlayer* pPlayer : m_aPlayers)
    {
        pPlayer->UpdateMagic();
        pPlayer->Update();
    }
    // Arrows and stones fly inside the step: where they land decides who is hurt.
    const DWORD nStep = m_pTimeLog ? m_pTimeLog->GetFrameStep() : 0;
    StepMissileFlights(nStep);
    StepRenderUnits(nStep);
    // The bodies stand where the render units put their soldiers: the physics frame follows.
    if (gpPhysicsHandler)
        gpPhysicsHandler->Step(static_cast<int>(nStep));
}

void CCore::StepRenderUnits(DWORD nStep)
{
    // The soldiers' animation timelines are simulation: their hit moments deliver the blows,
    // so both passes run once per game frame on game time, whether anything is drawn or not.
    // The movement pass follows every animation pass; it is left out only when no render
    // unit has anything to do in it (headless ones never have).
    // A render unit at rest has nothing to do in either pass and is left out without a call.
    bool bMovementPass = false;
    for (CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
            if (const CForm* pForm = pPlayer->GetForm(i); pForm && AnimateFormUnits(*pForm, nStep))
                bMovementPass = true;
    if (!bMovementPass)
        return;
    for (CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        {
            CForm* pForm = pPlayer->GetForm(i);
            for (int j = 0; pForm && j < pForm->GetUnitCount(); ++j)
                if (IRenderUnit* pRender = pForm->GetUnit(j)->GetRenderUnit(); pRender && !pRender->IsAtRest())
                    pRender->Update(nStep, false);
        }
}

namespace
{
// The placement grid's pass, ended however the walk of the units ends.
class CPlacementPass
{
public:
    explicit CPlacementPass(CPlacementChecker& checker) : m_checker(checker) { m_checker.BeginPass(); }
    CPlacementPass(const CPlacementPass&) = delete;
    CPlacementPass& operator=(const CPlacementPass&) = delete;
    ~CPlacementPass() { m_checker.EndPass(); }

private:
    CPlacementChecker& m_checker;
};

// What the tests of the soldiers read of the grid: the same for every soldier until a call
// changes the grid, so it is read again only after one.
struct SGridState
{
    explicit SGridState(CPlacementChecker& checker, const C_Halo* pNet) { Read(checker, pNet); }
    void Read(CPlacementChecker& checker, const C_Halo* pNet)
    {
        const bool bBuilt = checker.IsBuilt();
        const bool bCellsHold = bBuilt && checker.GetPassNet() && checker.GetPassNet() == pNet;
        nHoldingEntrySerial = bCellsHold ? checker.GetEntrySerial() : NO_NOTE_SERIAL;
        nBuiltAbsentSerial = bBuilt ? checker.GetAbsentSerial() : NO_NOTE_SERIAL;
        nCellSerial = checker.GetCellSerial();
        // Nothing in the pass sets a soldier's form or stands one up: of the epoch's counts,
        // only the absences' serial can move in it, and only by a call to the grid.
        nVisitsEpoch = checker.VisitsEpoch(CUnit::GetFormChangeCount(), CFormLivingUnits::GetRevivalCount(),
                                           nBuiltAbsentSerial);
    }

    // The grid's serials count up from one and a forgotten note holds nought: no note holds this.
    static constexpr std::uint64_t NO_NOTE_SERIAL = ~std::uint64_t{0};

    // The serials of the entries and of the absences, each with its condition in it: a staying
    // soldier's note holds only while the grid is built and the pass is on the net, a fallen
    // one's only while the grid is built.
    std::uint64_t nHoldingEntrySerial = NO_NOTE_SERIAL;
    std::uint64_t nBuiltAbsentSerial = NO_NOTE_SERIAL;
    std::uint64_t nCellSerial = 0;
    // The epoch (VisitsEpoch) the forms' notes of visits hold in.
    std::uint64_t nVisitsEpoch = 0;
};

// A key's form and player, the same for every soldier of a form, as one word laid out as in the
// key: a soldier's note is compared with it in one comparison.
static_assert(offsetof(SUnitFormPlayerIndex, m_nPlayer) ==
              offsetof(SUnitFormPlayerIndex, m_nForm) + sizeof(int));

std::uint64_t FormPlayerWord(const SUnitFormPlayerIndex& key)
{
    std::uint64_t nWord = 0;
    std::memcpy(&nWord, reinterpret_cast<const char*>(&key) + offsetof(SUnitFormPlayerIndex, m_nForm),
                sizeof(nWord));
    return nWord;
}

// A soldier's key as the grid makes it, held as its parts: most soldiers' keys are only compared
// with their notes, and the key itself is made for a call to the grid.
struct SGridKey
{
    bool Is(const SUnitFormPlayerIndex& noted) const
    {
        return noted.m_nUnit == nUnit && FormPlayerWord(noted) == nFormPlayer;
    }
    SUnitFormPlayerIndex Make() const { return SUnitFormPlayerIndex(nUnit, nForm, nPlayer); }

    int nUnit;
    int nForm;
    int nPlayer;
    std::uint64_t nFormPlayer; // FormPlayerWord of the key
};

// Whether the grid would leave a living soldier as he is: his note of his entry holds, his net
// cell is the one his grid index was worked out for under the present serial on the pass's net,
// and his entry already holds that index. Most soldiers stay in their grid cell from step to
// step, and then this is all the pass asks of them. A soldier without a cell has none noted:
// a note is only ever made of a cell, and a note of none holds no serial of the grid. A note
// that holds copies its entry's index, and an entry's index is never negative: a grid index
// that equals it is one.
bool StaysInGridCell(const SGridState& grid, const CUnit& unit, const SGridKey& key)
{
    const CUnit::SPlaceGridNote& note = unit.m_PlaceGridNote;
    return note.nSerial == grid.nHoldingEntrySerial && key.Is(note.key) && note.pIndexedCell == unit.GetCell() &&
           note.nCellSerial == grid.nCellSerial && note.nCellIndex == note.nIndex;
}

// A living soldier whose note of his entry holds, standing in a net cell other than the one his
// grid index was noted for: most such steps stay within the grid cell. His index is worked out
// as the grid's call for him would first do, and whether he stays is asked again. Out of the
// soldiers' loop.
[[gnu::noinline]] bool StaysOnceCellWorkedOut(const CPlacementChecker& checker, const SGridState& grid,
                                              const CUnit& unit, const SGridKey& key)
{
    const CUnit::SPlaceGridNote& note = unit.m_PlaceGridNote;
    if (note.nSerial != grid.nHoldingEntrySerial || !key.Is(note.key) || !unit.GetCell())
        return false;
    checker.GridIndexInPass(&unit);
    return StaysInGridCell(grid, unit, key);
}

// A fallen soldier is asked to leave at every pass: once he has, his note says so, and the
// grid has nothing to do.
bool HasLeftGrid(const SGridState& grid, const CUnit& unit, const SGridKey& key)
{
    const CUnit::SPlaceGridNote& note = unit.m_PlaceGridNote;
    return note.nAbsentSerial == grid.nBuiltAbsentSerial && key.Is(note.absentKey);
}

// The grid's own call for a soldier whose note did not answer, and the grid read again after it.
// Out of the soldiers' loop, so that the key is made only here.
[[gnu::noinline]] void CallGrid(CPlacementChecker& checker, const C_Halo* pCoreNet, SGridState& grid, CUnit& unit,
                                const SGridKey& key, bool bRemove)
{
    if (bRemove)
        checker.RemoveUnitUnder(&unit, key.Make());
    else
        checker.UpdateUnitUnder(&unit, key.Make());
    grid.Read(checker, pCoreNet);
}

// The form's part of its soldiers' keys.
struct SFormKey
{
    int nForm;
    int nPlayer;
    std::uint64_t nFormPlayer; // FormPlayerWord of the key
};

// Whether the grid must be called for a soldier of the form's list: he is null, listed by
// another form, a fallen one whose note does not say he has left, or a living one that
// StaysInGridCell refuses, before and after his grid index is worked out for his net cell.
template <bool GONE>
[[gnu::always_inline]] inline bool NeedsCall(const CPlacementChecker& checker, const SGridState& grid,
                                             const CForm& form, const SFormKey& formKey, const CUnit* pUnit)
{
    if (!pUnit || pUnit->GetForm() != &form)
        return true;
    const SGridKey key{pUnit->GetIndex(), formKey.nForm, formKey.nPlayer, formKey.nFormPlayer};
    if (GONE || !pUnit->IsAlive())
        return !HasLeftGrid(grid, *pUnit, key);
    return !StaysInGridCell(grid, *pUnit, key) && !StaysOnceCellWorkedOut(checker, grid, *pUnit, key);
}

// The grid's call for a soldier of the form's list that NeedsCall picks, as the pass makes it.
template <bool GONE>
void CallFor(CPlacementChecker& checker, const C_Halo* pCoreNet, SGridState& grid, const CForm& form,
             const SFormKey& formKey, CUnit* pUnit)
{
    if (!pUnit || pUnit->GetForm() != &form)
    {
        if (GONE || !pUnit->IsAlive())
            checker.RemoveUnit(pUnit);
        else
            checker.UpdateUnit(pUnit);
        grid.Read(checker, pCoreNet);
        return;
    }
    const SGridKey key{pUnit->GetIndex(), formKey.nForm, formKey.nPlayer, formKey.nFormPlayer};
    CallGrid(checker, pCoreNet, grid, *pUnit, key, GONE || !pUnit->IsAlive());
}

// The first of the form's soldiers from j on that the grid must be called for, or the count:
// the others' notes say the grid would leave them as they are. It calls nothing but the
// working out of a grid index, so that the walk over the staying soldiers keeps the form and the
// grid's state in registers.
template <bool GONE>
[[gnu::always_inline]] inline int NextToCall(const CPlacementChecker& checker, const SGridState& grid,
                                             const CForm& form, const SFormKey& formKey, int j)
{
    const int nCount = form.GetUnitCount();
    if (j >= nCount)
        return nCount;
    // Copies, and the list read in place within its length: the walk reads them from registers.
    const SGridState here = grid;
    const SFormKey formHere = formKey;
    CUnit* const* ppUnits = &form.m_Units[0];
    for (; j < nCount; ++j)
    {
        // The records this pass reads, far enough ahead; the render units are not read here.
        if (j + 6 < nCount)
            if (const CUnit* pFar = ppUnits[j + 6])
                pFar->PrefetchStepFields();
        if (NeedsCall<GONE>(checker, here, form, formHere, ppUnits[j]))
            return j;
    }
    return nCount;
}

// The pass over one form's soldiers from j on. Whether the form is gone is the same for all of
// them, so the walk is made once for each answer and the living soldier's common case tests
// nothing else.
template <bool GONE>
void PassFormUnits(CPlacementChecker& checker, const C_Halo* pCoreNet, SGridState& grid, const CForm& form,
                   const SFormKey& formKey, int nFrom)
{
    for (int j = NextToCall<GONE>(checker, grid, form, formKey, nFrom); j < form.GetUnitCount();
         j = NextToCall<GONE>(checker, grid, form, formKey, j + 1))
        CallFor<GONE>(checker, pCoreNet, grid, form, formKey, form.GetUnit(j));
}

// A soldier of the form's own whose note says he has left the grid, and who is to stay out:
// a fallen one, or any while the form is gone. The grid has nothing to do for him while his
// form's note of visits holds.
template <bool GONE>
bool StaysOut(const SGridState& grid, const CForm& form, const SFormKey& formKey, const CUnit* pUnit)
{
    return pUnit && pUnit->GetForm() == &form && (GONE || !pUnit->IsAlive()) &&
           HasLeftGrid(grid, *pUnit, SGridKey{pUnit->GetIndex(), formKey.nForm, formKey.nPlayer, formKey.nFormPlayer});
}

// What a soldier's kept cell holds after the pass has looked at him: his own cell where the grid
// leaves a living soldier of the form's own as he is, else nothing.
template <bool GONE>
CPlacementChecker::SKeptCell KeptCellOf(const SGridState& grid, const CForm& form, const SFormKey& formKey,
                                        const CUnit* pUnit)
{
    if (GONE || !pUnit || pUnit->GetForm() != &form || !pUnit->IsAlive() ||
        !StaysInGridCell(grid, *pUnit, SGridKey{pUnit->GetIndex(), formKey.nForm, formKey.nPlayer, formKey.nFormPlayer}))
        return {};
    return {pUnit, pUnit->GetCell()};
}

template <bool GONE>
bool VisitsHold(const CPlacementChecker::SFormVisits& visits, const SGridState& grid, const CForm& form,
                const SFormKey& formKey)
{
    return visits.pForm == &form && visits.nEpoch == grid.nVisitsEpoch && visits.nFormPlayer == formKey.nFormPlayer &&
           visits.nListCount == form.GetUnitCount() && visits.bGone == GONE;
}

// How many forms and soldiers the pass's forms have: the room the notes of visits take. Counted
// at the first note made in the pass, which changes no form's list: most passes make none.
class CPassSize
{
public:
    explicit CPassSize(const AArray<CPlayer*>& aPlayers) : m_aPlayers(aPlayers) {}
    std::size_t Forms() { return Count().nForms; }
    std::size_t Units() { return Count().nUnits; }

private:
    struct SCounts
    {
        std::size_t nForms = 0;
        std::size_t nUnits = 0;
    };
    const SCounts& Count()
    {
        if (!m_bCounted)
        {
            for (const CPlayer* pPlayer : m_aPlayers)
                for (int i = 0; i < pPlayer->GetFormCount(); ++i, ++m_counts.nForms)
                    m_counts.nUnits += static_cast<std::size_t>(pPlayer->GetForm(i)->GetUnitCount());
            m_bCounted = true;
        }
        return m_counts;
    }

    const AArray<CPlayer*>& m_aPlayers;
    SCounts m_counts;
    bool m_bCounted = false;
};

// The form's note made again, after a pass over all its soldiers, with each soldier's kept cell
// as the grid stands now.
template <bool GONE>
void NoteVisits(CPlacementChecker& checker, const SGridState& grid, const CForm& form, const SFormKey& formKey,
                CPassSize& size, std::size_t nPlace)
{
    const int nCount = form.GetUnitCount();
    // A place must fit the note's word: a longer list is walked whole at every pass.
    if (nCount > std::numeric_limits<CPlacementChecker::VisitPlace>::max() + 1)
        return;
    checker.KeepFormVisits(size.Forms(), size.Units());
    CPlacementChecker::SFormVisits& visits = checker.FormVisitsAt(nPlace);
    checker.MakeVisitRoom(visits, static_cast<std::uint16_t>(nCount));
    CPlacementChecker::VisitPlace* pnPlaces = checker.VisitPlaces(visits);
    CPlacementChecker::SKeptCell* pKept = checker.KeptCells(visits);
    std::uint16_t nPlaces = 0;
    for (int j = 0; j < nCount; ++j)
        if (const CUnit* pUnit = form.GetUnit(j); !StaysOut<GONE>(grid, form, formKey, pUnit))
        {
            pKept[nPlaces] = KeptCellOf<GONE>(grid, form, formKey, pUnit);
            pnPlaces[nPlaces++] = static_cast<CPlacementChecker::VisitPlace>(j);
        }
    visits.nSettled = checker.GetSettledCount();
    visits.pForm = &form;
    visits.nEpoch = grid.nVisitsEpoch;
    visits.nFormPlayer = formKey.nFormPlayer;
    visits.nPlaces = nPlaces;
    visits.nListCount = static_cast<std::uint16_t>(nCount);
    visits.bGone = GONE;
    visits.bStill = false;
}

// Where a walk over a note's places stands: the next place to look at, and how many of those
// looked at are kept at the note's front.
struct SNotedWalk
{
    std::size_t k;
    std::size_t nKept;
};

// Whether the soldier's note of his cell, made by anyone since his cell was kept, gives his new
// cell the grid cell his entry stands in: while the grid stays settled, the note's index is
// still the entry's, as it was when his cell was kept.
bool NotedInSameGridCell(const SGridState& grid, const CUnit& unit)
{
    const CUnit::SPlaceGridNote& note = unit.m_PlaceGridNote;
    return note.pIndexedCell == unit.GetCell() && note.nCellSerial == grid.nCellSerial &&
           note.nCellIndex == note.nIndex;
}

// Whether the soldier at the note's place k is passed over by his kept cell: a living soldier
// in the cell he was kept in, or in one his note gives the same grid cell, which is kept then.
[[gnu::always_inline]] inline bool IsPassedOver(const SGridState& grid, CUnit* const* ppUnits,
                                                const CPlacementChecker::VisitPlace* pnPlaces,
                                                CPlacementChecker::SKeptCell* pKept, std::size_t k)
{
    const CUnit* pUnit = pKept[k].pUnit;
    if (!pUnit || ppUnits[pnPlaces[k]] != pUnit || !pUnit->IsAlive())
        return false;
    if (pUnit->GetCell() != pKept[k].pCell)
    {
        if (!NotedInSameGridCell(grid, *pUnit))
            return false;
        pKept[k].pCell = pUnit->GetCell();
    }
    return true;
}

// The first of a note's places from k on whose soldier his kept cell does not pass over. It reads
// nothing but the soldiers and the note, so that its walk stays in registers.
[[gnu::always_inline]] inline std::size_t PassKeptRun(const SGridState& grid, CUnit* const* ppUnits,
                                                      const CPlacementChecker::VisitPlace* pnPlaces,
                                                      CPlacementChecker::SKeptCell* pKept, std::size_t k,
                                                      std::size_t nPlaces)
{
    // The records are asked for six places ahead; the last six of the run have none that far.
    // The bound is worked out once, so that the walk counts one place alone.
    const std::size_t nAhead = nPlaces > 6 ? nPlaces - 6 : 0;
    for (; k < nAhead; ++k)
    {
        if (const CUnit* pFar = pKept[k + 6].pUnit)
            pFar->PrefetchStepFields();
        if (!IsPassedOver(grid, ppUnits, pnPlaces, pKept, k))
            return k;
    }
    for (; k < nPlaces; ++k)
        if (!IsPassedOver(grid, ppUnits, pnPlaces, pKept, k))
            return k;
    return nPlaces;
}

// NextToCall over a note's places from walk.k on, while the note holds. The soldiers to stay
// out are dropped from the note as they are met, and the others kept in order with their kept
// cells. While the kept cells hold (bKept), a living soldier in his kept cell is passed over
// with no look at his notes.
template <bool GONE>
[[gnu::always_inline]] inline SNotedWalk NextNotedToCall(const CPlacementChecker& checker,
                                                         const SGridState& grid, const CForm& form,
                                                         const SFormKey& formKey,
                                                         CPlacementChecker::VisitPlace* pnPlaces,
                                                         CPlacementChecker::SKeptCell* pKept, bool bKept,
                                                         std::size_t nPlaces, SNotedWalk walk)
{
    // Copies, so that the stores of places, which may alias anything, leave them in registers.
    const SGridState here = grid;
    const SFormKey key = formKey;
    // Every place is within the list, whose length the note holds.
    CUnit* const* ppUnits = &form.m_Units[0];
    std::size_t nKept = walk.nKept;
    for (std::size_t k = walk.k; k < nPlaces; ++k)
    {
        // Where nothing was dropped before, the run passed over is kept where it is.
        if (!GONE && bKept && nKept == k)
        {
            k = nKept = PassKeptRun(here, ppUnits, pnPlaces, pKept, k, nPlaces);
            if (k == nPlaces)
                break;
        }
        if (k + 6 < nPlaces)
            if (const CUnit* pFar = ppUnits[pnPlaces[k + 6]])
                pFar->PrefetchStepFields();
        const CUnit* pUnit = ppUnits[pnPlaces[k]];
        CPlacementChecker::SKeptCell kept = pKept[k];
        if (GONE || !bKept || kept.pUnit != pUnit || !pUnit || pUnit->GetCell() != kept.pCell || !pUnit->IsAlive())
        {
            if (NeedsCall<GONE>(checker, here, form, key, pUnit))
                return {k, nKept};
            if (GONE || !pUnit->IsAlive())
                continue;
            kept = {pUnit, pUnit->GetCell()};
        }
        pnPlaces[nKept] = pnPlaces[k];
        pKept[nKept++] = kept;
    }
    return {nPlaces, nKept};
}

// Whether the form's note was made still under its present count of cell writes, and its
// soldiers are all alive: the kept walk, which reads of a soldier only his place in the list,
// his cell and his alive flag while his cell is his kept one, would then find each of them in
// his kept cell and change nothing. Every write of the form's list sets its soldiers' forms, so
// while the note holds, its soldiers are the list's at their places and his form's own, whose
// count a write of another cell moves. A move within his cell leaves the count as it was.
bool IsStillSince(const CPlacementChecker::SFormVisits& visits, const CForm& form,
                  const CPlacementChecker::SKeptCell* pKept, std::size_t nPlaces)
{
    if (!visits.bStill || visits.nStillCellWrites != form.GetCellWriteCount())
        return false;
    // Two flags a round, tested together with one branch: a still form's soldiers are nearly
    // always all alive.
    std::size_t k = 0;
    for (; k + 2 <= nPlaces; k += 2)
    {
        const unsigned nFirst = pKept[k].pUnit->IsAlive();
        const unsigned nSecond = pKept[k + 1].pUnit->IsAlive();
        if ((nFirst & nSecond) == 0)
            return false;
    }
    return k == nPlaces || pKept[k].pUnit->IsAlive();
}

// The form's count of cell writes a walk began under, where each soldier it kept ended with his
// own cell kept: he was found in his kept cell, or the grid was called for him and left him
// staying in his grid cell.
template <bool GONE> void NoteStill(CPlacementChecker::SFormVisits& visits, std::uint64_t nCellWrites, bool bAllKept)
{
    visits.bStill = !GONE && bAllKept;
    visits.nStillCellWrites = nCellWrites;
}

// The pass over the soldiers a form's note holds, in the list's order; those left out would
// have needed nothing. The place in the list to go on from when a call to the grid broke what
// the note holds under, or -1.
template <bool GONE>
int PassNotedUnits(CPlacementChecker& checker, const C_Halo* pCoreNet, SGridState& grid, const CForm& form,
                   const SFormKey& formKey, CPlacementChecker::SFormVisits& visits)
{
    const std::size_t nPlaces = visits.nPlaces;
    if (nPlaces == 0)
        return -1;
    CPlacementChecker::VisitPlace* pnPlaces = checker.VisitPlaces(visits);
    CPlacementChecker::SKeptCell* pKept = checker.KeptCells(visits);
    // The kept cells hold while the grid is settled as when they were noted and the pass is on
    // the net they were noted over; a call that unsettles the grid ends them for this note.
    const std::uint64_t nSettled = checker.GetSettledCount();
    bool bKept = visits.nSettled == nSettled && grid.nHoldingEntrySerial != SGridState::NO_NOTE_SERIAL;
    if (!GONE && bKept && IsStillSince(visits, form, pKept, nPlaces))
        return -1;
    const std::uint64_t nCellWrites = form.GetCellWriteCount();
    SNotedWalk walk =
        NextNotedToCall<GONE>(checker, grid, form, formKey, pnPlaces, pKept, bKept, nPlaces, {0, 0});
    // Whether every soldier the grid was called for was kept in his cell after it: the others
    // the walk keeps are kept in theirs.
    bool bAllKept = true;
    while (walk.k < nPlaces)
    {
        const int j = pnPlaces[walk.k];
        CUnit* pUnit = form.GetUnit(j);
        CallFor<GONE>(checker, pCoreNet, grid, form, formKey, pUnit);
        if (!VisitsHold<GONE>(visits, grid, form, formKey))
            return j + 1;
        bKept = bKept && checker.GetSettledCount() == nSettled;
        if (!StaysOut<GONE>(grid, form, formKey, pUnit))
        {
            pKept[walk.nKept] = KeptCellOf<GONE>(grid, form, formKey, pUnit);
            bAllKept = bAllKept && pKept[walk.nKept].pUnit;
            pnPlaces[walk.nKept++] = static_cast<CPlacementChecker::VisitPlace>(j);
        }
        walk = NextNotedToCall<GONE>(checker, grid, form, formKey, pnPlaces, pKept, bKept, nPlaces,
                                     {walk.k + 1, walk.nKept});
    }
    NoteStill<GONE>(visits, nCellWrites, bAllKept);
    visits.nPlaces = static_cast<std::uint16_t>(walk.nKept);
    visits.nSettled = checker.GetSettledCount() == nSettled ? nSettled : 0;
    return -1;
}

// The pass over a form: by its note while that holds, over the whole list otherwise, and then
// the note is made again.
template <bool GONE>
void PassForm(CPlacementChecker& checker, const C_Halo* pCoreNet, SGridState& grid, const CForm& form,
              const SFormKey& formKey, CPassSize& size, std::size_t nPlace)
{
    int nFrom = 0;
    if (CPlacementChecker::SFormVisits* pVisits = checker.FindFormVisits(nPlace))
    {
        if (VisitsHold<GONE>(*pVisits, grid, form, formKey))
        {
            nFrom = PassNotedUnits<GONE>(checker, pCoreNet, grid, form, formKey, *pVisits);
            if (nFrom < 0)
                return;
        }
        // A note that did not hold is let go, whether or not another is made.
        pVisits->pForm = nullptr;
    }
    PassFormUnits<GONE>(checker, pCoreNet, grid, form, formKey, nFrom);
    NoteVisits<GONE>(checker, grid, form, formKey, size, nPlace);
}
} // namespace

void CCore::UpdatePlacementGrid()
{
    const CPlacementPass pass(m_PlacementChecker);
    // The net the grid places by, as it finds it.
    const C_Halo* pCoreNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    SGridState grid(m_PlacementChecker, pCoreNet);
    CPassSize size(m_aPlayers);
    // The form's place in the pass, which its note of visits is kept by.
    std::size_t nPlace = 0;
    for (CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i, ++nPlace)
        {
            CForm* pForm = pPlayer->GetForm(i);
            const bool bGone = pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED;
            // The form's part of its soldiers' keys, as the grid makes them.
            const CPlayer* pKeyPlayer = pForm->GetPlayer();
            const int nKeyForm = pForm->GetIndex();
            const int nKeyPlayer = pKeyPlayer ? pKeyPlayer->GetIndex() : -1;
            const SFormKey formKey{nKeyForm, nKeyPlayer, FormPlayerWord(SUnitFormPlayerIndex(0, nKeyForm, nKeyPlayer))};
            if (bGone)
                PassForm<true>(m_PlacementChecker, pCoreNet, grid, *pForm, formKey, size, nPlace);
            else
                PassForm<false>(m_PlacementChecker, pCoreNet, grid, *pForm, formKey, size, nPlace);
        }
}

void CCore::RunScriptJob()
{
    DWORD nElapsed = 0;
    if (!m_pTimeLog || !m_pTimeLog->QueryRunTime(CORE_SCRIPTINGMODULE_SLOT, nElapsed))
    {
        CoreLog(LOG_KERNEL, 0, "Cannot query CORE_SCRIPTINGMODULE_SLOT!");
        return;
    }
    if (nElapsed < gpConstArray->GetUInt(CORE_SCRIPTINGMODULE_ISMETLES_MSEC))
        return;
    if (gpConstArray->GetFloat(CORE_SCRIPTINGMODULE_FPS_ALSO_HATAR) < m_flFrameRate)
        m_ScriptingModule.RunAllScripts();
    else
        m_ScriptingModule.RunScripts(gpConstArray->GetInt(CORE_SCRIPTINGMODULE_FPS_ALSO_HATAR_ALATT_FUTTATANDO_SCRIPTEK));
    RestartCounter(CORE_SCRIPTINGMODULE_SLOT);
}

void CCore::RunAIJob()
{
    // The peers of a network game step different numbers of frames while they wait for each
    // other, and the AI counts its steps: it starts thinking with the battle on both sides.
    if (!m_bAIEnabled || CurrentCoreType() != ICoreFrameServices::CORE_TYPE_BATTLE || IsHandshakeState(m_nGameState))
        return;
    // Every peer runs the same AI in the same step: its orders are made on both sides, so they
    // are queued without being sent.
    const CSimulationOrderScope scope;
    const SSpeedMeterTimer timer(SPEEDMETER_AI);
    for (CPlayer* pPlayer : m_aPlayers)
        if (CMissionAI* pAI = pPlayer->GetAI())
            pAI->Do();
}

void CCore::RunRunningJobs()
{
    if (m_pNeutralPlayer && HasCounterReached(CORE_NEUTRALPLAYER_SLOT, gpConstArray->GetUInt(CORE_NEUTRALPLAYER_ISMETLES_MSEC)))
    {
        m_pNeutralPlayer->Update();
        RestartCounter(CORE_NEUTRALPLAYER_SLOT);
    }
    RunMoraleJob();
    if (CurrentCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE &&
        HasCounterReached(CORE_VICTORYPOINTS_SLOT, gpConstArray->GetUInt(CORE_VICTORYPOINTS_FRISSITESE_MSEC)))
    {
        for (CVictoryLocationBase* pLocation : m_aVictoryLocations)
            pLocation->Refresh();
        UpdateVictoryPoints();
        RestartCounter(CORE_VICTORYPOINTS_SLOT);
    }
    // The victory may have ended the running state.
    if (m_nGameState == GS_RUNNING)
        UpdateMagic();
}

void CCore::RunMoraleJob()
{
    const unsigned int nPlayers = static_cast<unsigned int>(m_aPlayers.GetCount());
    if (nPlayers == 0 || !m_pTimeLog || !m_pTimeLog->Exists(CORE_MORALE_SLOT))
        return;
    const unsigned int nPeriod = gpConstArray->GetUInt(CORE_OSSZES_JATEKOS_HARCIMORAL_FRISSITESE_MSEC) / nPlayers;
    if (!HasCounterReached(CORE_MORALE_SLOT, nPeriod))
        return;
    if (CPlayer* pPlayer = m_aPlayers.GetAtOrNull(m_nMoraleTurn))
        pPlayer->ApplyCombatMorale();
    m_nMoraleTurn = static_cast<int>((static_cast<unsigned int>(m_nMoraleTurn) + 1) % nPlayers);
    RestartCounter(CORE_MORALE_SLOT);
}

bool CCore::HasCounterReached(unsigned int nSlot, unsigned int nPeriod) const
{
    DWORD nElapsed = 0;
    return m_pTimeLog && m_pTimeLog->QueryRunTime(nSlot, nElapsed) && nElapsed >= nPeriod;
}

void CCore::RestartCounter(unsigned int nSlot)
{
    m_pTimeLog->Reset(nSlot);
}

// Route-search requests

int CCore::FindPathSReq(bool bIsForm, int nPlayer, int nIndex) const
{
    for (int i = 0; i < m_aPathSearchRequests.GetCount(); ++i)
    {
        const SPathSearchReqData& request = m_aPathSearchRequests[i];
        if (request.bIsForm == bIsForm && request.nPlayer == nPlayer && request.nIndex == nIndex)
            return i;
    }
    return -1;
}

void CCore::AddRequest(const SPathSearchReqData& request)
{
    const int nFound = FindPathSReq(request.bIsForm, request.nPlayer, request.nIndex);
    if (request.bIsForm && request.nPlayer == 0)
        CoreLog(LOG_KERNEL, 0, nFound >= 0 ? "AddPathSReq(change)Form: %d, goto: X: %f; Y: %f"
                                           : "AddPathSReq(add)Form: %d, goto: X: %f; Y: %f",
                request.nIndex, static_cast<double>(request.vDestination.x),
                static_cast<double>(request.vDestination.y));
    if (nFound >= 0)
        m_aPathSearchRequests[nFound] = request;
    else
        m_aPathSearchRequests.Add(request);
}

void CCore::AddPathSReq(CForm* pForm, const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1,
                        int nParam2)
{
    if (!pForm || !pForm->GetPlayer())
        return;
    SPathSearchReqData request;
    request.nPlayer = pForm->GetPlayer()->GetIndex();
    request.bIsForm = true;
    request.nIndex = pForm->GetIndex();
    request.vDestination = vDestination;
    request.vSecondPoint = vSecondPoint;
    request.nParam1 = nParam1;
    request.nParam2 = nParam2;
    AddRequest(request);
}

void CCore::AddArmyPathSReq(CArmy* pArmy, const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1,
                            int nParam2)
{
    if (!pArmy || !pArmy->GetPlayer())
        return;
    SPathSearchReqData request;
    request.nPlayer = pArmy->GetPlayer()->GetIndex();
    request.bIsForm = false;
    request.nIndex = pArmy->GetIndex();
    request.vDestination = vDestination;
    request.vSecondPoint = vSecondPoint;
    request.nParam1 = nParam1;
    request.nParam2 = nParam2;
    AddRequest(request);
}

void CCore::RemoveFormPathSReq(CForm* pForm)
{
    if (!pForm || !pForm->GetPlayer())
        return;
    const int nPlayer = pForm->GetPlayer()->GetIndex();
    for (int i = m_aPathSearchRequests.GetCount() - 1; i >= 0; --i)
    {
        const SPathSearchReqData& request = m_aPathSearchRequests[i];
        if (request.bIsForm && request.nPlayer == nPlayer && request.nIndex == pForm->GetIndex())
            m_aPathSearchRequests.RemoveAt(i);
    }
}

void CCore::RemoveArmyPathSReq(CArmy* pArmy)
{
    if (!pArmy || !pArmy->GetPlayer())
        return;
    const int nPlayer = pArmy->GetPlayer()->GetIndex();
    for (int i = m_aPathSearchRequests.GetCount() - 1; i >= 0; --i)
    {
        const SPathSearchReqData& request = m_aPathSearchRequests[i];
        if (!request.bIsForm && request.nPlayer == nPlayer && request.nIndex == pArmy->GetIndex())
            m_aPathSearchRequests.RemoveAt(i);
    }
}

bool CCore::HasPathSReq(CForm* pForm) const
{
    return pForm && pForm->GetPlayer() && FindPathSReq(true, pForm->GetPlayer()->GetIndex(), pForm->GetIndex()) >= 0;
}

void CCore::ProcessPathSearchRequest()
{
    if (m_aPathSearchRequests.GetCount() == 0)
        return;
    const SPathSearchReqData request = m_aPathSearchRequests[0];
    m_aPathSearchRequests.RemoveAt(0);
    CPlayer* pPlayer = m_aPlayers.GetAtOrNull(request.nPlayer);
    if (!pPlayer)
        return;
    if (request.bIsForm)
    {
        if (request.nIndex < 0 || request.nIndex >= pPlayer->GetFormCount())
            return;
        CForm* pForm = pPlayer->GetForm(request.nIndex);
        if (pForm && !pForm->IsDead())
            pForm->UtKereses(request.vDestination, request.vSecondPoint, request.nParam1, request.nParam2);
        return;
    }
    if (CArmy* pArmy = pPlayer->GetArmy(request.nIndex))
        pArmy->UtKereses(request.vDestination, request.vSecondPoint, request.nParam1, request.nParam2);
}

void CCore::SerializePathSearchRequests(CSLBuffer& buffer)
{
    // Each request as the 44 bytes of its fixed little-endian layout, padding zero.
    constexpr UINT BLOCK_SIZE = sizeof(SPathSearchReqData);
    if (buffer.IsStoring())
    {
        buffer.PutUInt(static_cast<UINT>(m_aPathSearchRequests.GetCount()));
        for (const SPathSearchReqData& request : m_aPathSearchRequests)
        {
            unsigned char abBlock[BLOCK_SIZE] = {};
            std::memcpy(abBlock + 0, &request.nPlayer, 4);
            abBlock[4] = request.bIsForm ? 1 : 0;
            std::memcpy(abBlock + 8, &request.nIndex, 4);
            std::memcpy(abBlock + 12, &request.vDestination, 12);
            std::memcpy(abBlock + 24, &request.vSecondPoint, 12);
            std::memcpy(abBlock + 36, &request.nParam1, 4);
            std::memcpy(abBlock + 40, &request.nParam2, 4);
            buffer.PutBlock(abBlock, BLOCK_SIZE);
        }
        return;
    }
    UINT nCount = 0;
    if (!buffer.GetUInt(nCount))
        throw CString("Core::SerializePathSearchRequests");
    AArray<SPathSearchReqData> aLoaded;
    for (UINT i = 0; i < nCount; ++i)
    {
        unsigned char abBlock[BLOCK_SIZE];
        if (!buffer.GetBlock(abBlock, BLOCK_SIZE))
            throw CString("Core::SerializePathSearchRequests");
        SPathSearchReqData request;
        std::memcpy(&request.nPlayer, abBlock + 0, 4);
        request.bIsForm = abBlock[4] != 0;
        std::memcpy(&request.nIndex, abBlock + 8, 4);
        std::memcpy(&request.vDestination, abBlock + 12, 12);
        std::memcpy(&request.vSecondPoint, abBlock + 24, 12);
        std::memcpy(&request.nParam1, abBlock + 36, 4);
        std::memcpy(&request.nParam2, abBlock + 40, 4);
        aLoaded.Add(request);
    }
    m_aPathSearchRequests = aLoaded;
}
