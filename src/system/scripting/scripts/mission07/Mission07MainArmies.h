#pragma once
// CScriptMission07MainArmies: the computer's tower guards and its two relief armies. The first
// army enters after three minutes, gathers at the gathering point and takes the tower guards
// in; the second enters after fifteen minutes, joins the first (up to 16 forms), and both go to
// the computer's AI. An army the human strikes early goes to the AI at once.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;
class CLevel0AI;

class CScriptMission07MainArmies : public IScriptBase
{
public:
    static constexpr int VERSION_FLAG_IN_WIN = 160;
    static constexpr int JOINED_FORM_LIMIT = 16;

    // The armies' phases: the first goes 0, 1, 2, 3, 4; the second 0, 1, 2, 4 (it marches in
    // phase 4) and 5 after the join; both end in 6, with the AI.
    enum EPhase : DWORD
    {
        PHASE_WAITING = 0,
        PHASE_ARRIVED = 1,
        PHASE_FACING_GATHERING_POINT = 2,
        PHASE_MARCHING = 3,
        PHASE_AT_GATHERING_POINT = 4,
        PHASE_JOINED = 5,
        PHASE_WITH_AI = 6,
    };

    CScriptMission07MainArmies();
    ~CScriptMission07MainArmies() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_MAIN_ARMIES; }

    DWORD GetFirstPhase() const { return m_nFirstPhase; }
    DWORD GetSecondPhase() const { return m_nSecondPhase; }
    CArmy* GetFirstArmy() const { return m_pFirstArmy; }
    CArmy* GetSecondArmy() const { return m_pSecondArmy; }
    bool AreTowerGuardsMerged() const { return m_bTowerGuardsMerged; }

private:
    void AlertTowerGuards();
    void HandOverStruckArmies();
    bool RunFirstArmy();
    bool RunSecondArmy(CLevel0AI* pAI);
    void MergeTowerGuards();
    void JoinArmies(CLevel0AI* pAI);
    void HandOverSecondArmy(CLevel0AI* pAI, bool bForced, const char* pszLine);
    static CArmy* CreateSecondArmy();

    DWORD m_nFirstPhase = PHASE_WAITING;
    DWORD m_nSecondPhase = PHASE_WAITING;
    CArmyLink m_pFirstArmy;  // the computer's; not owned
    CArmyLink m_pSecondArmy; // the computer's; not owned
    CArmyLink m_pTowerGuards; // the computer's; not owned
    DWORD m_nReinforcementTimer;
    bool m_bReserved = false;
    bool m_bTowerGuardsMerged = false;
};
