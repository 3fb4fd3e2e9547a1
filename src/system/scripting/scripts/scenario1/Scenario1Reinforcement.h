#pragma once
// CScriptScenario1Reinforcement: the column of the human's forms 7 to 16, in three armies,
// marching off the west edge. Each victory location the human holds earns four of its forms
// (last army first, last form first), which become his to command; a form that joins a fight
// leaves the column for good, and one that crosses the edge is lost. With the column gone the
// computer may leave its victory locations.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptScenario1Reinforcement : public IScriptBase
{
public:
    static constexpr int FORMS_PER_LOCATION = 4;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO1_REINFORCEMENT; }

    bool IsSetUp() const { return m_bSetUp; }
    int GetHandedOver() const { return m_nHandedOver; }
    const AArray<CArmyLink>& GetArmies() const { return m_aArmies; }

private:
    bool CreateArmies();
    // False ends the script.
    bool CleanUp();
    bool HandOver();

    bool m_bSetUp = false;
    int m_nHandedOver = 0;
    AArray<CArmyLink> m_aArmies; // the human's, by player and id: an order may delete one
};
