#pragma once
// CTimeLog: the game clock of a battle and its numbered game-time counters. Every period in
// the rules is a counter of this clock. Game time is real time scaled by the game speed, the
// fixed frame time while a movie is captured, or exactly the frame times handed to Refresh in
// lock-step play and replays, so every peer and every replay sees the same game time.
//
// Counter numbers: the core's own are 2 to 6, a few owners use other fixed numbers up to 10
// (the sound manager 7); everyone else takes a number from GetNewID (31 upward on a new clock).
// Numbers up to 10 survive RemoveAbove10, which clears what a finished battle left.

#include "system/foundation/stream/AArray.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CLogger;
class CSLBuffer;

// One counter. Its samples are the ticks of the advances it took part in: those taken in so far
// are kept here; while it runs (neither stopped nor a countdown), those of the advances since
// m_nPendingFrom are in its clock's shared list of ticks, so an advance writes no sample per
// counter. CTimeLog::GetSamples gives them all.
// No advance walks the counters either: a moving counter's value (and a running one's ticks) is
// brought up to date from the clock's sums when it is read (the clock gives out no counter that
// is not).
struct STimeCounter
{
    DWORD m_nFirst = 0; // tick of the first advance it took part in, 0 until then
    DWORD m_nLast = 0;  // tick of its last advance or restart
    DWORD m_nValue = 0; // elapsed game ms, or remaining game ms of a countdown
    DWORD m_nStart = 0; // start value of a countdown; not saved
    bool m_bCountdown = false;
    bool m_bStopped = false;
    bool IsSampling() const { return !m_bStopped && !m_bCountdown; }
    // The low half of the clock's number of advances when a running counter's fields were last
    // brought up to date (the clock brings every running counter up to date well before it wraps).
    DWORD m_nSettledAt = 0;
    AArray<DWORD> m_aKept;
    std::uint64_t m_nPendingFrom = 0; // number of the first advance not in m_aKept
    // An advance changes it only while it runs or counts down from above zero.
    bool IsMoving() const { return !m_bStopped && (!m_bCountdown || m_nValue > 0); }
    // Its place in its clock's list of moving counters of its kind; -1 while it stands.
    int m_nMovingSlot = -1;
    // A running counter: the clock's sum of steps then. A countdown: the clock's sum of steps at
    // which it runs out.
    std::uint64_t m_nStepMark = 0;
};

class CTimeLog
{
public:
    // Samples older than this are pruned, at most once per this period.
    static constexpr DWORD SAMPLE_KEEP_MS = 60000;
    // Numbers above this are removed with a battle's objects.
    static constexpr DWORD LAST_KEPT_ID = 10;
    static constexpr DWORD FIRST_FREE_ID = 31;

    explicit CTimeLog(CLogger* pLogger = nullptr);
    ~CTimeLog();

    CTimeLog(const CTimeLog&) = delete;
    CTimeLog& operator=(const CTimeLog&) = delete;

    void SetLogger(CLogger* pLogger) { m_pLogger = pLogger; }

    // Counters
    DWORD GetNewID() const { return m_nHighestID + 1; }
    bool Add(DWORD nID);
    bool AddCountdown(DWORD nID, DWORD nStart);
    bool Reset(DWORD nID);
    bool Reset(DWORD nID, DWORD nStart);
    bool QueryRunTime(DWORD nID, DWORD& nValue);
    bool Exists(DWORD nID) const { return m_counters.count(nID) != 0; }
    void Stop(DWORD nID);
    bool IsStopped(DWORD nID);
    void StartAgain(DWORD nID);
    void Remove(DWORD nID);
    void RemoveAbove10();
    // What a finished battle left: the counters above 10 go and new numbers start at 31 again,
    // so the next battle's counters are numbered as in a fresh game.
    void ClearBattleCounters();
    // The counters numbered from nFirst on go, and numbering goes on from nFirst again.
    void ForgetCountersFrom(DWORD nFirst);
    // Null for a number without a counter.
    [[gnu::always_inline]] const STimeCounter* GetCounter(DWORD nID) const
    {
        STimeCounter* pCounter = Lookup(nID);
        if (pCounter)
            Settle(*pCounter);
        return pCounter;
    }
    // A counter's samples, oldest first; empty for a number without a counter.
    std::vector<DWORD> GetSamples(DWORD nID) const;

    // The clock
    void ResetAll(bool bFrozen);
    void ResetClock(bool bFrozen);
    // The next Update only takes the current tick as its base, so time spent outside the
    // running battle is not counted.
    void SetResync() { m_bResync = true; }
    DWORD GetFrameStep() const { return m_nFrameStep; }
    DWORD GetGameTime() const { return m_nGameTime; }

