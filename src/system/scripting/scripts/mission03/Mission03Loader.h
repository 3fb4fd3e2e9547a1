#pragma once
// CScriptMission03Loader: sets the night raid up in its one step: the mission's other scripts,
// the banner's worth, the computer's caution and difficulty, the camera, the forms' lights,
// the night and the sight ring.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission03Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_LOADER; }

private:
    static void LightRaiders();
    // False when the camp lacks a patrol form; the forms lit so far keep their light.
    static bool LightPatrols();
};
