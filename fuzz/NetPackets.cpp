// Any bytes as a message received from the other side: the message decoder never reads
// outside them, and the payload of a packet kind either builds its packet or gives none
// (logged), never a crash; a built packet with a captured stream also applies it.
#include "fuzz/FuzzCommandWorld.h"
#include "system/core/GameShell.h"
#include "system/core/network/NetMessage.h"
#include "system/core/network/NetPackets.h"
#include "system/foundation/constants/ConstArray.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void EnsureNetWorld()
{
    static CConstArray constants;
    static CGameShell shell;
    // The makers a peer would own, here for the whole run.
    static struct SMakers
    {
        SMakers() { CreateNetPacketMakers(aMakers); }
        ~SMakers()
        {
            for (CNetPacketMaker* pMaker : aMakers)
                delete pMaker;
        }
        AArray<CNetPacketMaker*> aMakers;
    } makers;
    EnsureFuzzCommandWorld();
    gpConstArray = &constants;
    gpGameShell = &shell;
}

template <typename MAKER> void ApplyCaptured(const SNetMessage& message)
{
    if (auto pPacket = ReceiveNetPacket<MAKER>(static_cast<int>(message.nLength), message.pPayload))
    {
        try
        {
            pPacket->Apply();
        }
        catch (const CString&)
        {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    EnsureNetWorld();
    SNetMessage message;
    if (DecodeNetMessage(pData, static_cast<UINT>(nSize), message) != SNetMessage::OK || message.bLibrary)
        return 0;
    if (message.nLength > 0 && (message.pPayload < pData || message.pPayload + message.nLength > pData + nSize))
        std::abort(); // the payload must lie inside the message
    const int nCode = NetPacketCodeOfKind(message.nKind);
    switch (nCode)
    {
    case CNPStartDeployMaker::NET_CODE:
        ApplyCaptured<CNPStartDeployMaker>(message);
        break;
    case CNPStartBattleMaker::NET_CODE:
        ApplyCaptured<CNPStartBattleMaker>(message);
        break;
    case CNPSetCameraMaker::NET_CODE:
        ApplyCaptured<CNPSetCameraMaker>(message);
        break;
    default:
        if (nCode >= 0)
            DeleteNetPacket(nCode, CreateNetPacket(nCode, message.pPayload, static_cast<int>(message.nLength)));
    }
    return 0;
}
