#pragma once
// CScriptMission08ObjGostavSurvives: side objective 20, the knight Gostav kept alive. It never
// succeeds by itself; it warns whenever he comes under attack and fails with his death.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08ObjGostavSurvives : public IScriptBase
{
public:
    CScriptMission08ObjGostavSurvives();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_OBJ_GOSTAV_SURVIVES; }

    bool IsWarned() const { return m_bWarned; }

private:
    bool m_bWarned = false;
};
