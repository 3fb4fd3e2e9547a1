#pragma once
// CNetBase: one side of a two-peer network game, the host's (CNetHost) or the client's
// (CNetClient). It owns the network library's peer, sends every message in the system's one
// layout to the one remote address, drains the received messages once per shell step, turns
// them into numbered events and hands each to the callback registered for its number.
//
// Everything arriving is checked before use: a message from the other side that is short,
// longer than it declares or of a kind this side never receives closes the connection. A
// callback may destroy the peer (the lost-connection handler does); the receive loop then
// stops at once without touching it again.

#include "platform/mfc/String.h"
#include "platform/raknet/RakNetTypes.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"

#include <map>

class CNetPacketMaker;
class RakPeerInterface;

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

// Message kinds of the join messages; the packets' kinds are their classes'.
enum ENetMessageKind
{
    NMK_JOINREQUEST = 2,
    NMK_JOINREFUSED = 3,
    NMK_JOINACCEPTED = 4,
};

// The sender's dotted address (or empty), the payload's length and bytes (0 and null without
// data); the bytes live only during the call.
using NetEventCallback = void (*)(const CString& sSender, int nLength, const BYTE* pData);

class CNetBase
{
public:
    static constexpr DWORD NOTHING_RECEIVED = 0xFFFFFFFFu;
    static constexpr unsigned short MAX_CONNECTIONS = 2;
    static constexpr unsigned short MAX_INCOMING_CONNECTIONS = 1;
    static constexpr unsigned int SHUTDOWN_WAIT_MS = 300;
    // Where the host search pings; the setting VARANDELS_DISCOVERY_ADDRESS replaces it.
    static constexpr const char* BROADCAST_ADDRESS = "255.255.255.255";

    CNetBase();
    virtual ~CNetBase();
    CNetBase(const CNetBase&) = delete;
    CNetBase& operator=(const CNetBase&) = delete;

    // Maps the message kind to this side's event and fires it.
    virtual void OnEvent(const CString& sSender, int nKind, int nLength, const BYTE* pData) = 0;
    // Once at the end of every receive loop.
    virtual void OnAfterReceive() {}
    virtual void Shutdown();
    // What this side answers to the pings of unconnected systems.
    virtual CString GetPingResponse(const CString& sName) const { return sName; }

    bool IsConnected() const;
    // The three calls the battle core makes are virtual, so that a test can stand in for the
    // other side. False, with nothing sent, when not connected; else the library's answer.
    virtual bool SendMessage(int nPriority, int nReliability, int nChannel, int nKind, int nLength, const BYTE* pData);
    void ReceiveMessages();

    void RegisterEventCallback(int nCode, NetEventCallback pCallback) { m_mapCallbacks[nCode] = pCallback; }
    void UnregisterEventCallback(int nCode) { m_mapCallbacks.erase(nCode); }
    bool HasEventCallback(int nCode) const { return m_mapCallbacks.count(nCode) != 0; }
    void FireEvent(int nCode, const CString& sSender, int nLength, const BYTE* pData);

    void SetName(const CString& sName);
    const CString& GetName() const { return m_sName; }
    void SearchLocalHosts();
    void Connect(const CString& sHostAddress);
    void AcceptJoin();
    void RefuseJoin();
    // Closes the connection with a notification and reports it lost on this side.
    virtual void DropConnection();
    // NOTHING_RECEIVED while nothing has arrived yet.
    virtual DWORD GetMsSinceLastReceive() const;

    const SystemAddress& GetRemoteAddress() const { return m_RemoteAddress; }
    const AArray<CNetPacketMaker*>& GetMakers() const { return m_aMakers; }

    // The library's delivery values for the system's classes.
    static int MapPriority(int nPriority);
    static int MapReliability(int nReliability);
    // The address the host search pings: the setting when it holds a dotted IPv4 address.
    static CString GetDiscoveryAddress();
    // The host's port: the setting VARANDELS_NET_PORT when it holds one from 1024 to 65534, so
    // that several games (or test runs) on one machine keep apart; the client's is the next.
    static unsigned short GetHostPort();
    static unsigned short GetClientPort();

protected:
    // Starts the library on the port; a failure is logged.
    void Start(unsigned short nPort, bool bPingFirst);
    // A message of a kind this side never receives: it is logged and the connection closed
    // once OnEvent returns.
    void RejectKind(int nKind);
    // The client notes that it is connecting.
    virtual void OnConnecting() {}
    RakPeerInterface* GetPeer() const { return m_pPeer; }

private:
    bool HandleLibraryMessage(BYTE nIdentifier);
    // Logs why the network layer closed a link or turned a system away, when it did.
    void LogLayerRefusal(const Packet& packet);
    void RejectMessage(const char* pszReason);

    RakPeerInterface* m_pPeer = nullptr; // from the library's factory, given back at destruction
    SystemAddress m_RemoteAddress;
    std::map<int, NetEventCallback> m_mapCallbacks;
    DWORD m_nLastReceiveTime = 0;
    // The clock may well read 0 when the first message comes, so arrival has its own flag.
    bool m_bReceivedAny = false;
    CString m_sName;
    AArray<CNetPacketMaker*> m_aMakers; // owned
    bool* m_pbAlive = nullptr;          // the running receive loop's, cleared by the destructor
    bool m_bKindRejected = false;
};
