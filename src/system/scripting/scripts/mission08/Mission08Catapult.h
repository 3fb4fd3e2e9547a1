#pragma once
// CScriptMission08Catapult: the enemy trebuchet "Katapult" and its two guards (the computer's
// forms 11 and 12). The guards wake when struck or approached; the trebuchet, unless held by its
// marker, shoots every run at a human form in its range drawn at random.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission08Catapult : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_CATAPULT; }

    CArmy* GetGuardArmy() const { return m_pGuardArmy; }
    bool AreGuardsAlarmed() const { return m_bGuardsAlarmed; }

private:
    CArmyLink m_pGuardArmy; // the computer's; not owned
    bool m_bGuardsAlarmed = false;
};
