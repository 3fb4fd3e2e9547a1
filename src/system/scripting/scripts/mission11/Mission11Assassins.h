#pragma once
// CScriptMission11Assassins: in a battle without the kill-spies objective, assassins appear
// after twenty minutes and attack the spies.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission11Assassins : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_ASSASSINS; }
};
