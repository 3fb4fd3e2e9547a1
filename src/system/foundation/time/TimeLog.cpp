#include "system/foundation/time/TimeLog.h"

#include "platform/win32/Time.h"
#include "system/foundation/CoreServices.h"
#include "system/foundation/Logger.h"
#include "system/foundation/SceneServices.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <iterator>
#include <limits>

namespace
{
// Game milliseconds for real milliseconds at the game speed, truncated; a speed that would
// give a negative or unrepresentable step is held to the range instead of converting out of
// range.
DWORD ScaleElapsed(float fMultiplier, DWORD nElapsed)
{
    const float fStep = fMultiplier * static_cast<float>(nElapsed);
    if (!(fStep > 0.0f))
        return 0;
    if (fStep >= 4294967296.0f)
        return std::numeric_limits<DWORD>::max();
    return static_cast<DWORD>(fStep);
}

long AsLong(DWORD n)
{
    return static_cast<long>(n);
}

constexpr DWORD SETTLE_ALL_MASK = 0x7FFFFFFF;
} // namespace

CTimeLog::CTimeLog(CLogger* pLogger) : m_pLogger(pLogger), m_nNow(timeGetTime()), m_nLastTrim(m_nNow)
{
    Log(3, "Constructed.");
}

CTimeLog::~CTimeLog()
{
    m_counters.clear();
    m_apRunning.clear();
    m_apCountingDown.clear();
    m_apByID.clear();
    Log(3, "Destructed.");
}

void CTimeLog::Log(int nLevel, const char* pszFormat, ...)
{
    if (!m_pLogger)
        return;
    va_list args;
    va_start(args, pszFormat);
    m_pLogger->LogV(LOG_TIMELOG, nLevel, pszFormat, args);
    va_end(args);
}

STimeCounter* CTimeLog::FindCounter(DWORD nID, const char* pszOperation)
{
    if (STimeCounter* pCounter = Lookup(nID))
        return pCounter;
    Log(0, "[%s] Array doesn't contains this ID: %ld", pszOperation, AsLong(nID));
    return nullptr;
}

bool CTimeLog::Add(DWORD nID)
{
    if (Exists(nID))
    {
        Log(0, "[Add] Array already contains this ID: %ld", AsLong(nID));
        return false;
    }
    STimeCounter* pCounter = (m_counters[nID] = std::make_unique<STimeCounter>()).get();
    pCounter->m_nPendingFrom = m_nAdvances;
    MarkSettled(*pCounter);
    RefileMoving(*pCounter);
    if (nID < INDEXED_IDS)
    {
        if (nID >= m_apByID.size())
            m_apByID.resize(static_cast<size_t>(nID) + 1, nullptr);
        m_apByID[nID] = pCounter;
    }
    Log(1, "New counter added: %ld", AsLong(nID));
    if (nID > m_nHighestID)
        m_nHighestID = nID;
    return true;
}

bool CTimeLog::AddCountdown(DWORD nID, DWORD nStart)
{
    if (!Add(nID))
        return false;
    STimeCounter& counter = *m_counters[nID];
    // It joins the countdowns' list, not the running ones' it joined as a new counter.
    LeaveMoving(counter);
    counter.m_bCountdown = true;
    counter.m_nValue = nStart;
    counter.m_nStart = nStart;
    MarkSettled(counter);
    RefileMoving(counter);
    return true;
}

bool CTimeLog::Reset(DWORD nID)
{
    return Reset(nID, 0);
}

bool CTimeLog::Reset(DWORD nID, DWORD nStart)
{
    STimeCounter* pCounter = FindCounter(nID, "Reset");
    if (!pCounter)
        return false;
    pCounter->m_aKept.RemoveAll();
    pCounter->m_nPendingFrom = m_nAdvances;
    pCounter->m_nFirst = 0;
    pCounter->m_nLast = 0;
    pCounter->m_nValue = pCounter->m_bCountdown ? nStart : 0;
    pCounter->m_nStart = pCounter->m_nValue;
    pCounter->m_bStopped = false;
    MarkSettled(*pCounter);
    RefileMoving(*pCounter);
    if (m_pLogger)
        Log(2, "Counter has reset. ID: %ld", AsLong(nID));
    return true;
}

