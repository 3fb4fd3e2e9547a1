/*
 * Turns the fields and game objects that host and client share into payloads and back. To send, a
 * packet writes its bytes and passes them through SendNetPacket to the shell's peer; to receive,
 * CreateNetPacket finds the maker registered for the code, whose packet reads the bytes in
 * Receive. Failed reads travel as exceptions up to CreateNetPacket, which ends them there. Stream
 * packets split the work: Receive only keeps the bytes, and a later Apply loads them into the
 * game's objects, so its exceptions reach whoever calls Apply.
 */
#include "system/core/network/NetPackets.h"

#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/core/network/NetBase.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

#include <cstring>
#include <vector>

std::map<int, CNetPacketMaker*> gNetPacketMakers;

namespace
{
// Thrown by a packet whose payload cannot be read; the maker's caller reports it.
void Require(bool bRead, const char* pszWhat)
{
    if (!bRead)
        throw CString(pszWhat);
}

// A negative length becomes 0 here, since the cast to ULONG would turn it into a huge size.
std::unique_ptr<CSLMemBuffer> LoadingStream(const BYTE* pData, int nLength)
{
    auto pStream = std::make_unique<CSLMemBuffer>(false, true);
    pStream->SetData(pData, nLength > 0 ? static_cast<ULONG>(nLength) : 0);
    return pStream;
}

bool SendStream(int nKind, CSLMemBuffer& stream, bool bCamera = false)
{
    // Flushed before the bytes and the length are taken. A stream that failed while being written
    // is not sent at all, so the receiver never sees part of a payload.
    stream.Flush();
    if (!stream.Succeeded())
        return false;
    return SendNetPacket(nKind, stream.GetData(), static_cast<int>(stream.GetLength()), bCamera);
}

CNetBase* ShellPeer()
{
    return gpGameShell ? gpGameShell->GetNetPeer() : nullptr;
}

// Stores the object, so that a load that breaks off can put it back.
std::unique_ptr<CSLMemBuffer> Snapshot(ISerializable& object)
{
    // Serialize works in both directions, and the stream's mode decides which: the same call
    // stores here and loads in Restore.
    auto pStream = std::make_unique<CSLMemBuffer>(true, true);
    object.Serialize(*pStream);
    pStream->Flush();
    return pStream;
}

void Restore(ISerializable& object, const CSLMemBuffer& snapshot)
{
    auto pStream = LoadingStream(snapshot.GetData(), static_cast<int>(snapshot.GetLength()));
    object.Serialize(*pStream);
}
} // namespace

// Makers and the factory

CNetPacketMaker::CNetPacketMaker(int nCode) : m_nCode(nCode)
{
    // The map does not own its makers; it only points to them for as long as they live.
    gNetPacketMakers[nCode] = this;
}

CNetPacketMaker::~CNetPacketMaker()
{
    // When a second set of makers registers before the first is deleted, the entries already point
    // to the second. Erasing by code alone would then unregister the live makers.
    const auto it = gNetPacketMakers.find(m_nCode);
    if (it != gNetPacketMakers.end() && it->second == this)
        gNetPacketMakers.erase(it);
}

// Each maker registers itself in its constructor, so filling the list fills gNetPacketMakers too,
// and deleting the makers later takes their entries out again.
void CreateNetPacketMakers(AArray<CNetPacketMaker*>& aMakers)
{
    aMakers.Add(new CNPConstArrayMaker());
    aMakers.Add(new CNPFastenMaker());
    aMakers.Add(new CNPFrameTimeMaker());
    aMakers.Add(new CNPReadyToBattleMaker());
    aMakers.Add(new CNPReadyToDeployMaker());
    aMakers.Add(new CNPReadyToDeploy2Maker());
    aMakers.Add(new CNPSelectMapMaker());
    aMakers.Add(new CNPSelectMultiPlayerStyleMaker());
    aMakers.Add(new CNPSelectWeatherMaker());
    aMakers.Add(new CNPSendCommandMaker());
    aMakers.Add(new CNPSetCameraMaker());
    aMakers.Add(new CNPSlowDownMaker());
    aMakers.Add(new CNPStartBattleMaker());
    aMakers.Add(new CNPStartDeployMaker());
    aMakers.Add(new CNPReadyToLoadMaker());
    aMakers.Add(new CNPStartLoadMaker());
    aMakers.Add(new CNPHeroesMaker());
    aMakers.Add(new CNPNewOriginSelectedMaker());
    aMakers.Add(new CNPSelectGameSpeedMaker());
    aMakers.Add(new CNPHostNameMaker());
}

