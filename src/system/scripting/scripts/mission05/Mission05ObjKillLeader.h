#pragma once
// CScriptMission05ObjKillLeader: the campaign's objective to kill the Fatamid leader once his
// force has come: done at his hero unit's death, failed when his force flees with him.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission05ObjKillLeader : public IScriptBase
{
public:
    static constexpr int VERSION_RESERVED = 142;

    CScriptMission05ObjKillLeader();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_OBJ_KILLLEADER; }
};
