/*
 * Filters messages by channel and level, folds repeated lines into counts and appends the rest to
 * a log file. CoreLog, Log and LogContinue all end in LogCurrentV, which applies the threshold;
 * WriteLine then decides whether the line is new, and WriteText stamps and writes it. Channel
 * names and thresholds are shared by the whole process, while the file, the mutex and the memory
 * of the last two lines belong to each logger. The functions from LogCurrentV down to WriteText
 * take no lock themselves, so on the logging path their callers hold the mutex.
 */
#include "system/foundation/Logger.h"

#include "platform/win32/LocalTime.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <sys/stat.h>

namespace
{
const char* const kLogFileName = "./Logs/system.log";
// The position in this list is the channel number: the constructor copies entry i to channel i.
const char* const kChannelNames[] = {"Kernel",     "GraphEngine", "Net", "PathFinder", "Sound",   "Queue",
                                     "NeutPlayer", "Scripting",   "AI",  "ConstArray", "TimeLog", "Command"};

struct SProcessTables
{
    CString aNames[CLogger::CHANNEL_COUNT];
    unsigned char aThresholds[CLogger::CHANNEL_COUNT] = {};
    bool bInitialised = false;
};

CLogger::CurrentLoggerHook gpfnCurrentLogger = nullptr;

// Built on the first call, so a logger made during static initialisation finds the tables ready.
SProcessTables& Tables()
{
    static SProcessTables tables;
    return tables;
}

bool FileExists(const CString& sPath)
{
    std::FILE* pFile = std::fopen(sPath, "r");
    if (!pFile)
        return false;
    std::fclose(pFile);
    return true;
}

// Creates the folder part of a path when it is missing, so that no log is lost for want of it.
void MakeParentFolder(const CString& sPath)
{
    // For "./Logs/system.log" this makes "./Logs", one level only. The result of mkdir is ignored
    // because the folder usually exists already; any other failure shows when the file is opened.
    const int nSlash = sPath.ReverseFind('/');
    if (nSlash > 0)
        ::mkdir(sPath.Left(nSlash), 0755);
}
} // namespace

CLogger::CLogger(const char*) : m_sFileName(kLogFileName)
{
    SProcessTables& tables = Tables();
    if (!tables.bInitialised)
    {
        for (unsigned char& nThreshold : tables.aThresholds)
            nThreshold = 0;
        for (int i = 0; i < 12; ++i)
            tables.aNames[i] = kChannelNames[i];
        // Only the first logger of the process moves the old log aside; later ones append to the
        // same file. The result is ignored, since with no old log the rename simply fails.
        Rotate(m_sFileName, 0);
        tables.bInitialised = true;
    }
    // Runs for every new logger, so thresholds set earlier for these channels are lost. The
    // environment override must come after it.
    for (int i = LOG_KERNEL; i <= LOG_TIMELOG; ++i)
        tables.aThresholds[i] = CHANNEL_OFF;
    const char* pszAll = std::getenv("VARANDELS_LOG_ALL");
    if (pszAll && std::strcmp(pszAll, "1") == 0)
        for (unsigned char& nThreshold : tables.aThresholds)
            nThreshold = CHANNEL_OFF - 1;
}

CLogger::~CLogger()
{
    for (int nChannel = 0; nChannel < CHANNEL_COUNT; ++nChannel)
    {
        // Without these calls a held line or an unfinished count would be lost when the logger
        // goes.
        ReleaseHeldLine(nChannel);
        WritePairCount(nChannel);
        WriteRepeatCount(nChannel);
    }
    if (m_pFile)
        std::fclose(m_pFile);
}

unsigned char CLogger::GetThreshold(int nChannel)
{
    return (nChannel >= 0 && nChannel < CHANNEL_COUNT) ? Tables().aThresholds[nChannel] : CHANNEL_OFF;
}

void CLogger::SetThreshold(int nChannel, unsigned char nThreshold)
{
    if (nChannel >= 0 && nChannel < CHANNEL_COUNT)
        Tables().aThresholds[nChannel] = nThreshold;
}

const CString& CLogger::GetChannelName(int nChannel)
{
    static const CString sNone;
    return (nChannel >= 0 && nChannel < CHANNEL_COUNT) ? Tables().aNames[nChannel] : sNone;
}

