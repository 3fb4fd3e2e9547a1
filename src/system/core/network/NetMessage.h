#pragma once
// The layout of one message on the wire and its reading. Every message the system sends is
// the time-stamp marker 24, the sender's 4-byte time, the identifier 75 + kind, a u32 payload
// length and the payload, all little-endian; a message without the time stamp starts at its
// identifier. Below 75 the identifier is the network library's own.

#include "platform/raknet/BitStream.h"
#include "platform/raknet/RakNetTypes.h"
#include "platform/win32/Types.h"

constexpr BYTE NET_TIMESTAMP_MARKER = 24;
constexpr BYTE NET_KIND_OFFSET = 75;
constexpr unsigned short NET_HOST_PORT = 60005;
constexpr unsigned short NET_CLIENT_PORT = 60006;
constexpr BYTE NET_KIND_TEXT = 0;
constexpr BYTE NET_KIND_PING_ANSWER = 1;
// The highest kind the system gives a meaning to: the camera packet.
constexpr int NET_KIND_MAX = 24;

// Writes the whole message into an empty stream.
void BuildNetMessage(RakNet::BitStream& stream, RakNet::Time nTime, int nKind, UINT nLength, const BYTE* pPayload);

// One received message, read in place: the pointers point into the bytes it was read from.
struct SNetMessage
{
    enum EResult
    {
        OK,
        EMPTY,          // no identifier at all
        SHORT,          // the header, the length field or the payload runs past the bytes
        OVERSIZED,      // bytes beyond the declared payload
    };

    BYTE nIdentifier = 0;     // the ping answer's library identifier already turned into 76
    bool bLibrary = false;    // below 75, before the ping answer became kind 1
    int nKind = -1;           // identifier - 75 for the system's messages and the ping answer
    const BYTE* pPayload = nullptr;
    UINT nLength = 0;
    SystemAddress textAddress; // kind 0: the address the text names
};

// Reads the header and finds the payload; a library message other than the ping answer is
// only identified. Never reads outside the bytes.
SNetMessage::EResult DecodeNetMessage(const BYTE* pData, UINT nLength, SNetMessage& message);
const char* NetMessageResultText(SNetMessage::EResult result);
