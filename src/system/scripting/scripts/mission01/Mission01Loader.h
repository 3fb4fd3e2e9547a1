#pragma once
// CScriptMission01Loader: sets mission 01 up in its one step: the mission's other scripts, the
// difficulty, the computer's caution, the camera and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission01Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION01_LOADER; }
};
