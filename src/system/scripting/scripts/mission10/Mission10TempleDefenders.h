#pragma once
// CScriptMission10TempleDefenders: the guard of the old temple's three defenders (the computer's forms 14 to
// 16), kept at its post and roused far around when shot at.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission10/Mission10DefenderGuard.h"

class CScriptMission10TempleDefenders : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override { m_guard.Serialize(buffer); }
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_TEMPLE_DEFENDERS; }

    const Mission10::CDefenderGuard& GetGuard() const { return m_guard; }

private:
    Mission10::CDefenderGuard m_guard;
};
