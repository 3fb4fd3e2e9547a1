#pragma once
// For tests of bad input: opens every log channel (as VARANDELS_LOG_ALL=1 does) for the loggers
// made while it lives, and reads back what the log file holds.

#include <string>

class CLogAllScope
{
public:
    CLogAllScope();
    ~CLogAllScope();

    CLogAllScope(const CLogAllScope&) = delete;
    CLogAllScope& operator=(const CLogAllScope&) = delete;
};

// The text of "./Logs/system.log", empty when there is none.
std::string ReadSystemLog();