int CLogger::GetPendingRepeats(int nChannel)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return (nChannel >= 0 && nChannel < CHANNEL_COUNT) ? m_anRepeats[nChannel] : 0;
}

int CLogger::GetPendingPairRepeats(int nChannel)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return (nChannel >= 0 && nChannel < CHANNEL_COUNT) ? m_anPairRepeats[nChannel] : 0;
}

// Returns a copy made under the lock, as another thread may replace the stored line right
// afterwards.
CString CLogger::GetPreviousLine(int nChannel)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return (nChannel >= 0 && nChannel < CHANNEL_COUNT) ? m_asPreviousLine[nChannel] : CString();
}

bool CLogger::IsPreviousLineHeld(int nChannel)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return nChannel >= 0 && nChannel < CHANNEL_COUNT && m_abPreviousHeld[nChannel];
}

CString CLogger::GetLastLine(int nChannel)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return (nChannel >= 0 && nChannel < CHANNEL_COUNT) ? m_asLastLine[nChannel] : CString();
}

// The next logger constructed fills the names and rotates the file again, as the first one did.
void CLogger::ResetProcessState()
{
    Tables() = SProcessTables();
}

void CLogger::SetCurrentLoggerHook(CurrentLoggerHook pfnHook)
{
    gpfnCurrentLogger = pfnHook;
}

CLogger* CLogger::GetCurrent()
{
    return gpfnCurrentLogger ? gpfnCurrentLogger() : nullptr;
}

void CoreLog(int nChannel, int nLevel, const char* pszFormat, ...)
{
    CLogger* pLogger = CLogger::GetCurrent();
    if (!pLogger)
        return;
    va_list args;
    va_start(args, pszFormat);
    pLogger->LogV(nChannel, nLevel, pszFormat, args);
    va_end(args);
}

void CLogger::Log(int nChannel, int nLevel, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    LogV(nChannel, nLevel, pszFormat, args);
    va_end(args);
}

void CLogger::LogV(int nChannel, int nLevel, const char* pszFormat, va_list args)
{
    // The mutex is not recursive: nothing called from here on may use Log or the locking getters
    // of the same logger.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_nCurrentChannel = nChannel;
    LogCurrentV(nLevel, pszFormat, args);
}

// Uses the channel of the latest Log or LogV call on this logger, even if that message was itself
// dropped by the threshold.
void CLogger::LogContinue(int nLevel, const char* pszFormat, ...)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    va_list args;
    va_start(args, pszFormat);
    LogCurrentV(nLevel, pszFormat, args);
    va_end(args);
}

void CLogger::LogCurrentV(int nLevel, const char* pszFormat, va_list args)
{
    const unsigned char nThreshold = GetThreshold(m_nCurrentChannel);
    if (nThreshold == CHANNEL_OFF || nLevel > nThreshold)
        return;
    // Repeats are judged on this text after the cut and without the time, so messages differing
    // only beyond MAX_MESSAGE count as the same line.
    m_sMessage.FormatV(pszFormat, args);
    // Longer messages are cut rather than overrun the message buffer.
    if (m_sMessage.GetLength() > MAX_MESSAGE)
        m_sMessage = m_sMessage.Left(MAX_MESSAGE);
    WriteLine();
}

void CLogger::WriteLine()
{
    const int nChannel = m_nCurrentChannel;
    // Channels outside the table have no memory of their last line: every line is written.
    if (nChannel < 0 || nChannel >= CHANNEL_COUNT)
    {
        WriteText(nChannel, m_sMessage);
        return;
    }
    if (CountRepeat(nChannel))
        return;
    // Pending counts speak of lines already in the file, so they go out before the new one. At
    // most one of the two is above zero here.
    WriteRepeatCount(nChannel);
    WritePairCount(nChannel);
    m_asPreviousLine[nChannel] = m_asLastLine[nChannel];
    m_abHasPreviousLine[nChannel] = m_abHasLastLine[nChannel];
    m_asLastLine[nChannel] = m_sMessage;
    m_abHasLastLine[nChannel] = true;
    WriteText(nChannel, m_sMessage);
}

