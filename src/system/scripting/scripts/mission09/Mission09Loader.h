#pragma once
// CScriptMission09Loader: sets mission 09 up in its one step: the mission's other scripts, the
// difficulty of both computer players, the assembly place's map marker, the camera and the
// weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_LOADER; }
};