INetPacket* CreateNetPacket(int nCode, const BYTE* pData, int nLength)
{
    // An unknown code is no broken payload: it gives null without a log line, and the connection
    // stays open.
    const auto it = gNetPacketMakers.find(nCode);
    if (it == gNetPacketMakers.end())
        return nullptr;
    CString sError;
    try
    {
        return it->second->Create(nLength > 0 ? pData : nullptr, nLength > 0 ? nLength : 0);
    }
    catch (const CString& sText)
    {
        sError = sText;
    }
    catch (...)
    {
        sError = "Unexpected exception";
    }
    // The address is read for the log before the connection is dropped.
    CNetBase* pPeer = ShellPeer();
    CoreLog(LOG_NET, 0, "Network packet %d from %s refused: %s; the connection is closed", nCode,
            pPeer ? pPeer->GetRemoteAddress().ToString(true) : "no peer", sError.GetString());
    if (pPeer)
        pPeer->DropConnection();
    return nullptr;
}

int NetPacketCodeOfKind(int nKind)
{
    switch (nKind)
    {
    // These three kinds do not follow the kind + 1 rule. Without its case, kind 13 would give 14,
    // the host name's code, and the constant table would be read as a name.
    case CNPHeroes::NET_KIND:
        return CNPHeroesMaker::NET_CODE;
    case CNPHostName::NET_KIND:
        return CNPHostNameMaker::NET_CODE;
    case CNPConstArray::NET_KIND:
        return CNPConstArrayMaker::NET_CODE;
    default:
        // Kind 5 gives 6 and kind 24 gives 25; 4 and 25 both give -1.
        return nKind >= CNPSelectMap::NET_KIND && nKind <= CNPSetCamera::NET_KIND ? nKind + 1 : -1;
    }
}

// INetPacket's destructor is protected and not virtual, so only the maker, which knows the class,
// can delete the packet. nCode must be the code the packet was created with, because Destroy casts
// without a check, and the maker must still be registered.
void DeleteNetPacket(int nCode, INetPacket* pPacket)
{
    if (!pPacket)
        return;
    const auto it = gNetPacketMakers.find(nCode);
    if (it != gNetPacketMakers.end())
        it->second->Destroy(pPacket);
}

bool SendNetPacket(int nKind, const BYTE* pData, int nLength, bool bCamera)
{
    CNetBase* pPeer = ShellPeer();
    if (!pPeer)
        return false;
    // Packets other than the camera share one ordered channel and so arrive in the order they were
    // sent. The camera goes unreliably on its own channel, so a lost one is not sent again and
    // holds up nothing else.
    if (bCamera)
        return pPeer->SendMessage(NET_CAMERA_PRIORITY, NET_CAMERA_RELIABILITY, NET_CAMERA_CHANNEL, nKind, nLength, pData);
    return pPeer->SendMessage(NET_PACKET_PRIORITY, NET_PACKET_RELIABILITY, NET_PACKET_CHANNEL, nKind, nLength, pData);
}

// Single values

template <int KIND, int DEFAULT> bool CNPValuePacket<KIND, DEFAULT>::Send()
{
    // Unsigned, so that the shifts are plain bit moves for negative values too: -1 goes out as
    // four bytes of 255, and 258 as 2, 1, 0, 0.
    const auto nValue = static_cast<std::uint32_t>(m_nValue);
    const BYTE ab[4] = {static_cast<BYTE>(nValue), static_cast<BYTE>(nValue >> 8), static_cast<BYTE>(nValue >> 16),
                        static_cast<BYTE>(nValue >> 24)};
    return SendNetPacket(KIND, ab, 4);
}

