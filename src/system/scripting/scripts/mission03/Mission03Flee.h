#pragma once
// CScriptMission03Flee: the camp's banner taken by the raiders alarms the camp; once it has
// been theirs for more than 7008 ms while under 60 % of the camp's soldiers live, two of the
// camp's forms run off, and those that get beyond the field's edge leave it.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission03Flee : public IScriptBase
{
public:
    static constexpr int VERSION_FLIGHT = 175;
    static constexpr DWORD HOLD_MS = 7008;
    static constexpr float FIELD_HALF_WIDTH = 7200.0f;

    CScriptMission03Flee();
    ~CScriptMission03Flee() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_FLEE; }

    bool IsFleeing() const { return m_bFleeing; }
    const AArray<CForm*>& GetFleeingForms() const { return m_aFleeing; }

private:
    void RunFlight();
    bool RunWatchingTheBanner();
    void StartFlight();

    DWORD m_nTimer;
    bool m_bFleeing = false;
    AArray<CForm*> m_aFleeing; // not owned
};