bool CTimeLog::QueryRunTime(DWORD nID, DWORD& nValue)
{
    // Forms reset and query their counters every step: without a logger no call is made.
    if (m_pLogger)
        Log(2, "RunTime queried. ID: %ld", AsLong(nID));
    STimeCounter* pCounter = FindCounter(nID, "QueryRunTime");
    if (!pCounter)
        return false;
    Settle(*pCounter);
    nValue = pCounter->m_nValue;
    if (m_pLogger)
        Log(2, "RunTime queried. ID: %ld, RunTime: %ld", AsLong(nID), AsLong(nValue));
    return true;
}

void CTimeLog::Stop(DWORD nID)
{
    STimeCounter* pCounter = FindCounter(nID, "Stop");
    if (!pCounter)
        return;
    Settle(*pCounter);
    TakeInPending(*pCounter);
    pCounter->m_bStopped = true;
    RefileMoving(*pCounter);
}

bool CTimeLog::IsStopped(DWORD nID)
{
    const STimeCounter* pCounter = FindCounter(nID, "IsStopped");
    return !pCounter || pCounter->m_bStopped;
}

void CTimeLog::StartAgain(DWORD nID)
{
    STimeCounter* pCounter = FindCounter(nID, "StartAgain");
    if (!pCounter || !pCounter->m_bStopped)
        return;
    pCounter->m_bStopped = false;
    pCounter->m_nPendingFrom = m_nAdvances;
    pCounter->m_nLast = m_nNow;
    MarkSettled(*pCounter);
    RefileMoving(*pCounter);
}

void CTimeLog::Remove(DWORD nID)
{
    STimeCounter* pCounter = FindCounter(nID, "Remove");
    if (!pCounter)
        return;
    LeaveMoving(*pCounter);
    m_counters.erase(nID);
    if (nID < m_apByID.size())
        m_apByID[nID] = nullptr;
    Log(1, "Counter removed. ID: %ld", AsLong(nID));
}

void CTimeLog::RemoveAbove10()
{
    m_counters.erase(m_counters.upper_bound(LAST_KEPT_ID), m_counters.end());
    RebuildMoving();
    IndexByID();
}

void CTimeLog::ClearBattleCounters()
{
    RemoveAbove10();
    m_nHighestID = FIRST_FREE_ID - 1;
}

void CTimeLog::ForgetCountersFrom(DWORD nFirst)
{
    if (nFirst > m_nHighestID)
        return;
    m_counters.erase(m_counters.lower_bound(nFirst), m_counters.end());
    m_nHighestID = nFirst - 1;
    RebuildMoving();
    IndexByID();
}

void CTimeLog::IndexByID()
{
    m_apByID.clear();
    const auto itEnd = m_counters.lower_bound(INDEXED_IDS);
    if (itEnd == m_counters.begin())
        return;
    m_apByID.assign(static_cast<size_t>(std::prev(itEnd)->first) + 1, nullptr);
    for (auto it = m_counters.begin(); it != itEnd; ++it)
        m_apByID[it->first] = it->second.get();
}

void CTimeLog::RefileMoving(STimeCounter& counter)
{
    if (!counter.IsMoving())
    {
        LeaveMoving(counter);
        return;
    }
    if (counter.m_nMovingSlot >= 0)
        return;
    std::vector<STimeCounter*>& apMoving = MovingListOf(counter);
    counter.m_nMovingSlot = static_cast<int>(apMoving.size());
    apMoving.push_back(&counter);
}

// The last of the list takes the leaver's place.
void CTimeLog::LeaveMoving(STimeCounter& counter)
{
    const int nSlot = counter.m_nMovingSlot;
    if (nSlot < 0)
        return;
    std::vector<STimeCounter*>& apMoving = MovingListOf(counter);
    STimeCounter* pLast = apMoving.back();
    apMoving[static_cast<size_t>(nSlot)] = pLast;
    pLast->m_nMovingSlot = nSlot;
    apMoving.pop_back();
    counter.m_nMovingSlot = -1;
}

