#pragma once
// CScriptMission14Win: mission 14's verdict. The human takes the main square (victory location
// 0), then three of the other locations, and keeps them: the street fights begin; when the
// counter-attack on the square is all but destroyed his relief army comes, and five seconds
// later he has won. Losing the square to the computer, or a location of the three, or the main
// hero loses at once. It plays the intro and owns, saves and resets the mission's shared values.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CEgysegtulajdonsag;
class CMissionObjective;
class CVictoryLocationBase;

class CScriptMission14Win : public IScriptBase
{
public:
    static constexpr DWORD RELIEF_COUNTDOWN_MS = 5000;
    static constexpr float RELIEF_RATIO = 0.05f;

    CScriptMission14Win();
    ~CScriptMission14Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION14_WIN; }

    bool IsIntroPlayed() const { return m_bIntroPlayed; }
    bool IsVictoryPending() const { return m_bVictoryPending; }
    DWORD GetReliefCountdown() const { return m_nReliefCountdown; }

private:
    // False when the battle is lost: the script ends.
    bool WatchMainLocation(CMissionObjective& objective, const CVictoryLocationBase& main);
    bool WatchOtherLocations(CMissionObjective& objective);
    void Lose(CMissionObjective& objective, const char* pszReason);
    // True when the countdown has run out.
    bool WatchRelief();
    void SendRelief();
    void PlayIntro();

    bool m_bIntroPlayed = false;
    bool m_bVictoryPending = false;
    DWORD m_nReliefCountdown;
    AArray<AArray<VECTOR>> m_aReliefGroups;
    AArray<VECTOR> m_aReliefTargets;
    AArray<const CEgysegtulajdonsag*> m_aReliefTemplates;
};
