#pragma once
// CScriptMission01Ally: the allied mercenaries join the human once one of the human's forms
// comes near them; a step later the notice of new allies follows and the script ends.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission01Ally : public IScriptBase
{
public:
    // Older saves kept the take-over's counter here.
    static constexpr int VERSION_COUNTER_IN_WIN = 160;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION01_ALLY; }
};
