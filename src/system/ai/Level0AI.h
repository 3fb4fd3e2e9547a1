#pragma once
// CLevel0AI: the level-0 battle AI of a computer player. This holds what the core and its
// console ask of it so far: the orders that force its hand and the scripts' controls. Without a
// tactic it has no armies, so every army order answers false and no army is taken over.

#include "platform/d3d9/Math.h"
#include "system/ai/MissionAI.h"
#include "system/foundation/Logger.h"
#include "system/foundation/stream/AArray.h"

class CArmy;
class CForm;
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
    bool ForceAttackSereg1(int nArmy) { return false; }
    bool ForceAttackSereg2(int nArmy) { return false; }
    bool ForceAttackVLByRoute(int nArmy, int nLocation, AArray<D3DXVECTOR2> aWayPoints) { return false; }
    void ReceiveForms(AArray<CForm*> aForms) {}
    int ReceiveArmy(CArmy* pArmy) { return -1; }
    bool ReleaseForms(AArray<CForm*> aForms) { return true; }
    bool ReleaseFormFromSereg(int nArmy, CForm* pForm) { return false; }
    bool AddFormToSereg(int nArmy, CForm* pForm) { return false; }
    void SetGuardingFormsMaxRatios(float fOffense, float fDefense) {}
    void SetCautionBaseValue(float fValue) {}
    void SetRangeFightEnabled(bool bOn) {}
    void SetStayPut(bool bOn) {}
    void KeepAllVLs() {}
    void ClearKeptVLs() {}

    bool IsShutDown() const { return m_bShutDown; }
    bool AreTrapsEnabled() const { return m_bTraps; }
    bool AreSpellsEnabled() const { return m_bSpells; }

private:
    bool m_bShutDown = false;
    bool m_bTraps = true;
    bool m_bSpells = true;
};
