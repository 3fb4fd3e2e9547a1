/*
 * Opens the log channels through an environment variable, points the current-logger lookup at a
 * scope's own logger, and unfolds logs whose repeats were folded into counts. Reading takes the
 * file's text through the expansion, which remembers the last two plain lines per channel and
 * writes them again when it meets a count. Repeats the logger still holds in memory come last,
 * channel by channel, so they do not interleave as they happened.
 */
#include "tests/support/LogCapture.h"

#include "system/foundation/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

CLogAllScope::CLogAllScope()
{
    ::setenv("VARANDELS_LOG_ALL", "1", 1);
}

CLogAllScope::~CLogAllScope()
{
    ::unsetenv("VARANDELS_LOG_ALL");
}

namespace
{
CLogger* gpScopeLogger = nullptr;
} // namespace

CCurrentLogScope::CCurrentLogScope()
{
    // Set before the hook, so a lookup through the hook already finds the logger.
    gpScopeLogger = &m_logger;
    CLogger::SetCurrentLoggerHook([]() { return gpScopeLogger; });
}

CCurrentLogScope::~CCurrentLogScope()
{
    // The hook goes first, so no lookup through it meets the cleared pointer; m_logger is
    // destroyed only after this body.
    CLogger::SetCurrentLoggerHook(nullptr);
    gpScopeLogger = nullptr;
}

namespace
{
// "HH:MM:SS: " and the channel's name in 15 places before ": " and the message.
constexpr size_t TIME_WIDTH = 10;
constexpr size_t CHANNEL_WIDTH = 15;
const char* const REPEAT_START = "(the last line repeated ";
const char* const PAIR_REPEAT_START = "(the last two lines repeated ";

bool ReadCount(const std::string& sLine, size_t nMessage, const char* pszStart, const char* pszFormat, int& nCount)
{
    // compare() throws when nMessage lies past the line's end, so the caller checks the length
    // first. sscanf returns 1 once the number is read, whatever text follows it.
    return sLine.compare(nMessage, std::string(pszStart).size(), pszStart) == 0 &&
           std::sscanf(sLine.c_str() + nMessage, pszFormat, &nCount) == 1;
}
} // namespace

std::string ExpandRepeatedLines(const std::string& sLog, CLogger* pLogger)
{
    std::istringstream lines(sLog);
    std::ostringstream expanded;
    std::map<std::string, std::string> lastOfChannel;
    std::map<std::string, std::string> previousOfChannel;
    std::string sLine;
    while (std::getline(lines, sLine))
    {
        // 10 + 15 + 2 = 27: a shorter line has no full prefix and is copied as it is.
        const size_t nMessage = TIME_WIDTH + CHANNEL_WIDTH + 2;
        if (sLine.size() < nMessage)
        {
            expanded << sLine << '\n';
            continue;
        }
        const std::string sChannel = sLine.substr(TIME_WIDTH, CHANNEL_WIDTH);
        int nRepeats = 0;
        // A count with no earlier line of its channel falls through and is kept as ordinary text.
        if (ReadCount(sLine, nMessage, REPEAT_START, "(the last line repeated %d times)", nRepeats) &&
            lastOfChannel.count(sChannel) != 0)
        {
            for (int i = 0; i < nRepeats; ++i)
                expanded << lastOfChannel[sChannel] << '\n';
            continue;
        }
        if (ReadCount(sLine, nMessage, PAIR_REPEAT_START, "(the last two lines repeated %d times)", nRepeats) &&
            previousOfChannel.count(sChannel) != 0)
        {
            // After lines A and B, a count of 2 adds A B A B. The remembered lines stay unchanged,
            // so a following count refers to the same pair.
            for (int i = 0; i < nRepeats; ++i)
                expanded << previousOfChannel[sChannel] << '\n' << lastOfChannel[sChannel] << '\n';
            continue;
        }
        if (lastOfChannel.count(sChannel) != 0)
            previousOfChannel[sChannel] = lastOfChannel[sChannel];
        lastOfChannel[sChannel] = sLine;
        expanded << sLine << '\n';
    }
    // What the running logger has counted but not written yet.
    if (pLogger)
        for (int nChannel = 0; nChannel < CLogger::CHANNEL_COUNT; ++nChannel)
        {
            char szLine[64];
            std::snprintf(szLine, sizeof(szLine), "00:00:00: %15s: ", CLogger::GetChannelName(nChannel).GetString());
            // Whole pairs first, then a held previous line, then single repeats of the last line.
            for (int i = pLogger->GetPendingPairRepeats(nChannel); i > 0; --i)
                expanded << szLine << pLogger->GetPreviousLine(nChannel).GetString() << '\n'
                         << szLine << pLogger->GetLastLine(nChannel).GetString() << '\n';
            if (pLogger->IsPreviousLineHeld(nChannel))
                expanded << szLine << pLogger->GetPreviousLine(nChannel).GetString() << '\n';
            for (int i = pLogger->GetPendingRepeats(nChannel); i > 0; --i)
                expanded << szLine << pLogger->GetLastLine(nChannel).GetString() << '\n';
        }
    return expanded.str();
}

std::string ReadSystemLog()
{
    std::ifstream file("./Logs/system.log");
    std::stringstream text;
    text << file.rdbuf();
    return ExpandRepeatedLines(text.str(), CLogger::GetCurrent());
}
