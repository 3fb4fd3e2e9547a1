#include "system/battlenet/SceneNet.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/math/BoundBox.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace
{
C_Halo* gpSceneNet = nullptr;

// The last heights the bound boxes asked for, by the point's bits: a form that stands or keeps
// its box asks the same four corners step after step. An entry holds while the net's ground
// serial is the one it was read under; no two nets share a serial, so it names the net too.
class CKeptBoxHeights
{
public:
    float Get(const C_Halo& net, float x, float y)
    {
        const std::uint32_t nX = std::bit_cast<std::uint32_t>(x);
        const std::uint32_t nY = std::bit_cast<std::uint32_t>(y);
        SEntry& entry = m_aEntries[Slot(nX, nY)];
        const std::uint32_t nSerial = net.GetGroundSerial();
        if (entry.nSerial != nSerial || entry.nX != nX || entry.nY != nY)
            entry = {nSerial, nX, nY, net.GetHeightBySerial(x, y)};
        return entry.fHeight;
    }

private:
    static constexpr int SLOT_BITS = 10;
    struct SEntry
    {
        std::uint32_t nSerial = 0; // no net's
        std::uint32_t nX = 0;
        std::uint32_t nY = 0;
        float fHeight = 0.0f;
    };
    static std::size_t Slot(std::uint32_t nX, std::uint32_t nY)
    {
        return ((nX * 0x9E3779B1u) ^ (nY * 0x85EBCA77u)) >> (32 - SLOT_BITS);
    }
    std::array<SEntry, std::size_t{1} << SLOT_BITS> m_aEntries{};
};

CKeptBoxHeights gKeptBoxHeights;

// Ground-mode bound boxes stand on the current scene's net.
float SceneNetHeight(float x, float y)
{
    const C_Halo* pNet = GetSceneNet();
    return pNet ? gKeptBoxHeights.Get(*pNet, x, y) : CBoundBox::HEIGHT_WITHOUT_NET;
}

[[maybe_unused]] const bool gbBoundBoxGround = (SetBoundBoxGroundHook(&SceneNetHeight), true);
} // namespace

C_Halo* GetSceneNet()
{
    if (gpSceneNet)
        return gpSceneNet;
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

void SetSceneNet(C_Halo* pNet)
{
    gpSceneNet = pNet;
}
