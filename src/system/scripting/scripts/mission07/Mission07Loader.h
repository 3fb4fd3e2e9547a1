#pragma once
// CScriptMission07Loader: sets mission 07 up in its one step: the mission's other scripts, the
// computer players' caution, the difficulty of both computer sides, the camera and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission07Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_LOADER; }
};
