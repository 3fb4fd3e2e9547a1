#pragma once
// CScriptMission03Prisoner: the captive priest's party. On the camp's alarm, or when their
// guard is shot at, the guard turns on them; once the guard is dead they walk out of the camp
// and then run from it, and near their escape point they are rescued.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission03Prisoner : public IScriptBase
{
public:
    static constexpr int VERSION_ESCAPE_POINT = 165;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_PRISONER; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    void TurnTheGuard(CForm* pGuard, CForm* pPrisoners);
    bool RunPhase(CForm* pGuard, CForm* pPrisoners);
    void Flee(CForm* pPrisoners);

    DWORD m_nPhase = 0;
    bool m_bGuardAttacks = false;
    VECTOR m_vEscape;
};
