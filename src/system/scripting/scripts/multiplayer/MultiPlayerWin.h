#pragma once
// CScriptMultiPlayerWin: the verdict of a two-player battle, spoken from the local player's
// side (player 0's in a battle the computer fights on both sides). A side loses when all its forms are dead; with both gone in the same step player 0's
// loss is found first, so that both peers name the same winner. Otherwise a side wins that
// holds the required number of victory locations. The verdict closes the objective, sets the
// winner's flag and ends the script.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CPlayer;

class CScriptMultiPlayerWin : public IScriptBase
{
public:
    // The locations a side must hold: one fewer than there are, but never fewer than the
    // constant asks for.
    static int GetRequiredLocations();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MULTIPLAYER_WIN; }

private:
    static CPlayer* FindSpeakingPlayer();
    static int CountHeldLocations(const CPlayer* pPlayer);
    static void Declare(bool bWon, CPlayer* pLocal, CPlayer* pEnemy);
};
