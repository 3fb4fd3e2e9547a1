#pragma once
// CScriptMission14Loader: sets mission 14 up in its one step: the mission's six other scripts,
// the difficulty, the computer's tuning, the locations' worth, the camera, the markers of the two
// objectives and the fair weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission14Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION14_LOADER; }
};
