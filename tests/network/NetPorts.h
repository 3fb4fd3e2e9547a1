#pragma once
// The ports the peers of this test process use: a pair of its own, so that test programs of
// other checkouts, and the other tests of one ctest run (each a process of its own), never
// bind or reach each other's peers. The pair starts at one the process id picks and moves on
// past any pair that something on 127.0.0.1 already holds.

#include "system/core/network/NetBase.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <string>

namespace netports
{
// Below the system's range for ports it hands out itself.
constexpr int FIRST_PORT = 20000;
constexpr int PAIR_COUNT = 6000;

inline bool IsPortFree(int nPort)
{
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (nSocket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(nPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bFree = bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(nSocket);
    return bFree;
}

inline int PickHostPort()
{
    const int nStart = static_cast<int>(getpid() % PAIR_COUNT);
    for (int i = 0; i < PAIR_COUNT; ++i)
    {
        const int nPort = FIRST_PORT + 2 * ((nStart + i) % PAIR_COUNT);
        if (IsPortFree(nPort) && IsPortFree(nPort + 1))
            return nPort;
    }
    return FIRST_PORT + 2 * nStart;
}
} // namespace netports

// Set once when the program starts; a forked host process inherits the same pair.
inline const bool gbOwnNetPorts = (setenv("VARANDELS_NET_PORT", std::to_string(netports::PickHostPort()).c_str(), 1), true);
