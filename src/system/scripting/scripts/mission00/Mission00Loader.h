#pragma once
// CScriptMission00Loader: sets the training battle up in its one step: the mission's other
// scripts, the difficulty, the computer's archers firing at will from where they stand, the
// camera and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission00Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION00_LOADER; }
};
