#pragma once
// For tests of bad input: opens every log channel (as VARANDELS_LOG_ALL=1 does) for the loggers
// made while it lives, and reads back what the log file holds.

#include "system/foundation/Logger.h"

#include <string>

class CLogAllScope
{
public:
    CLogAllScope();
    ~CLogAllScope();

    CLogAllScope(const CLogAllScope&) = delete;
    CLogAllScope& operator=(const CLogAllScope&) = delete;
};

// Every channel open, and a logger of its own made the current one while it lives, for code
// under test that holds no logger: "./Logs/system.log" gets the lines.
class CCurrentLogScope
{
public:
    CCurrentLogScope();
    ~CCurrentLogScope();

    CCurrentLogScope(const CCurrentLogScope&) = delete;
    CCurrentLogScope& operator=(const CCurrentLogScope&) = delete;

private:
    CLogAllScope m_scope;
    CLogger m_logger;
};

// The text of "./Logs/system.log", empty when there is none, with every line the logger counted
// as a repeat written out again (those it has counted and not yet written included), as the
// log would read without the counting.
std::string ReadSystemLog();
std::string ExpandRepeatedLines(const std::string& sLog, CLogger* pLogger);
