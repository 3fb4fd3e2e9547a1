#pragma once
// CScriptMission08ObjKillMercenaries: side objective 19, the rebel mercenaries (the third
// side) killed to the last form; its marker stands at their centre and the human is warned once
// when his forms come near them.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08ObjKillMercenaries : public IScriptBase
{
public:
    CScriptMission08ObjKillMercenaries();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_OBJ_KILL_MERCENARIES; }

private:
    bool m_bWarned = false;
};
