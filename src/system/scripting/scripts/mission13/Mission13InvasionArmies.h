#pragma once
// CScriptMission13InvasionArmies: the four waves of the Fatimid army. The forms on the map from
// the start march on the pass (victory location 0) in two parts at one and two minutes; each
// later wave comes once the computer's strength has fallen far enough against the human's: the
// second and the fourth against the pass, the third in five groups, four of them against the
// human's first forms. Cut scenes announce the first, second and fourth.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission13InvasionArmies : public IScriptBase
{
public:
    enum EState : DWORD
    {
        STATE_FIRST_PART_1 = 0,
        STATE_FIRST_PART_2 = 1,
        STATE_FIRST_CUT_SCENE = 2,
        STATE_SECOND_WAVE = 3,
        STATE_SECOND_CUT_SCENE = 4,
        STATE_THIRD_WAVE = 5,
        STATE_FOURTH_WAVE = 6,
        STATE_FOURTH_CUT_SCENE = 7,
        STATE_DONE = 8,
    };

    CScriptMission13InvasionArmies();
    ~CScriptMission13InvasionArmies() override;
    CScriptMission13InvasionArmies(const CScriptMission13InvasionArmies&) = delete;
    CScriptMission13InvasionArmies& operator=(const CScriptMission13InvasionArmies&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_INVASION_ARMIES; }

    DWORD GetState() const { return m_nState; }
    const AArray<AArray<VECTOR>>& GetSecondWave() const { return m_aSecondWave; }
    const AArray<AArray<VECTOR>>& GetThirdWave() const { return m_aThirdWave; }

private:
    bool RunFirstPart(DWORD nAfterMs, const char* pszLog, int nFirstForm);
    bool RunWave(float fBelowRatio);
    bool RunCutScene(DWORD nCounter, int nCutScene, int nSubtitle);
    void SendSecondWave();
    void SendThirdWave();
    void SendFourthWave();
    static void SendFirstArmy(int nFirstForm);
    static void CreateInvasionArmy(const AArray<VECTOR>& aPoints, CForm* pTarget);
    static void SerializeWave(CSLBuffer& buffer, AArray<AArray<VECTOR>>& aWave);

    DWORD m_nState = STATE_FIRST_PART_1;
    DWORD m_nSecondCounter;
    DWORD m_nFourthCounter;
    AArray<AArray<VECTOR>> m_aSecondWave;
    AArray<AArray<VECTOR>> m_aThirdWave;
    AArray<AArray<VECTOR>> m_aFourthWave;
};
