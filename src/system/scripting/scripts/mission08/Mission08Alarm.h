#pragma once
// CScriptMission08Alarm: once the general alarm has sounded, the alarm horn, the drums at the
// signal post and the signal fire on its marker; then it ends.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08Alarm : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_ALARM; }
};
