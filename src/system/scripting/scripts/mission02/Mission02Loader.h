#pragma once
// CScriptMission02Loader: sets mission 02 up in its one step: the scouts and the waiting
// ambushers, a victory point more on the tower, the computer keeping its locations, the
// mission's other scripts, the difficulty, the camera and the weather. A battle with fewer than
// three victory locations gets none of the mission's scripts.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission02Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_LOADER; }
};
