#pragma once
// CScriptMission06Village: the village held by the computer (its forms 15 to 17): when a
// controllable human form comes within 1500 of one of them, or they are shot at, all three take
// on enemies far and wide and the script ends.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission06Village : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_VILLAGE; }
};
