#pragma once
// CScriptMission12Loader: sets mission 12 up in its one step: the mission's other scripts, the
// difficulty, the computer's guarding settings, the settlements' points and markers, the
// camera, the weather and the prisoners, who never seek a fight.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission12Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_LOADER; }
};
