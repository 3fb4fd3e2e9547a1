#pragma once
// CScriptMission07SubArmy: a detachment of two horse forms that enters in the north-east after
// fifteen minutes, rides its road and attacks Corwyn as soon as he comes within reach.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission07SubArmy : public IScriptBase
{
public:
    enum EPhase : DWORD
    {
        PHASE_WAITING = 0,
        PHASE_MARCHING = 1,
        PHASE_FINISHED = 2,
    };

    CScriptMission07SubArmy();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_SUB_ARMY; }

    DWORD GetPhase() const { return m_nPhase; }
    CArmy* GetArmy() const { return m_pArmy; }
    const AArray<VECTOR>& GetRoad() const { return m_aRoad; }

private:
    bool RunMarching();
    static CArmy* CreateDetachment();

    DWORD m_nPhase = PHASE_WAITING;
    AArray<VECTOR> m_aRoad;
    CArmyLink m_pArmy; // the computer's; not owned
};
