#pragma once
// CScriptMission06MorvahsRelative: the enemy lord's relative. He leads the attack on the camp
// five minutes in, falls back along his route once human forms come near him or the attackers,
// and joins his guard (the computer's forms 20 and 21), which wakes when it or he is engaged.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;
class CForm;

class CScriptMission06MorvahsRelative : public IScriptBase
{
public:
    enum EPhase : DWORD
    {
        PHASE_WAITING = 0,
        PHASE_LEADING_THE_ATTACK = 1,
        PHASE_RETREATING = 2,
        PHASE_WITH_THE_GUARD = 3,
    };

    CScriptMission06MorvahsRelative();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_MORVAHS_RELATIVE; }

    DWORD GetPhase() const { return m_nPhase; }
    CArmy* GetGuardArmy() const { return m_pGuardArmy; }

private:
    void AlertGuard(const CForm* pRelative);
    bool RunWaiting(CForm* pRelative);
    bool RunLeading(CForm* pRelative);
    bool RunRetreating(CForm* pRelative);

    DWORD m_nPhase = PHASE_WAITING;
    AArray<VECTOR> m_aRoute;
    CArmyLink m_pGuardArmy; // the computer's; not owned
};
