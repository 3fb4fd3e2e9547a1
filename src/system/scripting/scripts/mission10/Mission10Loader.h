#pragma once
// CScriptMission10Loader: sets mission 10 up in its one step: the mission's other scripts, the
// difficulty, the camera and the sand storm's weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission10Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_LOADER; }
};