template <int KIND, int DEFAULT> void CNPValuePacket<KIND, DEFAULT>::Receive(const BYTE* pData, int nLength)
{
    // No exception here, unlike in the stream readers: the packet is still delivered, with its
    // default value, and the connection stays. Bytes after the fourth are ignored.
    if (nLength < 4 || !pData)
        return;
    m_nValue = static_cast<int>(static_cast<std::uint32_t>(pData[0]) | static_cast<std::uint32_t>(pData[1]) << 8 |
                                static_cast<std::uint32_t>(pData[2]) << 16 | static_cast<std::uint32_t>(pData[3]) << 24);
}

// The template's bodies exist only in this source file, so every KIND and DEFAULT pair that a
// packet class derives from needs its line here, with the same numbers, or the program does not
// link.
template class CNPValuePacket<5, -1>;
template class CNPValuePacket<6, 0>;
template class CNPValuePacket<7, 2>;
template class CNPValuePacket<14, 7>;
template class CNPValuePacket<15, 1>;

// Captured streams

CNPStreamPacket::CNPStreamPacket() = default;
// Defined here because the header only declares CSLMemBuffer, and the unique_ptr needs the
// complete type to delete it.
CNPStreamPacket::~CNPStreamPacket() = default;

void CNPStreamPacket::Receive(const BYTE* pData, int nLength)
{
    // Nothing is parsed yet, so a broken payload passes CreateNetPacket and shows only in Apply.
    m_pStream = LoadingStream(pData, nLength);
}

CSLMemBuffer& CNPStreamPacket::NewStoringStream()
{
    // Replaces the stream held before, so a reference from an earlier call is no longer valid.
    m_pStream = std::make_unique<CSLMemBuffer>(true, true);
    return *m_pStream;
}

bool CNPStreamPacket::SendStream(int nKind, bool bCamera)
{
    // A received packet holds a loading stream and cannot be sent on; only a captured one can.
    // Capture has already flushed it.
    if (!m_pStream || !m_pStream->IsStoring())
        return false;
    return SendNetPacket(nKind, m_pStream->GetData(), static_cast<int>(m_pStream->GetLength()), bCamera);
}

namespace
{
// A loading stream over the packet's bytes, whether it was captured here or received.
std::unique_ptr<CSLMemBuffer> ReadBack(CSLMemBuffer* pStream)
{
    // The new stream has its own read position, so the packet's stream is not used up and Apply
    // can run again.
    Require(pStream != nullptr, "the packet holds no stream");
    return LoadingStream(pStream->GetData(), static_cast<int>(pStream->GetLength()));
}
} // namespace

void CNPStartDeploy::Capture()
{
    CSLMemBuffer& stream = NewStoringStream();
    // Generator first, then clock: Apply reads in this order, and the two must change together.
    CRandomGenerator::GetInstance().Serialize(stream);
    if (CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr)
        pClock->Serialize(stream);
    stream.Flush();
}

void CNPStartDeploy::Apply()
{
    auto pStream = ReadBack(Stream());
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    // Checked before anything is loaded, so without a clock the generator stays as it was.
    Require(pClock != nullptr, "no game clock");
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // By the time the clock can fail, the generator already holds the sender's state; this copy is
    // the way back.
    const auto pBefore = Snapshot(random);
    random.Serialize(*pStream);
    try
    {
        pClock->Serialize(*pStream);
    }
    catch (...)
    {
        Restore(random, *pBefore);
        throw;
    }
}

void CNPStartBattle::Capture()
{
    CSLMemBuffer& stream = NewStoringStream();
    // Generators in the same state draw the same numbers, which lets both sides run the same
    // battle.
    CRandomGenerator::GetInstance().Serialize(stream);
    stream.Flush();
}

void CNPStartBattle::Apply()
{
    auto pStream = ReadBack(Stream());
    CRandomGenerator::GetInstance().Serialize(*pStream);
}

