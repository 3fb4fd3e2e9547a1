#pragma once
// The twenty packet classes and their makers. The kind is the message kind on the wire, the
// code the maker's and the receiver's event code: one more than the kind, except for the
// heroes (11, 13), the host name (12, 14) and the constant table (13, 12).

#include "platform/mfc/String.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetPacket.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/FormMapData.h"

#include <memory>

class CSLMemBuffer;

// Packets send with priority 2, reliability 3 (reliable ordered) on channel 2; the camera
// unreliable on channel 3.
constexpr int NET_PACKET_PRIORITY = 2;
constexpr int NET_PACKET_RELIABILITY = 3;
constexpr int NET_PACKET_CHANNEL = 2;
constexpr int NET_CAMERA_PRIORITY = 0;
constexpr int NET_CAMERA_RELIABILITY = 0;
constexpr int NET_CAMERA_CHANNEL = 3;

// Sends a payload through the shell's peer; false without one.
bool SendNetPacket(int nKind, const BYTE* pData, int nLength, bool bCamera = false);

// One i32 as 4 raw little-endian bytes; a shorter payload leaves the default.
template <int KIND, int DEFAULT> class CNPValuePacket : public INetPacket
{
public:
    static constexpr int NET_KIND = KIND;
    bool Send() override;
    void Receive(const BYTE* pData, int nLength) override;
    int GetValue() const { return m_nValue; }
    void SetValue(int nValue) { m_nValue = nValue; }

private:
    int m_nValue = DEFAULT;
};

// No payload; receiving reads nothing.
template <int KIND> class CNPEmptyPacket : public INetPacket
{
public:
    static constexpr int NET_KIND = KIND;
    bool Send() override { return SendNetPacket(KIND, nullptr, 0); }
    void Receive(const BYTE*, int) override {}
};

// A captured stream: capture writes the objects, apply makes them read themselves back.
class CNPStreamPacket : public INetPacket
{
public:
    CNPStreamPacket();
    ~CNPStreamPacket();
    CNPStreamPacket(const CNPStreamPacket&) = delete;
    CNPStreamPacket& operator=(const CNPStreamPacket&) = delete;
    void Receive(const BYTE* pData, int nLength) override;
    bool HasStream() const { return m_pStream != nullptr; }

protected:
    bool SendStream(int nKind, bool bCamera = false);
    CSLMemBuffer& NewStoringStream();
    CSLMemBuffer* Stream() const { return m_pStream.get(); }

private:
    std::unique_ptr<CSLMemBuffer> m_pStream;
};

class CNPSelectMap final : public CNPValuePacket<5, -1>
{
};
class CNPSelectWeather final : public CNPValuePacket<6, 0>
{
};
class CNPSelectMultiPlayerStyle final : public CNPValuePacket<7, 2>
{
};
class CNPNewOriginSelected final : public CNPValuePacket<14, 7>
{
};
class CNPSelectGameSpeed final : public CNPValuePacket<15, 1>
{
};

class CNPReadyToLoad final : public CNPEmptyPacket<16>
{
};
class CNPStartLoad final : public CNPEmptyPacket<17>
{
};
class CNPReadyToBattle final : public CNPEmptyPacket<18>
{
};
class CNPSlowDown final : public CNPEmptyPacket<22>
{
};
class CNPFasten final : public CNPEmptyPacket<23>
{
};

class CNPReadyToDeploy final : public INetPacket
{
public:
    static constexpr int NET_KIND = 8;
    bool Send() override;
    void Receive(const BYTE* pData, int nLength) override;
    bool HasForms() const { return m_bHasForms; }
    void SetHasForms(bool bHasForms) { m_bHasForms = bHasForms; }
    AArray<SFormMapData>& GetForms() { return m_aForms; }

private:
    bool m_bHasForms = false;
    AArray<SFormMapData> m_aForms;
};

class CNPReadyToDeploy2 final : public INetPacket
{
public:
    static constexpr int NET_KIND = 9;
    bool Send() override;
    void Receive(const BYTE* pData, int nLength) override;
    bool HasForms() const { return m_bHasForms; }
    void SetHasForms(bool bHasForms) { m_bHasForms = bHasForms; }
    void SetForms(const AArray<CFormData>& aForms) { m_aForms = aForms; }
    const AArray<CFormData>& GetForms() const { return m_aForms; }

private:
    bool m_bHasForms = false;
    AArray<CFormData> m_aForms;
};

// The random generator, then the game clock.
class CNPStartDeploy final : public CNPStreamPacket
{
public:
    static constexpr int NET_KIND = 10;
    bool Send() override { return SendStream(NET_KIND); }
    void Capture();
    // Both objects or neither: a clock that cannot be read puts the generator back.
    void Apply();
};

// The random generator's whole state.
class CNPStartBattle final : public CNPStreamPacket
{
public:
    static constexpr int NET_KIND = 19;
    bool Send() override { return SendStream(NET_KIND); }
    void Capture();
    void Apply();
};

// The camera's movement state, through the screen of the running battle.
class CNPSetCamera final : public CNPStreamPacket
{
public:
    static constexpr int NET_KIND = 24;
    bool Send() override { return SendStream(NET_KIND, true); }
    void Capture();
    void Apply();
};

