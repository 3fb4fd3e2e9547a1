#pragma once
// CScriptScenario4Defenders: the computer's forms 0 to 4 and two more placed at random guard
// posts wait in armies by the road. Each army goes to the computer's AI when the fog lifts, when
// it is shot at or when the human comes near, and attacks the nearer watch tower.

#include "system/forces/players/ArmyLink.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CArmy;

class CScriptScenario4Defenders : public IScriptBase
{
public:
    static constexpr int OLD_FORMS = 5;
    static constexpr int EXTRA_FORMS = 2;
    static constexpr int EXTRA_SOLDIERS = 48;
    static constexpr float ALARM_RANGE = 1500.0f;

    CScriptScenario4Defenders();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO4_DEFENDERS; }

    bool IsInitialised() const { return m_bInitialised; }
    const AArray<CArmyLink>& GetWaitingArmies() const { return m_aWaiting; }
    const AArray<VECTOR>& GetGuardPositions() const { return m_aGuardPositions; }

private:
    bool Initialise();
    bool IsDisturbed(const CArmy* pArmy) const;
    bool Release(int nIndex);

    AArray<CArmyLink> m_aWaiting; // the computer's, by player and id: an order may delete one
    bool m_bInitialised = false;
    AArray<VECTOR> m_aGuardPositions;
};
