#pragma once
// CScriptDifficultyLevel: makes the computer's ordinary soldiers as tough as the campaign's
// difficulty asks. Its one step scales the hit points and attack values of every soldier of the
// listed players (heroes keep theirs) and ends; the scaled values are saved with the units.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CPlayer;
class CUnit;

class CScriptDifficultyLevel : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_GENERAL_DIFFICULTY_LEVEL; }

    // The new entry's index; -1 when the player is listed already (or is none).
    int AddPlayer(CPlayer* pPlayer);

private:
    static void ScaleUnit(CUnit& unit, float fHitPoints, float fDamage);

    AArray<CPlayer*> m_aPlayers; // not owned
};