void CNPSetCamera::Capture()
{
    CSLMemBuffer& stream = NewStoringStream();
    // Without frame services the stream stays empty but exists, so Send still has something to
    // send.
    if (gpCoreFrameServices)
        gpCoreFrameServices->SerializeCameraMovement(stream);
    stream.Flush();
}

void CNPSetCamera::Apply()
{
    // Read back before the services are checked: a packet without a stream throws in either case.
    auto pStream = ReadBack(Stream());
    if (gpCoreFrameServices)
        gpCoreFrameServices->SerializeCameraMovement(*pStream);
}

// Forms

bool CNPReadyToDeploy::Send()
{
    CSLMemBuffer stream(true, true);
    // The flag decides alone: when it is false, neither count nor forms are written, even if
    // m_aForms holds some.
    stream.PutBool(m_bHasForms);
    if (m_bHasForms)
    {
        stream.PutInt(m_aForms.GetCount());
        for (SFormMapData& form : m_aForms)
            form.Serialize(stream);
    }
    return SendStream(NET_KIND, stream);
}

void CNPReadyToDeploy::Receive(const BYTE* pData, int nLength)
{
    // Cleared first, so a failed read or a false flag leaves no forms from an earlier payload.
    m_aForms.RemoveAll();
    auto pStream = LoadingStream(pData, nLength);
    Require(pStream->GetBool(m_bHasForms), "CNPReadyToDeploy: no flag");
    if (!m_bHasForms)
        return;
    int nCount = 0;
    Require(pStream->GetInt(nCount), "CNPReadyToDeploy: no count");
    // Every record takes bits, so a count past the bits left is a broken payload.
    Require(nCount >= 0 && static_cast<std::uint64_t>(nCount) <= pStream->GetRemainingBits(),
            "CNPReadyToDeploy: count past the payload");
    // Collected in a local list, so m_aForms is filled only once every record has been read.
    AArray<SFormMapData> aForms;
    for (int i = 0; i < nCount; ++i)
    {
        SFormMapData form;
        form.Serialize(*pStream);
        aForms.Add(form);
    }
    m_aForms = aForms;
}

bool CNPReadyToDeploy2::Send()
{
    CSLMemBuffer stream(true, true);
    stream.PutBool(m_bHasForms);
    // The array writes itself here, count included, and Load is its counterpart in Receive;
    // CNPReadyToDeploy writes count and records by hand instead.
    if (m_bHasForms)
        m_aForms.Serialize(stream);
    return SendStream(NET_KIND, stream);
}

void CNPReadyToDeploy2::Receive(const BYTE* pData, int nLength)
{
    m_aForms.RemoveAll();
    auto pStream = LoadingStream(pData, nLength);
    Require(pStream->GetBool(m_bHasForms), "CNPReadyToDeploy2: no flag");
    if (!m_bHasForms)
        return;
    AArray<CFormData> aForms;
    Require(aForms.Load(*pStream), "CNPReadyToDeploy2: fewer forms than counted");
    m_aForms = aForms;
}

// Heroes, host name, constants

bool CNPHeroes::Send()
{
    if (!gpGameShell)
        return false;
    // The network game's heroes are the host's as their records hold them, whatever a battle
    // before did to them; the client keeps them as its records.
    gpGameShell->RestoreHeroesForLevel();
    CSLMemBuffer stream(true, true);
    // The count lets the receiver compare rosters before it touches a hero. Records are matched by
    // position, so both rosters must have the same order.
    stream.PutInt(gpGameShell->GetHeroCount());
    for (int i = 0; i < gpGameShell->GetHeroCount(); ++i)
        gpGameShell->GetHero(i)->Serialize(stream);
    return SendStream(NET_KIND, stream);
}

