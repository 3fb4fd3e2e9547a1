#pragma once
// CScriptMission10VLDefenders: the guard of the village's guard tower, three of the computer's forms (1 to
// 3), kept at its post and roused far around when shot at.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission10/Mission10DefenderGuard.h"

class CScriptMission10VLDefenders : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override { m_guard.Serialize(buffer); }
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_VL_DEFENDERS; }

    const Mission10::CDefenderGuard& GetGuard() const { return m_guard; }

private:
    Mission10::CDefenderGuard m_guard;
};
