#pragma once
// CScriptMission05Skirmishers: the archers on the road and at the ford fall back when the
// human comes near: a road archer to a road escape point, after which it watches the ford too;
// a ford archer, once it stands, to a ford escape point.

#include "platform/d3d9/Math.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission05Skirmishers : public IScriptBase
{
public:
    static constexpr float SIGHT = 1500.0f;

    CScriptMission05Skirmishers();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_SKIRMISHERS; }

    DWORD GetPhase() const { return m_nPhase; }
    const AArray<CForm*>& GetRoadArchers() const { return m_aRoadArchers; }
    const AArray<CForm*>& GetFordArchers() const { return m_aFordArchers; }

private:
    bool FindArchers();
    bool RunRoad();
    bool RunFord();

    DWORD m_nPhase = 0;
    AArray<VECTOR> m_aRoadEscapes;
    AArray<VECTOR> m_aFordEscapes;
    AArray<CForm*> m_aRoadArchers; // not owned
    AArray<CForm*> m_aFordArchers; // not owned
};
