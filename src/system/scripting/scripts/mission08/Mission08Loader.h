#pragma once
// CScriptMission08Loader: sets mission 08 up in its one step: the mission's other scripts, the
// difficulty of both computer sides, the camera, the mercenaries' and the trebuchet's settings
// and the rainy dawn.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_LOADER; }
};
