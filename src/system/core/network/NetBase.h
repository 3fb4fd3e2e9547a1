#pragma once
// CNetBase: one side of a two-peer network game, the host's or the client's. This holds what
// the battle core uses of it so far: sending one message to the other side, dropping the
// connection, the time since anything last arrived, and the event callbacks the core registers
// for its handshakes and lockstep. The wire itself belongs to the network layer.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <map>

// The event codes under which received messages reach their callbacks; 6 to 25 are packets.
enum ENetEvent
{
    NE_MESSAGE = 0,
    NE_HOSTFOUND = 1,
    NE_JOINREQUEST = 2,
    NE_JOINREFUSED = 3,
    NE_JOINACCEPTED = 4,
    NE_CONNECTIONLOST = 5,
    NE_SELECTMAP = 6,
    NE_SELECTWEATHER = 7,
    NE_SELECTMULTIPLAYERSTYLE = 8,
    NE_READYTODEPLOY = 9,
    NE_READYTODEPLOY2 = 10,
    NE_STARTDEPLOY = 11,
    NE_CONSTARRAY = 12,
    NE_HEROES = 13,
    NE_HOSTNAME = 14,
    NE_NEWORIGINSELECTED = 15,
    NE_SELECTGAMESPEED = 16,
    NE_READYTOLOAD = 17,
    NE_STARTLOAD = 18,
    NE_READYTOBATTLE = 19,
    NE_STARTBATTLE = 20,
    NE_SENDCOMMAND = 21,
    NE_FRAMETIME = 22,
    NE_SLOWDOWN = 23,
    NE_FASTEN = 24,
    NE_SETCAMERA = 25,
};

// Message kinds of the packets the core sends (the event code less one).
enum ENetMessageKind
{
    NMK_STARTLOAD = 17,
    NMK_STARTBATTLE = 19,
    NMK_SENDCOMMAND = 20,
    NMK_FRAMETIME = 21,
};

using NetEventCallback = void (*)(const CString& sSender, int nLength, const BYTE* pData);

class CNetBase
{
public:
    static constexpr DWORD NOTHING_RECEIVED = 0xFFFFFFFFu;

    CNetBase() = default;
    virtual ~CNetBase() = default;
    CNetBase(const CNetBase&) = delete;
    CNetBase& operator=(const CNetBase&) = delete;

    // Sends one message to the other side; false when not connected.
    virtual bool SendMessage(int nPriority, int nReliability, int nChannel, int nKind, int nLength,
                             const BYTE* pData) = 0;
    // Closes the connection and reports it as lost.
    virtual void DropConnection() = 0;
    // NOTHING_RECEIVED while nothing has arrived yet.
    virtual DWORD GetMsSinceLastReceive() const = 0;

    void RegisterEventCallback(int nCode, NetEventCallback pCallback) { m_mapCallbacks[nCode] = pCallback; }
    void UnregisterEventCallback(int nCode) { m_mapCallbacks.erase(nCode); }
    bool HasEventCallback(int nCode) const { return m_mapCallbacks.count(nCode) != 0; }
    void FireEvent(int nCode, const CString& sSender, int nLength, const BYTE* pData)
    {
        const auto it = m_mapCallbacks.find(nCode);
        if (it != m_mapCallbacks.end() && it->second)
            it->second(sSender, nLength, pData);
    }

private:
    std::map<int, NetEventCallback> m_mapCallbacks;
};
