#pragma once
// Helpers of the game-data tests: stream round trips in both modes, files written in the test's
// folder, and a game core whose logger admits the kernel channel so error lines can be read.

#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/SaveLoadBuffer.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The bytes a record stores.
template <typename T> std::vector<BYTE> Store(T& record, bool bPacked)
{
    CSLMemBuffer out(true, bPacked);
    record.Serialize(out);
    out.Flush();
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}

// Loads a record from bytes in the given mode.
template <typename T> void Load(T& record, const std::vector<BYTE>& aBytes, bool bPacked)
{
    CSLMemBuffer in(false, bPacked);
    in.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    record.Serialize(in);
}

template <typename T> void RoundTrip(T& source, T& target, bool bPacked)
{
    Load(target, Store(source, bPacked), bPacked);
}

class CLoggingCore
{
public:
    CLoggingCore()
    {
        m_core.SetLogger(&m_logger);
        gpCore = &m_core;
        CLogger::ResetProcessState();
    }
    ~CLoggingCore() { gpCore = nullptr; }

    std::string Log() const { return ReadTextFile(m_logger.GetFileName().GetString()); }

private:
    CLogger m_logger;
    CCore m_core;
};