// Returns true when the message needs no line of its own now. For A, B, A, B, A, B, C the first A
// and B are written, each later A is held and each later B completes a pair; C then brings out
// "repeated 2 times" before itself.
bool CLogger::CountRepeat(int nChannel)
{
    if (m_abPreviousHeld[nChannel])
    {
        if (m_sMessage == m_asLastLine[nChannel])
        {
            m_abPreviousHeld[nChannel] = false;
            // At the limit the count is written and starts again from zero, so an endless
            // repetition still leaves traces in the file.
            if (++m_anPairRepeats[nChannel] >= MAX_REPEATS)
                WritePairCount(nChannel);
            return true;
        }
        // The pair was broken. This must precede the comparisons below, because it makes the held
        // line the last one: after A, B, A, a second A then counts as a repeat of A.
        ReleaseHeldLine(nChannel);
    }
    // The flag matters for an empty first message, which would otherwise equal the empty initial
    // string and be swallowed.
    if (m_abHasLastLine[nChannel] && m_sMessage == m_asLastLine[nChannel])
    {
        WritePairCount(nChannel);
        if (++m_anRepeats[nChannel] >= MAX_REPEATS)
            WriteRepeatCount(nChannel);
        return true;
    }
    // The line before the last again, right after the last: it waits for the last to follow.
    if (m_abHasPreviousLine[nChannel] && m_anRepeats[nChannel] == 0 && m_sMessage == m_asPreviousLine[nChannel])
    {
        m_abPreviousHeld[nChannel] = true;
        return true;
    }
    return false;
}

void CLogger::ReleaseHeldLine(int nChannel)
{
    if (!m_abPreviousHeld[nChannel])
        return;
    m_abPreviousHeld[nChannel] = false;
    WritePairCount(nChannel);
    // The held line equals the previous one, so swapping puts both in their true order without
    // copying the message. It gets the time of its release, not of its arrival.
    std::swap(m_asPreviousLine[nChannel], m_asLastLine[nChannel]);
    WriteText(nChannel, m_asLastLine[nChannel]);
}

void CLogger::WriteRepeatCount(int nChannel)
{
    if (m_anRepeats[nChannel] == 0)
        return;
    CString sCount;
    sCount.Format("(the last line repeated %d times)", m_anRepeats[nChannel]);
    m_anRepeats[nChannel] = 0;
    WriteText(nChannel, sCount);
}

void CLogger::WritePairCount(int nChannel)
{
    if (m_anPairRepeats[nChannel] == 0)
        return;
    CString sCount;
    sCount.Format("(the last two lines repeated %d times)", m_anPairRepeats[nChannel]);
    m_anPairRepeats[nChannel] = 0;
    WriteText(nChannel, sCount);
}

// Opens on the first line actually written, so a silent logger creates no file. After a failure
// that line is dropped and the next one tries again.
bool CLogger::OpenFile()
{
    if (m_pFile)
        return true;
    MakeParentFolder(m_sFileName);
    m_pFile = std::fopen(m_sFileName, "a");
    return m_pFile != nullptr;
}

void CLogger::WriteText(int nChannel, const CString& sText)
{
    if (!OpenFile())
        return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString sTime;
    sTime.Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    std::fprintf(m_pFile, "%s: %15s: %s\n", sTime.GetString(), GetChannelName(nChannel).GetString(),
                 sText.GetString());
    // Flushed line by line, so that a crash of the process does not take buffered lines with it.
    std::fflush(m_pFile);
}

// Pushes out only what was already written to the stream; held lines and pending counts stay
// pending.
int CLogger::Flush()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pFile)
        return 0;
    return std::fflush(m_pFile);
}

// Shifts the numbered files up by one, highest first. With system.log and system_1.log present,
// the inner call renames system_1.log to system_2.log, then system.log becomes system_1.log. The
// recursion ends at the first free number.
bool CLogger::Rotate(const CString& sFileName, int nDepth)
{
    const int nDot = sFileName.ReverseFind('.');
    const CString sBase = nDot >= 0 ? sFileName.Left(nDot) : sFileName;
    CString sSource = sFileName;
    if (nDepth > 0)
        sSource.Format("%s_%d.log", sBase.GetString(), nDepth);
    CString sTarget;
    sTarget.Format("%s_%d.log", sBase.GetString(), nDepth + 1);
    // If the target cannot be moved away, stop here: the rename would replace it.
    if (FileExists(sTarget) && !Rotate(sFileName, nDepth + 1))
        return false;
    return std::rename(sSource, sTarget) == 0;
}
