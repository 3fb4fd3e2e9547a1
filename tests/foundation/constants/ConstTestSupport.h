#pragma once
// Helpers of the constant-table tests: files written in the test's folder, and a game core
// whose logger writes "Kernel" lines, so that the table's error lines can be read back.

#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "tests/support/LogCapture.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

inline void WriteTextFile(const std::string& sPath, const std::string& sContent)
{
    std::ofstream file(sPath, std::ios::binary);
    file << sContent;
}

inline std::string ReadTextFile(const std::string& sPath)
{
    std::ifstream file(sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A game core with a logger that writes every channel (the VARANDELS_LOG_ALL setting), so that
// the error lines of bad input can be read back.
class CLoggingCore
{
public:
    CLoggingCore()
    {
        m_core.SetLogger(&m_logger);
        gpCore = &m_core;
    }
    ~CLoggingCore() { gpCore = nullptr; }

    std::string Log() { return ExpandRepeatedLines(ReadTextFile(m_logger.GetFileName().GetString()), &m_logger); }
    CLogger& Logger() { return m_logger; }

private:
    CLogAllScope m_logAll; // before the logger: its constructor reads the setting
    CLogger m_logger;
    CCore m_core;
};