void CTimeLog::RebuildMoving()
{
    m_apRunning.clear();
    m_apCountingDown.clear();
    for (auto& [nID, pCounter] : m_counters)
    {
        Settle(*pCounter);
        pCounter->m_nMovingSlot = -1;
        RefileMoving(*pCounter);
    }
}

void CTimeLog::ResetAll(bool bFrozen)
{
    ResetClock(bFrozen);
    for (auto& [nID, pCounter] : m_counters)
    {
        pCounter->m_aKept.RemoveAll();
        pCounter->m_nPendingFrom = m_nAdvances;
        pCounter->m_nFirst = m_nNow;
        pCounter->m_nLast = m_nNow;
        pCounter->m_nValue = pCounter->m_bCountdown ? pCounter->m_nStart : 0;
        MarkSettled(*pCounter);
    }
    RebuildMoving();
}

void CTimeLog::ResetClock(bool bFrozen)
{
    m_nGameTime = 0;
    m_nFrameStep = 0;
    m_nNow = bFrozen ? 0 : timeGetTime();
    m_nLastTrim = m_nNow;
    m_bFrozen = bFrozen;
}

void CTimeLog::Update()
{
    DWORD nTick = timeGetTime();
    if (m_bResync)
    {
        m_nNow = nTick;
        m_nFrameStep = 0;
        m_bResync = false;
        return;
    }
    DWORD nElapsed = nTick - m_nNow;
    if (gpSceneServices && gpSceneServices->IsRecordingMovie())
    {
        nElapsed = gpSceneServices->GetMovieFrameTime();
        nTick = m_nNow + nElapsed;
    }
    const ICoreServices* pCore = GetCoreServices();
    const float fMultiplier = pCore ? pCore->GetTimeMultiplier() : 1.0f;
    Advance(nTick, ScaleElapsed(fMultiplier, nElapsed));
}

void CTimeLog::Refresh(DWORD nFrameStep)
{
    const ICoreServices* pCore = GetCoreServices();
    if (pCore && pCore->GetLogger())
        pCore->GetLogger()->Log(LOG_KERNEL, 0, "CTimeLog::Refresh SysFrame: %d, dwFrameTime: %d",
                                static_cast<int>(pCore->GetFrameCounter()), static_cast<int>(nFrameStep));
    Advance(m_nNow + nFrameStep, nFrameStep);
}

void CTimeLog::Advance(DWORD nTick, DWORD nStep)
{
    m_nFrameStep = nStep;
    m_nGameTime += nStep;
    m_nNow = nTick;
    if (nTick - m_nLastTrim > SAMPLE_KEEP_MS)
    {
        PruneSamples();
        m_nLastTrim = nTick;
    }
    m_nStepSum += nStep;
    ++m_nAdvances;
    if (!m_apRunning.empty())
        m_anTicks.push_back(nTick);
    else
    {
        // No counter samples, so none has a tick pending.
        m_anTicks.clear();
        m_nFirstTick = m_nAdvances;
    }
    // A counter's note of when it was brought up to date keeps the low half of the number of
    // advances: every running one is brought up to date at half its range.
    if ((static_cast<DWORD>(m_nAdvances) & SETTLE_ALL_MASK) == 0)
        SettleAllRunning();
}

// Every advance since the counter was last brought up to date moved it by its step, wrapping; its
// first tick is the first of theirs that is not 0, as an advance sets it only while it reads 0.
void CTimeLog::SettleRunning(STimeCounter& counter) const
{
    counter.m_nValue += static_cast<DWORD>(m_nStepSum - counter.m_nStepMark);
    if (counter.m_nFirst == 0)
        counter.m_nFirst = FirstTickFrom(m_nAdvances - (static_cast<DWORD>(m_nAdvances) - counter.m_nSettledAt));
    counter.m_nLast = m_anTicks.back();
    MarkSettled(counter);
}

void CTimeLog::SettleAllRunning() const
{
    for (STimeCounter* pCounter : m_apRunning)
        Settle(*pCounter);
}

// A running counter has the ticks of every advance since it was brought up to date pending, so
// they are still in the shared list.
DWORD CTimeLog::FirstTickFrom(std::uint64_t nAdvance) const
{
    for (size_t i = static_cast<size_t>(nAdvance - m_nFirstTick); i < m_anTicks.size(); ++i)
        if (m_anTicks[i] != 0)
            return m_anTicks[i];
    return 0;
}