    // Advancing: by real time, or by a given frame time.
    void Update();
    void Refresh(DWORD nFrameStep);

    void Serialize(CSLBuffer& buffer);
    // The counters as game time sees them, for the battle's state hash: the next number, then
    // each counter's number, value and states, without the real-time ticks.
    void StoreGameTimeCounters(CSLBuffer& buffer) const;

private:
    void Advance(DWORD nTick, DWORD nStep);
    void PruneSamples();
    void PruneCounter(STimeCounter& counter, const std::vector<size_t>& anRecentFrom) const;
    // The counter's pending samples join its kept ones; a counter that stops sampling keeps them.
    void TakeInPending(STimeCounter& counter) const;
    size_t PendingCount(const STimeCounter& counter) const;
    void ForgetUnreadTicks();
    STimeCounter* FindCounter(DWORD nID, const char* pszOperation);
    void StoreCounters(CSLBuffer& buffer);
    using CounterMap = std::map<DWORD, std::unique_ptr<STimeCounter>>;
    CounterMap LoadCounters(CSLBuffer& buffer);
    void Log(int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));

    // The counters an advance changes, in no particular order (each moves on its own): a
    // counter joins when it starts to run or count down and leaves when it stops or goes, or is
    // found run out where it is brought up to date outside a read. The running ones and the
    // countdowns are listed apart: a prune brings the running ones up to date, and while there
    // are any an advance keeps its tick. A counter's kind is set before it first joins.
    void RefileMoving(STimeCounter& counter);
    void LeaveMoving(STimeCounter& counter);
    void RebuildMoving();
    std::vector<STimeCounter*>& MovingListOf(const STimeCounter& counter)
    {
        return counter.m_bCountdown ? m_apCountingDown : m_apRunning;
    }
    // A moving counter's value (and a running one's ticks) as the advances since it was last
    // brought up to date would have left them.
    [[gnu::always_inline]] void Settle(STimeCounter& counter) const
    {
        if (counter.m_nMovingSlot < 0)
            return;
        if (counter.m_bCountdown)
        {
            counter.m_nValue =
                counter.m_nStepMark > m_nStepSum ? static_cast<DWORD>(counter.m_nStepMark - m_nStepSum) : 0;
            return;
        }
        if (counter.m_nSettledAt != static_cast<DWORD>(m_nAdvances))
            SettleRunning(counter);
    }
    [[gnu::noinline]] void SettleRunning(STimeCounter& counter) const;
    void SettleAllRunning() const;
    // After a counter's value is set: from here on its value follows the clock's steps.
    void MarkSettled(STimeCounter& counter) const
    {
        counter.m_nSettledAt = static_cast<DWORD>(m_nAdvances);
        counter.m_nStepMark = counter.m_bCountdown ? m_nStepSum + counter.m_nValue : m_nStepSum;
    }
    DWORD FirstTickFrom(std::uint64_t nAdvance) const;
    // The counters by number, for the numbers below INDEXED_IDS: forms ask for theirs every
    // step. Kept with every counter added or removed; made again after a load or a clear.
    static constexpr DWORD INDEXED_IDS = 65536;
    void IndexByID();
    STimeCounter* Lookup(DWORD nID) const
    {
        if (nID < m_apByID.size())
            return m_apByID[nID];
        const auto it = m_counters.find(nID);
        return it == m_counters.end() ? nullptr : it->second.get();
    }

    CounterMap m_counters;
    std::vector<STimeCounter*> m_apRunning;
    std::vector<STimeCounter*> m_apCountingDown;
    std::vector<STimeCounter*> m_apByID; // null where no counter has the number
    CLogger* m_pLogger; // not owned
    DWORD m_nHighestID = FIRST_FREE_ID - 1;
    DWORD m_nFrameStep = 0;
    DWORD m_nNow;
    DWORD m_nLastTrim;
    bool m_bResync = false;
    // Reset frozen: the clock moves only by given frame times, so its ticks count from 0 and a
    // loaded battle goes on from its saved tick, the same on every run and every peer.
    bool m_bFrozen = false;
    DWORD m_nGameTime = 0;
    // The ticks of the advances from number m_nFirstTick on, as long as a sampling counter
    // still has them pending.
    std::vector<DWORD> m_anTicks;
    std::uint64_t m_nFirstTick = 0;
    std::uint64_t m_nAdvances = 0;
    // The sum of every advance's step.
    std::uint64_t m_nStepSum = 0;
};
