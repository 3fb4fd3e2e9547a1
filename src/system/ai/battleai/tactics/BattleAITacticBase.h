#pragma once
// CBattleAITacticBase: the tactic of a computer player, which makes its AI armies, deploys them
// and steps them. Only what the player AI asks of a tactic is declared here; the factory knows
// no tactic kind yet, so every request for one answers null.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CAISeregBase;
class CForm;
class CLevel0AI;

class CBattleAITacticBase : public ISerializable
{
public:
    // Tactic kinds as the factory and the save name them.
    static constexpr int KIND_GENERAL = 0;
    static constexpr int KIND_DIVIDING = 1;

    virtual CString GetName() const = 0;
    virtual int GetKindOf() const = 0;
    // 0 offensive, 1 defensive, 2 doomed.
    virtual int GetMode() const = 0;
    virtual bool Deploy(int nZoneArray) = 0;
    virtual void SetInitialTargets(bool bDeployed) = 0;
    virtual void Do() = 0;
    // Stops and deletes every army.
    virtual void Shutdown() = 0;
    virtual void ReleaseForms(const AArray<CForm*>& aForms) = 0;
    virtual int GetSeregCount() const = 0;
    virtual int GetSeregIndex(const CAISeregBase* pSereg) const = 0;
    virtual CString GetSeregText(int i) const = 0;
    virtual CString GetVLPlanText() const = 0;
    // An enemy form joined the fight: no army keeps ignoring it.
    virtual void RemoveFightFromSeregs(int nFightId) = 0;
};

// A new tactic of the kind for the AI; null for a kind without a tactic.
CBattleAITacticBase* CreateTactic(CLevel0AI* pAI, int nKind);