void CTimeLog::PruneSamples()
{
    // A prune moves where the pending samples begin.
    SettleAllRunning();
    // For every shared tick, the first tick from it on that is not old: how far a counter's
    // pending samples from there are old.
    std::vector<size_t> anRecentFrom(m_anTicks.size() + 1, m_anTicks.size());
    for (size_t i = m_anTicks.size(); i-- > 0;)
        anRecentFrom[i] = m_nNow - m_anTicks[i] > SAMPLE_KEEP_MS ? anRecentFrom[i + 1] : i;
    for (auto& [nID, pCounter] : m_counters)
        if (!pCounter->m_bCountdown)
            PruneCounter(*pCounter, anRecentFrom);
    ForgetUnreadTicks();
}

// The old samples at the front go but for the newest of them, so the counter keeps a sample
// from that time.
void CTimeLog::PruneCounter(STimeCounter& counter, const std::vector<size_t>& anRecentFrom) const
{
    AArray<DWORD>& aKept = counter.m_aKept;
    int nOld = 0;
    while (nOld < aKept.GetCount() && m_nNow - aKept[nOld] > SAMPLE_KEEP_MS)
        ++nOld;
    if (nOld < aKept.GetCount() || PendingCount(counter) == 0)
    {
        if (nOld >= 2)
            aKept.RemoveRange(0, nOld - 1);
        return;
    }
    const size_t nFrom = static_cast<size_t>(counter.m_nPendingFrom - m_nFirstTick);
    const size_t nPendingOld = anRecentFrom[nFrom] - nFrom;
    if (nPendingOld == 0)
    {
        if (nOld >= 2)
            aKept.RemoveRange(0, nOld - 1);
        return;
    }
    aKept.RemoveAll();
    counter.m_nPendingFrom += nPendingOld - 1;
}

size_t CTimeLog::PendingCount(const STimeCounter& counter) const
{
    if (!counter.IsSampling() || counter.m_nPendingFrom < m_nFirstTick || counter.m_nPendingFrom >= m_nAdvances)
        return 0;
    return static_cast<size_t>(m_nAdvances - counter.m_nPendingFrom);
}

void CTimeLog::TakeInPending(STimeCounter& counter) const
{
    const size_t nCount = PendingCount(counter);
    const size_t nFrom = m_anTicks.size() - nCount;
    for (size_t i = nFrom; i < m_anTicks.size(); ++i)
        counter.m_aKept.Add(m_anTicks[i]);
    counter.m_nPendingFrom = m_nAdvances;
}

void CTimeLog::ForgetUnreadTicks()
{
    std::uint64_t nKeepFrom = m_nAdvances;
    for (const auto& [nID, pCounter] : m_counters)
        if (pCounter->IsSampling())
            nKeepFrom = std::min(nKeepFrom, std::max(pCounter->m_nPendingFrom, m_nFirstTick));
    m_anTicks.erase(m_anTicks.begin(), m_anTicks.begin() + static_cast<std::ptrdiff_t>(nKeepFrom - m_nFirstTick));
    m_nFirstTick = nKeepFrom;
}

std::vector<DWORD> CTimeLog::GetSamples(DWORD nID) const
{
    std::vector<DWORD> anSamples;
    const STimeCounter* pCounter = Lookup(nID);
    if (!pCounter)
        return anSamples;
    anSamples.assign(pCounter->m_aKept.begin(), pCounter->m_aKept.end());
    const size_t nCount = PendingCount(*pCounter);
    anSamples.insert(anSamples.end(), m_anTicks.end() - static_cast<std::ptrdiff_t>(nCount), m_anTicks.end());
    return anSamples;
}

