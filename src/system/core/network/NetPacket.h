#pragma once
// Packets: everything host and client tell each other besides the join messages. A packet
// turns its fields into a payload and sends it through the shell's peer, or reads them back
// from a received payload. For each packet code one maker, registered in gNetPacketMakers,
// builds the packet from received bytes; CreateNetPacket is the one way in for receivers.

#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"

#include <map>

struct INetPacket
{
    // Writes the payload and sends it; false when there is no peer or it is not connected.
    virtual bool Send() = 0;
    // Reads the fields from a received payload; throws when the payload cannot be read.
    virtual void Receive(const BYTE* pData, int nLength) = 0;

protected:
    // Packets are deleted through their own class.
    ~INetPacket() = default;
};

class CNetPacketMaker
{
public:
    // Registers this maker under its code, replacing an earlier one.
    explicit CNetPacketMaker(int nCode);
    // Unregisters, unless another maker has taken the code since.
    virtual ~CNetPacketMaker();
    CNetPacketMaker(const CNetPacketMaker&) = delete;
    CNetPacketMaker& operator=(const CNetPacketMaker&) = delete;

    // A packet of this maker's class read from the bytes; throws when they cannot be read.
    virtual INetPacket* Create(const BYTE* pData, int nLength) = 0;
    // Deletes a packet this maker made, through its class.
    virtual void Destroy(INetPacket* pPacket) const = 0;
    int GetCode() const { return m_nCode; }

private:
    int m_nCode;
};

// The makers of the peer built last, by packet code.
extern std::map<int, CNetPacketMaker*> gNetPacketMakers;

// The twenty makers in the peers' order, appended to the list (whose owner deletes them).
void CreateNetPacketMakers(AArray<CNetPacketMaker*>& aMakers);

// None when no maker has the code or the payload cannot be read. An unreadable payload is
// logged, and the connection of the shell's peer is closed: lockstep cannot go on without it.
// The caller deletes the packet through its class (DeleteNetPacket does it for any code).
INetPacket* CreateNetPacket(int nCode, const BYTE* pData, int nLength);
// The packet code of a message kind (5 to 24); -1 for every other kind.
int NetPacketCodeOfKind(int nKind);
void DeleteNetPacket(int nCode, INetPacket* pPacket);
