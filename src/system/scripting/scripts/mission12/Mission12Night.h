#pragma once
// CScriptMission12Night: dusk falls 21 minutes into the defence: the player is told to hold on
// until sunset, and the weather turns to night over five minutes.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission12Night : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_NIGHT; }
};
