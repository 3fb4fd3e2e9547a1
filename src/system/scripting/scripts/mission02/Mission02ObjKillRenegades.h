#pragma once
// CScriptMission02ObjKillRenegades: side objective of kind 1: kill the renegades. Its marker
// follows them while they are shown; the human is told once when he first comes close.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission02ObjKillRenegades : public IScriptBase
{
public:
    static constexpr int VERSION_HINT = 140;

    CScriptMission02ObjKillRenegades();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_OBJ_KILLRENEGADES; }

    bool IsHintShown() const { return m_bHintShown; }

private:
    bool m_bHintShown = false;
};
