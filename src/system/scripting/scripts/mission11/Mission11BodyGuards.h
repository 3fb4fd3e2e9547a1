#pragma once
// CScriptMission11BodyGuards: the injured noble's guard hiding in a house wakes up and takes on
// enemies far around once it is shot at or a human form comes within 1000.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission11BodyGuards : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_BODYGUARDS; }
};