void CTimeLog::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "CTimeLog::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           WriteSerializeMarker(buffer);
                           PruneSamples();
                           buffer.PutULong(m_nHighestID);
                           buffer.PutULong(m_nFrameStep);
                           buffer.PutULong(m_nNow);
                           buffer.PutULong(m_nLastTrim);
                           buffer.PutBool(m_bResync);
                           buffer.PutULong(m_nGameTime);
                           StoreCounters(buffer);
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       // Everything is read into copies first, so a broken save leaves the
                       // clock as it was.
                       CHECK_SERIALIZE_MARKER(buffer);
                       DWORD nHighestID = 0;
                       DWORD nFrameStep = 0;
                       DWORD nNow = 0;
                       DWORD nLastTrim = 0;
                       bool bResync = false;
                       DWORD nGameTime = 0;
                       if (!buffer.GetULong(nHighestID) || !buffer.GetULong(nFrameStep) || !buffer.GetULong(nNow) ||
                           !buffer.GetULong(nLastTrim) || !buffer.GetBool(bResync) || !buffer.GetULong(nGameTime))
                           throw static_cast<int>(__LINE__);
                       CounterMap counters = LoadCounters(buffer);
                       CHECK_SERIALIZE_MARKER(buffer);
                       m_nHighestID = nHighestID;
                       m_nLastTrim = nLastTrim;
                       m_bResync = bResync;
                       m_nGameTime = nGameTime;
                       m_counters = std::move(counters);
                       RebuildMoving();
                       IndexByID();
                       // The next Update measures from the moment of loading; a frozen clock
                       // goes on from the saved tick with the saved step, which whatever steps
                       // while the clock stands (the players after the victory) still moves by.
                       m_nFrameStep = m_bFrozen ? nFrameStep : 0;
                       m_nNow = m_bFrozen ? nNow : timeGetTime();
                   });
}

void CTimeLog::StoreGameTimeCounters(CSLBuffer& buffer) const
{
    buffer.PutULong(m_nHighestID);
    buffer.PutUInt(static_cast<UINT>(m_counters.size()));
    for (const auto& [nID, pCounter] : m_counters)
    {
        Settle(*pCounter);
        buffer.PutULong(nID);
        buffer.PutULong(pCounter->m_nValue);
        buffer.PutBool(pCounter->m_bCountdown);
        buffer.PutBool(pCounter->m_bStopped);
    }
}

void CTimeLog::StoreCounters(CSLBuffer& buffer)
{
    buffer.PutUInt(static_cast<UINT>(m_counters.size()));
    for (auto& [nID, pCounter] : m_counters)
    {
        Settle(*pCounter);
        buffer.PutBlock(&nID, sizeof(nID));
        buffer.PutULong(pCounter->m_nFirst);
        buffer.PutULong(pCounter->m_nLast);
        buffer.PutULong(pCounter->m_nValue);
        buffer.PutBool(pCounter->m_bCountdown);
        buffer.PutBool(pCounter->m_bStopped);
        // In the form of a list of blocks: the count, then each sample's bytes.
        const std::vector<DWORD> anSamples = GetSamples(nID);
        buffer.PutUInt(static_cast<UINT>(anSamples.size()));
        for (const DWORD& nSample : anSamples)
            buffer.PutBlock(&nSample, sizeof(nSample));
    }
}

CTimeLog::CounterMap CTimeLog::LoadCounters(CSLBuffer& buffer)
{
    CounterMap counters;
    UINT nCount = 0;
    if (!buffer.GetUInt(nCount))
        throw static_cast<int>(__LINE__);
    for (UINT i = 0; i < nCount; ++i)
    {
        // A count beyond what the stream holds ends at the first read that fails, and so does
        // a counter whose samples stop short.
        DWORD nID = 0;
        auto pCounter = std::make_unique<STimeCounter>();
        if (!buffer.GetBlock(&nID, sizeof(nID)) || !buffer.GetULong(pCounter->m_nFirst) ||
            !buffer.GetULong(pCounter->m_nLast) || !buffer.GetULong(pCounter->m_nValue) ||
            !buffer.GetBool(pCounter->m_bCountdown) || !buffer.GetBool(pCounter->m_bStopped) ||
            !pCounter->m_aKept.Load(buffer))
            throw static_cast<int>(__LINE__);
        pCounter->m_nPendingFrom = m_nAdvances;
        MarkSettled(*pCounter);
        counters[nID] = std::move(pCounter);
    }
    return counters;
}