// The shell's hero roster, in roster order; the host's data overwrites the client's.
class CNPHeroes final : public INetPacket
{
public:
    static constexpr int NET_KIND = 11;
    bool Send() override;
    // A count that differs from the local roster is logged and changes nothing; a payload
    // that breaks off puts every hero back as it was and throws.
    void Receive(const BYTE* pData, int nLength) override;
};

class CNPHostName final : public INetPacket
{
public:
    static constexpr int NET_KIND = 12;
    bool Send() override;
    void Receive(const BYTE* pData, int nLength) override;
    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }

private:
    CString m_sName;
};

// The whole constant table; reading replaces every value, or none.
class CNPConstArray final : public INetPacket
{
public:
    static constexpr int NET_KIND = 13;
    bool Send() override;
    void Receive(const BYTE* pData, int nLength) override;
};

class CNPSendCommand final : public INetPacket
{
public:
    static constexpr int NET_KIND = 20;
    bool Send() override;
    void Receive(const BYTE* pData, int nLength) override;
    void SetItem(const CCommandItem& item) { m_Item = item; }
    const CCommandItem& GetItem() const { return m_Item; }
    void SetFrame(ULONG nFrame) { m_nFrame = nFrame; }
    ULONG GetFrame() const { return m_nFrame; }

private:
    CCommandItem m_Item;
    ULONG m_nFrame = 0;
};

class CNPFrameTime final : public INetPacket
{
public:
    static constexpr int NET_KIND = 21;
    bool Send() override;
    void Receive(const BYTE* pData, int nLength) override;
    void SetFrameTime(ULONG nFrameTime) { m_nFrameTime = nFrameTime; }
    ULONG GetFrameTime() const { return m_nFrameTime; }
    void SetFrame(ULONG nFrame) { m_nFrame = nFrame; }
    ULONG GetFrame() const { return m_nFrame; }

private:
    ULONG m_nFrameTime = 0;
    ULONG m_nFrame = 0;
};

// A maker for each class: it creates the packet, reads it, and deletes it again when the
// payload cannot be read.
template <typename PACKET, int CODE> class CNPMaker : public CNetPacketMaker
{
public:
    using Packet = PACKET;
    static constexpr int NET_CODE = CODE;
    CNPMaker() : CNetPacketMaker(CODE) {}
    INetPacket* Create(const BYTE* pData, int nLength) override
    {
        auto pPacket = std::make_unique<PACKET>();
        pPacket->Receive(pData, nLength);
        return pPacket.release();
    }
    void Destroy(INetPacket* pPacket) const override { delete static_cast<PACKET*>(pPacket); }
};

using CNPSelectMapMaker = CNPMaker<CNPSelectMap, 6>;
using CNPSelectWeatherMaker = CNPMaker<CNPSelectWeather, 7>;
using CNPSelectMultiPlayerStyleMaker = CNPMaker<CNPSelectMultiPlayerStyle, 8>;
using CNPReadyToDeployMaker = CNPMaker<CNPReadyToDeploy, 9>;
using CNPReadyToDeploy2Maker = CNPMaker<CNPReadyToDeploy2, 10>;
using CNPStartDeployMaker = CNPMaker<CNPStartDeploy, 11>;
using CNPConstArrayMaker = CNPMaker<CNPConstArray, 12>;
using CNPHeroesMaker = CNPMaker<CNPHeroes, 13>;
using CNPHostNameMaker = CNPMaker<CNPHostName, 14>;
using CNPNewOriginSelectedMaker = CNPMaker<CNPNewOriginSelected, 15>;
using CNPSelectGameSpeedMaker = CNPMaker<CNPSelectGameSpeed, 16>;
using CNPReadyToLoadMaker = CNPMaker<CNPReadyToLoad, 17>;
using CNPStartLoadMaker = CNPMaker<CNPStartLoad, 18>;
using CNPReadyToBattleMaker = CNPMaker<CNPReadyToBattle, 19>;
using CNPStartBattleMaker = CNPMaker<CNPStartBattle, 20>;
using CNPSendCommandMaker = CNPMaker<CNPSendCommand, 21>;
using CNPFrameTimeMaker = CNPMaker<CNPFrameTime, 22>;
using CNPSlowDownMaker = CNPMaker<CNPSlowDown, 23>;
using CNPFastenMaker = CNPMaker<CNPFasten, 24>;
using CNPSetCameraMaker = CNPMaker<CNPSetCamera, 25>;

// The received packet of the maker's code as its class; none when it was not built or the
// code's maker is of another class.
template <typename MAKER> std::unique_ptr<typename MAKER::Packet> ReceiveNetPacket(int nLength, const BYTE* pData)
{
    INetPacket* pPacket = CreateNetPacket(MAKER::NET_CODE, pData, nLength);
    if (!pPacket)
        return nullptr;
    const auto it = gNetPacketMakers.find(MAKER::NET_CODE);
    if (it == gNetPacketMakers.end() || !dynamic_cast<MAKER*>(it->second))
    {
        DeleteNetPacket(MAKER::NET_CODE, pPacket);
        return nullptr;
    }
    return std::unique_ptr<typename MAKER::Packet>(static_cast<typename MAKER::Packet*>(pPacket));
}
