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
// "HH:MM:SS: " and the channel's name in 15 places before ": " and the message.
constexpr size_t TIME_WIDTH = 10;
constexpr size_t CHANNEL_WIDTH = 15;
const char* const REPEAT_START = "(the last line repeated ";
} // namespace

std::string ExpandRepeatedLines(const std::string& sLog, CLogger* pLogger)
{
    std::istringstream lines(sLog);
    std::ostringstream expanded;
    std::map<std::string, std::string> lastOfChannel;
    std::string sLine;
    while (std::getline(lines, sLine))
    {
        const size_t nMessage = TIME_WIDTH + CHANNEL_WIDTH + 2;
        if (sLine.size() < nMessage)
        {
            expanded << sLine << '\n';
            continue;
        }
        const std::string sChannel = sLine.substr(TIME_WIDTH, CHANNEL_WIDTH);
        int nRepeats = 0;
        if (sLine.compare(nMessage, std::string(REPEAT_START).size(), REPEAT_START) == 0 &&
            std::sscanf(sLine.c_str() + nMessage, "(the last line repeated %d times)", &nRepeats) == 1 &&
            lastOfChannel.count(sChannel) != 0)
        {
            for (int i = 0; i < nRepeats; ++i)
                expanded << lastOfChannel[sChannel] << '\n';
            continue;
        }
        lastOfChannel[sChannel] = sLine;
        expanded << sLine << '\n';
    }
    // What the running logger has counted but not written yet.
    if (pLogger)
        for (int nChannel = 0; nChannel < CLogger::CHANNEL_COUNT; ++nChannel)
            for (int i = pLogger->GetPendingRepeats(nChannel); i > 0; --i)
            {
                char szLine[64];
                std::snprintf(szLine, sizeof(szLine), "00:00:00: %15s: ", CLogger::GetChannelName(nChannel).GetString());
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
