#pragma once
// The network library's shapes the peers use: system addresses, received messages, the
// library's own message identifiers, delivery classes and the socket descriptor. The layer
// stands on ENet; these types carry no ENet detail.

#include <cstdint>

// The library's own message identifiers; everything from 75 up is the system's.
enum DefaultMessageIDTypes : unsigned char
{
    ID_CONNECTION_REQUEST_ACCEPTED = 13,
    ID_CONNECTION_ATTEMPT_FAILED = 14,
    ID_ALREADY_CONNECTED = 15,
    ID_NEW_INCOMING_CONNECTION = 16,
    ID_DISCONNECTION_NOTIFICATION = 18,
    ID_CONNECTION_LOST = 19,
    // The layer closed a link because of what came over it; one byte of ERefusal follows.
    ID_MESSAGE_REFUSED = 20,
    // A system knocked while every incoming connection was taken and was turned away.
    ID_INCOMING_REFUSED = 21,
    ID_TIMESTAMP = 24,
    ID_PONG = 25,
    // The first identifier of the library's users.
    ID_USER_PACKET_ENUM = 75,
};

// Why the layer refused what came over a link.
enum ERefusal : unsigned char
{
    REFUSAL_LIBRARY_IDENTIFIER = 1, // shorter than an identifier, or one of the library's own
    REFUSAL_OVERSIZED = 2,          // a message over the largest packet
};

// The largest message a link carries; a longer one is refused when sent and when it arrives.
constexpr unsigned int MAXIMUM_MESSAGE_BYTES = 1u << 20;

enum PacketPriority
{
    SYSTEM_PRIORITY = 0,
    HIGH_PRIORITY = 1,
    MEDIUM_PRIORITY = 2,
    LOW_PRIORITY = 3,
};

enum PacketReliability
{
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
    RELIABLE_SEQUENCED = 4,
};

// An IPv4 address in network byte order and a port in host order.
struct SystemAddress
{
    std::uint32_t binaryAddress = 0xFFFFFFFFu;
    std::uint16_t port = 0xFFFF;

    bool operator==(const SystemAddress& o) const { return binaryAddress == o.binaryAddress && port == o.port; }
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
    // The dotted address, with ":port" when asked. The text lives in a buffer of the calling
    // thread, valid until the next call there.
    const char* ToString(bool bWritePort = true) const;
    // Dotted IPv4 text only (no name look-up); false leaves the address as it was.
    bool SetBinaryAddress(const char* pszDotted);
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

// One received message. The library allocates it and takes it back with DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    unsigned int length = 0;
    unsigned int bitSize = 0;
    unsigned char* data = nullptr;
};

// The local socket: a port and, when not empty, the local address to bind.
struct SocketDescriptor
{
    SocketDescriptor() = default;
    SocketDescriptor(unsigned short nPort, const char* pszHostAddress);

    unsigned short port = 0;
    char hostAddress[32] = {};
};

// Network identifiers of replicated objects; the system only asks for the mode.
class NetworkID
{
public:
    static bool IsPeerToPeerMode() { return s_bPeerToPeerMode; }
    static void SetPeerToPeerMode(bool bOn) { s_bPeerToPeerMode = bOn; }

private:
    static inline bool s_bPeerToPeerMode = false;
};

namespace RakNet
{
using Time = std::uint32_t;
// Milliseconds of a monotonic clock, wrapping at 2^32.
Time GetTime();
} // namespace RakNet
