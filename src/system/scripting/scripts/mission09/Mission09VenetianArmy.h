#pragma once
// CScriptMission09VenetianArmy: once both of the Venetians' attackers are dead the Venetians
// (the human's forms 0 and 1) come under the human's command.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09VenetianArmy : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_VENETIANARMY; }
};
