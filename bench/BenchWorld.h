#pragma once
// What every battle of the benchmarks sets up alike (CBenchWorld), the count of the soldiers
// standing in a battle, and the thread's processor time and the battle's peak heap. Free of the
// test framework.

#include "platform/win32/Time.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/RuleTables.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <memory>

inline constexpr int BENCH_FRAME_MS = 20;

// Soldiers still living in every form of every player.
inline int CountStanding(CCore& core)
{
    int nStanding = 0;
    for (int p = 0; p < core.GetPlayerCount(); ++p)
        for (int j = 0; j < core.GetPlayer(p)->GetFormCount(); ++j)
            nStanding += core.GetPlayer(p)->GetForm(j)->GetLivingUnitCount();
    return nStanding;
}

// What every battle of these benchmarks sets up alike: the game clock stepped by hand, the
// constants and rule tables, the game shell and the core, with the process-wide pointers to
// them set for the battle's life and cleared after it.
class CBenchWorld
{
public:
    explicit CBenchWorld(ICoreFrameServices& screen)
    {
        gpConstArray = &m_constants;
        BuildRuleTables();
        CRandomGenerator::GetInstance().Restart();
        gpGameShell = &m_shell;
        m_shell.SetFrameTime(BENCH_FRAME_MS);
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        gpCoreFrameServices = &screen;
    }

    ~CBenchWorld()
    {
        m_pCore.reset();
        gpCore = nullptr;
        gpCoreFrameServices = nullptr;
        gpGameShell = nullptr;
        gpConstArray = nullptr;
    }

    CBenchWorld(const CBenchWorld&) = delete;
    CBenchWorld& operator=(const CBenchWorld&) = delete;

    CCore& Core() const { return *m_pCore; }
    bool Step()
    {
        m_clock.AdvanceMilliseconds(BENCH_FRAME_MS);
        return m_pCore->RunOneFrame(BENCH_FRAME_MS);
    }
    unsigned GameTimeMs() const { return m_pCore->GetTimeLog()->GetGameTime(); }

private:
    CManualClock m_clock;
    CSystemClockScope m_clockScope{m_clock};
    CConstArray m_constants;
    CGameShell m_shell;
    std::unique_ptr<CCore> m_pCore;
};

// The processor time of the calling thread so far.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The heap in use, in kB.
inline double HeapKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// The battle's peak heap above what was in use before it was set up. The process's resident
// high-water mark would not do: what ran before (another benchmark, an earlier battle) leaves
// freed memory in the process that the battle then reuses unseen.
class CPeakMemory
{
public:
    CPeakMemory() : m_flStart(HeapKilobytes()), m_flPeak(m_flStart) {}
    void Sample() { m_flPeak = std::max(m_flPeak, HeapKilobytes()); }
    double Kilobytes() const { return m_flPeak - m_flStart; }

private:
    double m_flStart;
    double m_flPeak;
};
