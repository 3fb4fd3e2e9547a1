/*
 * Builds and takes apart the bytes of a single message. BuildNetMessage writes the header that
 * DecodeNetMessage reads: the decoder settles the header's length, separates the library's
 * identifiers from the system's, and leaves the text kind to DecodeText. Every length check
 * compares against the bytes still left, after the bytes already passed were checked.
 */
#include "system/core/network/NetMessage.h"

#include <cstring>

namespace
{
// The caller must have checked that four bytes are there. Each byte is widened before its shift,
// since a byte of 128 or more shifted by 24 would overflow a signed int.
UINT ReadU32(const BYTE* p)
{
    return static_cast<UINT>(p[0]) | static_cast<UINT>(p[1]) << 8 | static_cast<UINT>(p[2]) << 16 |
           static_cast<UINT>(p[3]) << 24;
}

// The text message: identifier, u32 text length, the text, in peer-to-peer mode 48 bits, then
// 16 bits and the address (32-bit address, 16-bit port).
SNetMessage::EResult DecodeText(const BYTE* pData, UINT nLength, UINT nAt, SNetMessage& message)
{
    // The caller has found the identifier within the bytes, so nAt is at most nLength and the
    // unsigned subtractions below cannot wrap.
    ++nAt; // the identifier
    if (nLength - nAt < 4)
        return SNetMessage::SHORT;
    const UINT nText = ReadU32(pData + nAt);
    nAt += 4;
    // Compared with the rest instead of adding nText to nAt: a declared length near 4294967295
    // would wrap the sum and pass.
    if (nText > nLength - nAt)
        return SNetMessage::SHORT;
    message.pPayload = pData + nAt;
    message.nLength = nText;
    nAt += nText;
    // 2 bytes lie between text and address, or 8 in peer-to-peer mode, so at least 8 or 14 bytes
    // must follow the text.
    const UINT nSkipped = (NetworkID::IsPeerToPeerMode() ? 6 : 0) + 2;
    if (nLength - nAt < nSkipped + 6)
        return SNetMessage::SHORT;
    nAt += nSkipped;
    std::memcpy(&message.textAddress.binaryAddress, pData + nAt, 4);
    message.textAddress.port = static_cast<std::uint16_t>(pData[nAt + 4] | pData[nAt + 5] << 8);
    nAt += 6;
    return nAt == nLength ? SNetMessage::OK : SNetMessage::OVERSIZED;
}
} // namespace

void BuildNetMessage(RakNet::BitStream& stream, RakNet::Time nTime, int nKind, UINT nLength, const BYTE* pPayload)
{
    stream.Write(static_cast<std::uint8_t>(NET_TIMESTAMP_MARKER));
    stream.Write(static_cast<std::uint32_t>(nTime));
    stream.Write(static_cast<std::uint8_t>(NET_KIND_OFFSET + nKind));
    stream.Write(static_cast<std::uint32_t>(nLength));
    // The length is already written, so a nonzero nLength needs a payload pointer. Kind 20 with 3
    // payload bytes gives identifier 95 and 1 + 4 + 1 + 4 + 3 = 13 bytes.
    if (nLength > 0 && pPayload)
        stream.Write(reinterpret_cast<const char*>(pPayload), nLength);
}

SNetMessage::EResult DecodeNetMessage(const BYTE* pData, UINT nLength, SNetMessage& message)
{
    message = SNetMessage();
    if (!pData || nLength == 0)
        return SNetMessage::EMPTY;
    const bool bStamped = pData[0] == NET_TIMESTAMP_MARKER;
    // The identifier is the header's last byte: index 5 after marker and time, index 0 without
    // them.
    UINT nHeader = bStamped ? 6 : 1;
    if (nLength < nHeader)
        return SNetMessage::SHORT;
    message.nIdentifier = pData[nHeader - 1];
    message.bLibrary = message.nIdentifier < NET_KIND_OFFSET;
    if (message.bLibrary)
    {
        if (message.nIdentifier != ID_PONG)
            return SNetMessage::OK;
        // The ping answer: 4 bytes of time, then the responder's bytes.
        nHeader += 4;
        if (nLength < nHeader)
            return SNetMessage::SHORT;
        message.nIdentifier = NET_KIND_OFFSET + NET_KIND_PING_ANSWER;
        message.nKind = NET_KIND_PING_ANSWER;
        message.pPayload = pData + nHeader;
        message.nLength = nLength - nHeader;
        return SNetMessage::OK;
    }
    message.nKind = message.nIdentifier - NET_KIND_OFFSET;
    // DecodeText steps over the identifier itself, so it gets the identifier's index and not the
    // header's end.
    if (message.nKind == NET_KIND_TEXT)
        return DecodeText(pData, nLength, nHeader - 1, message);
    if (nLength - nHeader < 4)
        return SNetMessage::SHORT;
    const UINT nPayload = ReadU32(pData + nHeader);
    // For the 13-byte message of kind 20 this is 13 - 6 - 4 = 3, equal to the declared length,
    // hence OK.
    const UINT nLeft = nLength - nHeader - 4;
    if (nPayload > nLeft)
        return SNetMessage::SHORT;
    message.pPayload = pData + nHeader + 4;
    message.nLength = nPayload;
    return nPayload == nLeft ? SNetMessage::OK : SNetMessage::OVERSIZED;
}

const char* NetMessageResultText(SNetMessage::EResult result)
{
    switch (result)
    {
    case SNetMessage::OK:
        return "ok";
    case SNetMessage::EMPTY:
        return "empty message";
    case SNetMessage::SHORT:
        return "message shorter than its header or its declared payload";
    case SNetMessage::OVERSIZED:
        return "message longer than its declared payload";
    }
    return "unknown";
}
