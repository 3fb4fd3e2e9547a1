#pragma once
// CScriptMission11Besiegers: three besieger armies (the computer's forms 9 to 15) march on their
// targets and go to the computer's AI one by one when shot at or approached; once the trebuchet
// is captured the rest go too, sent against it.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission11Besiegers : public IScriptBase
{
public:
    static constexpr int VERSION_TARGETS = 152;

    CScriptMission11Besiegers();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_BESIEGERS; }

    bool IsReady() const { return m_bReady; }
    const AArray<CArmyLink>& GetArmies() const { return m_aArmies; }
    const AArray<VECTOR>& GetTargets() const { return m_aTargets; }

private:
    bool SetUp();
    void HandOverProvokedArmies();
    bool SendAllAgainstTheCatapult();

    bool m_bReady = false;
    AArray<CArmyLink> m_aArmies; // the computer's, by player and id: an order may delete one
    AArray<VECTOR> m_aTargets;
};
