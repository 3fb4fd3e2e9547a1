#pragma once
// CScriptMission14CounterAttack: the first time the human owns a victory location the computer
// answers with one wave of swordsmen and archers from that location's spawn points, sent running
// at it. The wave on the main square is the one whose losses bring the human's relief.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission14CounterAttack : public IScriptBase
{
public:
    CScriptMission14CounterAttack();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION14_COUNTERATTACK; }

    const AArray<int>& GetDoneFlags() const { return m_aDone; }

private:
    void SendWave(int nLocation);

    AArray<int> m_aDone;
    AArray<AArray<VECTOR>> m_aWaves;
};
