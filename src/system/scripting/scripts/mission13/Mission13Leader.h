#pragma once
// CScriptMission13Leader: the enemy's leader comes with the second wave and takes his place;
// once shot at or approached by a human form he flees, once, to a point away from the human's
// forms, and leaves the field there. The flight point is not saved: a leader loaded while
// fleeing picks a new one at his next step.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission13Leader : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_LEADER; }

    bool IsFleeing() const { return m_bFleeing; }
    const VECTOR& GetFlightPoint() const { return m_vFlightPoint; }

private:
    static void CreateLeader();
    bool RunFleeing(CForm* pLeader);
    void ChooseFlightPoint(const CForm* pLeader);

    bool m_bFleeing = false;
    bool m_bHasFlightPoint = false;
    VECTOR m_vFlightPoint;
};
