#pragma once
// CScriptMission11Loader: sets mission 11 up in its one step: the mission's other scripts, the
// difficulty, the victory location's points, the computer's AI settings, the markers, the
// camera, and on the battle core the fort's countdown and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission11Loader : public IScriptBase
{
public:
    static constexpr unsigned int FORT_COUNTDOWN_MS = 600000;

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_LOADER; }
};
