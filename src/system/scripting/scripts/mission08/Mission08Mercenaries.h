#pragma once
// CScriptMission08Mercenaries: the rebel mercenaries' script; their settings come from the
// loader and their objective from its own script, so its step does nothing and keeps it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08Mercenaries : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override { return true; }
    int GetTypeId() const override { return SOTID_MISSION08_MERCENARIES; }
};
