#pragma once
// CScriptMission00IndependentEventInfos: the training notices of mission 00 (camera, selection,
// movement, archers, ambushes, strategic points, fatigue, attack, ranged fire, the hero's
// health, fighting modes, game speed, minimap) and its two short cut scenes, each given once
// when the situation it explains first arises.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission00IndependentEventInfos : public IScriptBase
{
public:
    static constexpr int VERSION_SHARED_COUNTERS_IN_WIN = 160;
    static constexpr int VERSION_FIRST_CUT_SCENE = 149;
    static constexpr int VERSION_SECOND_CUT_SCENE = 164;

    // What has been given, in the order of the save.
    enum EGiven : int
    {
        GIVEN_CAMERA,
        GIVEN_SELECTION,
        GIVEN_MOVEMENT,
        GIVEN_ARCHERS,
        GIVEN_AMBUSH,
        GIVEN_STRATEGIC_POINTS,
        GIVEN_RESERVED_1,
        GIVEN_RESERVED_2,
        GIVEN_FATIGUE,
        GIVEN_RANGED_FIRE,
        GIVEN_ATTACK,
        GIVEN_HERO_IN_DANGER,
        GIVEN_GAME_SPEED,
        GIVEN_FIGHTING_MODES,
        GIVEN_MINIMAP,
        GIVEN_AMBUSH_CUT_SCENE,
        GIVEN_HILLS_CUT_SCENE,
        GIVEN_COUNT
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION00_INDEPENDENT_EVENTINFOS; }

    bool IsGiven(int nEntry) const { return m_abGiven[nEntry]; }

private:
    // Each entry's step: false ends the script.
    bool GiveByTime(int nEntry, int nTitle, int nBody, int nNotice, DWORD nAfterMs);
    bool GiveAfterCounter(int nEntry, int nTitle, int nBody, int nNotice, DWORD nCounter, DWORD nAfterMs);
    bool GiveSelection();
    bool GiveMovement();
    bool GiveArchers();
    bool GiveAmbushCutScene();
    bool GiveHillsCutScene();
    bool GiveFatigue();
    bool GiveAttack();
    bool GiveRangedFire();
    bool GiveHeroInDanger();
    void Give(int nEntry, int nTitle, int nBody, int nNotice);

    bool m_abGiven[GIVEN_COUNT] = {};
};
