#pragma once
// CScriptMission13Loader: sets mission 13 up in its one step: the mission's other scripts, the
// difficulty, the computer's caution and range fights, the camera, the markers and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission13Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_LOADER; }
};
