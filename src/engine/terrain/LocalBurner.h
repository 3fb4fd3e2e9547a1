#pragma once
// C_LocalBurner: draws burning spots on the map through a fixed pool of ten particle-system
// managers; each spot names the manager that draws it. The battle core keeps one for its scene
// and draws it after the effects.

#include "platform/engine/DeviceRestorable.h"
#include "platform/particles/ParticleSystemManager.h"
#include "system/foundation/stream/AArray.h"

#include <cstdint>

// One burning spot (84 bytes): the index 0 to 9 of its manager, and the spot's own data.
struct SLocalBurnInfo
{
    int m_nManager = 0;
    BYTE m_abData[80] = {};
};
static_assert(sizeof(SLocalBurnInfo) == 84, "a burn spot is 84 bytes");

class C_LocalBurner : public CDeviceRestorable
{
public:
    static constexpr int MANAGER_COUNT = 10;

    // Ten managers on the scene's device, no callbacks, sorted by emitter distance.
    C_LocalBurner();
    ~C_LocalBurner() override;
    C_LocalBurner(const C_LocalBurner&) = delete;
    C_LocalBurner& operator=(const C_LocalBurner&) = delete;

    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    // Every spot, in order, by its manager with the identity matrix and no flags; a spot naming
    // no manager of the pool is passed over.
    void Render();

    int GetManagerCount() const { return m_aManagers.GetCount(); }
    CParticleSystemManager* GetManager(int i) const { return m_aManagers[i]; }
    AArray<SLocalBurnInfo>& GetBurnInfos() { return m_aBurnInfos; }

private:
    AArray<CParticleSystemManager*> m_aManagers; // owned
    AArray<SLocalBurnInfo> m_aBurnInfos;
};