void CNPHeroes::Receive(const BYTE* pData, int nLength)
{
    auto pStream = LoadingStream(pData, nLength);
    int nCount = 0;
    Require(pStream->GetInt(nCount), "CNPHeroes: no count");
    const int nLocal = gpGameShell ? gpGameShell->GetHeroCount() : 0;
    // A differing roster is no broken payload: the method returns normally, the packet is still
    // created and the connection stays open.
    if (nCount != nLocal)
    {
        if (gpCore && gpCore->GetLogger())
            gpCore->GetLogger()->Log(LOG_KERNEL, 0, "CNPHeroes::Receive Error! HeroCount doesn't match.");
        return;
    }
    // Every hero or none: the heroes as they were come back when the payload breaks off.
    std::vector<std::unique_ptr<CSLMemBuffer>> aBefore;
    for (int i = 0; i < nLocal; ++i)
        aBefore.push_back(Snapshot(*gpGameShell->GetHero(i)));
    // Declared outside the try, because the handler needs to know which hero failed.
    int nLoaded = 0;
    try
    {
        for (; nLoaded < nLocal; ++nLoaded)
            gpGameShell->GetHero(nLoaded)->Serialize(*pStream);
    }
    catch (...)
    {
        // The hero that failed may be half overwritten, so it is restored too. If hero 2 of 5
        // breaks off, heroes 0, 1 and 2 are put back, while 3 and 4 were never touched.
        for (int i = 0; i <= nLoaded && i < nLocal; ++i)
            Restore(*gpGameShell->GetHero(i), *aBefore[static_cast<size_t>(i)]);
        throw;
    }
    // Reached only after every hero has loaded, so heroes from a broken payload never become
    // records.
    gpGameShell->KeepHeroRecords();
}

bool CNPHostName::Send()
{
    CSLMemBuffer stream(true, true);
    stream.PutString(m_sName);
    return SendStream(NET_KIND, stream);
}

void CNPHostName::Receive(const BYTE* pData, int nLength)
{
    auto pStream = LoadingStream(pData, nLength);
    CString sName;
    Require(pStream->GetString(sName), "CNPHostName: no name");
    m_sName = sName;
}

bool CNPConstArray::Send()
{
    if (!gpConstArray)
        return false;
    CSLMemBuffer stream(true, true);
    gpConstArray->Serialize(stream);
    return SendStream(NET_KIND, stream);
}

void CNPConstArray::Receive(const BYTE* pData, int nLength)
{
    // A missing table is treated like an unreadable payload: the exception makes CreateNetPacket
    // close the connection.
    Require(gpConstArray != nullptr, "CNPConstArray: no constant table");
    auto pStream = LoadingStream(pData, nLength);
    // The table reads every slot into copies first and keeps its values when one fails.
    gpConstArray->Serialize(*pStream);
}

// Lockstep

bool CNPSendCommand::Send()
{
    CSLMemBuffer stream(true, true);
    // A copy is serialized, so the packet's own item stays as it was set.
    CCommandItem item(m_Item);
    item.Serialize(stream);
    stream.PutULong(m_nFrame);
    return SendStream(NET_KIND, stream);
}

void CNPSendCommand::Receive(const BYTE* pData, int nLength)
{
    auto pStream = LoadingStream(pData, nLength);
    try
    {
        // Read straight into the member: when this throws, the maker discards the whole packet, so
        // nobody sees a half-read item.
        m_Item.Serialize(*pStream);
    }
    catch (...)
    {
        // Gives the log the exact reason, worded to follow "refused:" in CreateNetPacket's line.
        // Other failures keep their own exception.
        if (pStream->RefusedAFloat())
            throw CString("its place, speed or direction is no finite number within a battle's range");
        throw;
    }
    Require(pStream->GetULong(m_nFrame), "CNPSendCommand: no frame");
}

bool CNPFrameTime::Send()
{
    CSLMemBuffer stream(true, true);
    stream.PutULong(m_nFrameTime);
    stream.PutULong(m_nFrame);
    return SendStream(NET_KIND, stream);
}

void CNPFrameTime::Receive(const BYTE* pData, int nLength)
{
    auto pStream = LoadingStream(pData, nLength);
    // Read into locals, so the members change together or not at all. The order, frame time before
    // frame, is the one Send writes.
    ULONG nFrameTime = 0;
    ULONG nFrame = 0;
    Require(pStream->GetULong(nFrameTime) && pStream->GetULong(nFrame), "CNPFrameTime: short payload");
    m_nFrameTime = nFrameTime;
    m_nFrame = nFrame;
}
