#pragma once
// CScriptMission05Loader: sets the camp's defence up in its one step: the footmen's reach, the
// mission's other scripts, the enemy's difficulty, the watch tower's marker, the camera and the
// weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission05Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_LOADER; }

private:
    static void SetFootmenEngageRadius();
};
