#pragma once
// CScriptMission01ObjKillVillagers: the side objective of mission 01 (kind 29): kill both
// village defenders. The human is told of the village once, when coming near it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission01ObjKillVillagers : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 29;
    static constexpr int VERSION_HINT = 140;

    CScriptMission01ObjKillVillagers();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION01_OBJ_KILL_VILLAGERS; }

private:
    bool m_bHintShown = false;
};
