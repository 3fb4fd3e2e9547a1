#pragma once
// CScriptMission04Loader: sets the camp's defence up in its one step: the mission's other
// scripts, the difficulty of the enemy and the hero's side, the camera and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission04Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_LOADER; }
};
