#pragma once
// CScriptMission10AuxiliaryTroops: the human's troops lost in the storm: three hidden forms of
// archers at one of five places drawn at random, not the human's to command. Seen from 3000 (or
// at once when the storm is gone) they show; found from 1000 they join the human, and their
// marker leaves the map.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission10AuxiliaryTroops : public IScriptBase
{
public:
    static constexpr int VERSION_SPOTTED = 153;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_AUXILIARY_TROOPS; }

    CArmy* GetArmy() const { return m_pArmy; }
    bool IsSpotted() const { return m_bSpotted; }

private:
    static CArmy* CreateTroops();
    bool RunSpotted();

    CArmyLink m_pArmy; // the human's; not owned
    bool m_bSpotted = false;
};
