#pragma once
// CScriptScenario2Reinforcement: two minutes after the human first takes the watch tower, held
// or not since, eight fresh forms of his arrive in the south-east, ready for his orders.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CEgysegtulajdonsag;

class CScriptScenario2Reinforcement : public IScriptBase
{
public:
    static constexpr DWORD ARRIVAL_MS = 120000;
    // The value the reinforcement's soldiers carry in their fourth leading field.
    static constexpr UINT SOLDIER_RANK = 2;

    CScriptScenario2Reinforcement();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO2_REINFORCEMENT; }

    DWORD GetArrivalTimer() const { return m_nArrivalTimer; }
    const AArray<VECTOR>& GetPositions() const { return m_aPositions; }
    const AArray<const CEgysegtulajdonsag*>& GetTemplates() const { return m_aTemplates; }

private:
    bool StartTimer();
    void Spawn();

    DWORD m_nArrivalTimer;
    AArray<VECTOR> m_aPositions;
    AArray<const CEgysegtulajdonsag*> m_aTemplates; // the shared unit templates, left unchanged
};
