#pragma once
// CLevel0AI: the level-0 battle AI of a computer player. This holds what the core and its
// console ask of it so far: the orders that force its hand. Without a tactic it has no armies,
// so every army order answers false.

#include "system/ai/MissionAI.h"
#include "system/foundation/Logger.h"

struct MovementVertex;

class CLevel0AI : public CMissionAI
{
public:
    int GetKind() const override { return 1; }

    bool Shutdown()
    {
        CoreLog(LOG_KERNEL, 0, "AI is shutting down...");
        m_bShutDown = true;
        return true;
    }
    bool SetTrapsEnabled(bool bOn)
    {
        m_bTraps = bOn;
        return true;
    }
    bool SetSpellsEnabled(bool bOn)
    {
        m_bSpells = bOn;
        return true;
    }
    bool ForceRetreat(int nArmy) { return false; }
    bool ForceNeedSupport(int nArmy, float flStrength) { return false; }
    bool ForceAttackVL(int nArmy, int nLocation) { return false; }
    bool ForceAttackPoint(int nArmy, MovementVertex* pCell) { return false; }
    bool ForceBeBrave(int nArmy) { return false; }

    bool IsShutDown() const { return m_bShutDown; }
    bool AreTrapsEnabled() const { return m_bTraps; }
    bool AreSpellsEnabled() const { return m_bSpells; }

private:
    bool m_bShutDown = false;
    bool m_bTraps = true;
    bool m_bSpells = true;
};
