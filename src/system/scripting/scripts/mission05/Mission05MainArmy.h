#pragma once
// CScriptMission05MainArmy: the enemy's main army against the camp in waves: the first when
// the human nears the camp's west side or after 19 minutes, the second twelve minutes later,
// and the rest against the human once he nears the approach points (all at once when that
// comes before the second wave).

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CLevel0AI;

class CScriptMission05MainArmy : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_MAINARMY; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunFirstAttack(CLevel0AI& ai);
    bool RunSecondAttack(CLevel0AI& ai);
    bool RunRest(CLevel0AI& ai);
    // The forms become an army sent against the camp; false, logged, when it cannot be.
    static bool AttackTheCamp(CLevel0AI& ai, int nFirst, const char* pszNoArmy);
    static bool AttackTheHuman(CLevel0AI& ai, int nFirst, int nCount, const char* pszLine);

    DWORD m_nPhase = 0;
};
