#pragma once
// CLogger: the channel logger that writes "./Logs/system.log". Each message names a channel
// and a level; it is written only when its channel's threshold admits the level (255 is off).
// Every line is flushed before Log returns, so a crash loses nothing already logged. The first
// logger of the process moves older logs to numbered names (system_1.log is the newest).
// One logger may be called from the frame, worker and loading threads at once: each call
// writes its line whole. VARANDELS_LOG_ALL=1 in the environment opens every channel at every
// level, so that what bad input logs can be seen.
// A line identical to the last line of its channel is counted, not written again; the count is
// written as "(the last line repeated N times)" when another line comes to the channel, after
// MAX_REPEATS repeats, and when the logger closes. Two lines that alternate are counted as a
// pair the same way: "(the last two lines repeated N times)".

#include "platform/mfc/String.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

enum ELogChannel
{
    LOG_KERNEL = 0,
    LOG_GRAPHENGINE = 1,
    LOG_NET = 2,
    LOG_PATHFINDER = 3,
    LOG_SOUND = 4,
    LOG_QUEUE = 5,
    LOG_NEUTPLAYER = 6,
    LOG_SCRIPTING = 7,
    LOG_AI = 8,
    LOG_CONSTARRAY = 9,
    LOG_TIMELOG = 10,
    LOG_COMMAND = 11,
};

class CLogger
{
public:
    static constexpr int CHANNEL_COUNT = 15;
    static constexpr unsigned char CHANNEL_OFF = 255;
    static constexpr int MAX_MESSAGE = 3999;
    static constexpr int MAX_REPEATS = 1000;

    // The name is not used; the game shell passes "Main".
    explicit CLogger(const char* pszName = "Main");
    virtual ~CLogger();

    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Makes the channel current, then writes the message when the channel admits the level.
    void Log(int nChannel, int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 4, 5)));
    // Log for callers that forward their own printf-style arguments.
    void LogV(int nChannel, int nLevel, const char* pszFormat, va_list args);
    // The same on the channel of the previous Log call.
    void LogContinue(int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
    // Returns the flush result; 0 when no file is open.
    int Flush();

    const CString& GetFileName() const { return m_sFileName; }
    int GetCurrentChannel() const { return m_nCurrentChannel; }
    static unsigned char GetThreshold(int nChannel);
    // For tests and debugging sessions that need a channel's detail lines; the game never calls it.
    static void SetThreshold(int nChannel, unsigned char nThreshold);
    static const CString& GetChannelName(int nChannel);
    // The repeats of the channel's last line not yet written as a count, and that line.
    int GetPendingRepeats(int nChannel);
    CString GetLastLine(int nChannel);
    // The repeats of the channel's last two lines not yet written as a count, the line before
    // the last, and whether that line came again and waits for the last to make a pair.
    int GetPendingPairRepeats(int nChannel);
    CString GetPreviousLine(int nChannel);
    bool IsPreviousLineHeld(int nChannel);

    // Forgets that a logger was made, as in a new process (rotation runs again).
    static void ResetProcessState();

    // The logger of the running game, for code that holds no logger of its own. The game core
    // and the game shell install the function that finds it; null before either exists.
    using CurrentLoggerHook = CLogger* (*)();
    static void SetCurrentLoggerHook(CurrentLoggerHook pfnHook);
    static CLogger* GetCurrent();

private:
    void LogCurrentV(int nLevel, const char* pszFormat, va_list args);
    void WriteLine();
    void WriteRepeatCount(int nChannel);
    void WritePairCount(int nChannel);
    // Writes a held line as a line of its own, after the pair count before it.
    void ReleaseHeldLine(int nChannel);
    // Whether the message counts as a repeat of the channel's last line or pair.
    bool CountRepeat(int nChannel);
    bool OpenFile();
    void WriteText(int nChannel, const CString& sText);
    static bool Rotate(const CString& sFileName, int nDepth);

    CString m_sFileName;
    std::FILE* m_pFile = nullptr;
    int m_nCurrentChannel = 0;
    CString m_sMessage;
    CString m_asLastLine[CHANNEL_COUNT];
    bool m_abHasLastLine[CHANNEL_COUNT] = {};
    int m_anRepeats[CHANNEL_COUNT] = {};
    CString m_asPreviousLine[CHANNEL_COUNT];
    bool m_abHasPreviousLine[CHANNEL_COUNT] = {};
    int m_anPairRepeats[CHANNEL_COUNT] = {};
    bool m_abPreviousHeld[CHANNEL_COUNT] = {};
    std::mutex m_mutex; // one call at a time: the channel, the message and the file
};

// Logs through the current logger; nothing is written while there is none.
void CoreLog(int nChannel, int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
