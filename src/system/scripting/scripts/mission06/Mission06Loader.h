#pragma once
// CScriptMission06Loader: sets mission 06 up in its one step: the mission's other scripts, the
// difficulty, the computer's caution and stay-put order, the camera and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission06Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_LOADER; }
};
