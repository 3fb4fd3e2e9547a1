#pragma once
// Plain-function callbacks for every event code of one side, noting each event in order with
// its sender and bytes, so that a test can wait for what arrives.

#include "system/core/network/NetBase.h"
#include "tests/network/NetPorts.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct SNetEventRecord
{
    int nCode;
    std::string sSender;
    std::string sData;
};

template <int SIDE> class CNetEventLog
{
public:
    // Registers all 26 codes but those in aSkipped (which other parts of the system own).
    static void RegisterAll(CNetBase& peer, std::initializer_list<int> aSkipped = {})
    {
        RegisterFrom<0>(peer, aSkipped);
    }
    static std::vector<SNetEventRecord>& Events()
    {
        static std::vector<SNetEventRecord> events;
        return events;
    }
    static int Count(int nCode)
    {
        int n = 0;
        for (const SNetEventRecord& e : Events())
            n += e.nCode == nCode;
        return n;
    }

private:
    template <int CODE> static void Note(const CString& sSender, int nLength, const BYTE* pData)
    {
        Events().push_back({CODE, sSender.GetString(),
                            pData && nLength > 0 ? std::string(reinterpret_cast<const char*>(pData), nLength) : std::string()});
    }
    template <int CODE> static void RegisterFrom(CNetBase& peer, std::initializer_list<int> aSkipped)
    {
        if constexpr (CODE <= 25)
        {
            bool bSkip = false;
            for (int n : aSkipped)
                bSkip |= n == CODE;
            if (!bSkip)
                peer.RegisterEventCallback(CODE, &Note<CODE>);
            RegisterFrom<CODE + 1>(peer, aSkipped);
        }
    }
};

// Polls until the condition holds or the time is up; true when it held.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, int nMs = 5000)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd)
    {
        poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
