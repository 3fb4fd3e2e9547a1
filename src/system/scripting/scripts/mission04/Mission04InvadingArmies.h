#pragma once
// CScriptMission04InvadingArmies: the waves against the camp on the game clock: the largest
// army at once, the cavalry after a minute with its cut scene, a second army after five minutes
// that waits until the human comes near or ten minutes pass, and the third army at ten.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;
class CLevel0AI;

class CScriptMission04InvadingArmies : public IScriptBase
{
public:
    // Older saves held one more army before the second.
    static constexpr int VERSION_NO_FIRST_ARMY = 167;
    // The save's error when the computer's player is missing.
    static constexpr int ERROR_NO_COMPUTER = 283;

    CScriptMission04InvadingArmies();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_INVADINGARMIES; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunFirstAttack(CLevel0AI& ai);
    bool RunCavalry(CLevel0AI& ai);
    void RunCavalryCutScene();
    bool RunSecondArmy();
    bool RunWaiting(CLevel0AI& ai);
    // The new forms of a wave, one per point, made into one army; null when none was made.
    static CArmy* CreateWave(const AArray<VECTOR>& aPoints, bool bCavalry);
    static void SendAgainstTheCamp(CLevel0AI& ai, CArmyLink& army);

    DWORD m_nPhase = 0;
    CArmyLink m_pSecondArmy; // not owned
    CArmyLink m_pThirdArmy;  // not owned
    bool m_bCalmShown = false;
    bool m_bSecondGiven = false;
    AArray<VECTOR> m_aCavalryPoints;
    AArray<VECTOR> m_aSecondPoints;
    AArray<VECTOR> m_aThirdPoints;
};
