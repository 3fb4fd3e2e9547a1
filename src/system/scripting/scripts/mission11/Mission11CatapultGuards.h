#pragma once
// CScriptMission11CatapultGuards: the five guards round the trebuchet (the computer's forms 0 to
// 4) keep to their posts; once one is shot at or a human form comes within 1000 they all take
// on enemies far around, still returning when drawn away too far.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CGuard;

class CScriptMission11CatapultGuards : public IScriptBase
{
public:
    static constexpr int GUARDS = 5;

    CScriptMission11CatapultGuards() = default;
    ~CScriptMission11CatapultGuards() override;
    CScriptMission11CatapultGuards(const CScriptMission11CatapultGuards&) = delete;
    CScriptMission11CatapultGuards& operator=(const CScriptMission11CatapultGuards&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_CATAPULT_GUARDS; }

    bool IsAlarmed() const { return m_bAlarmed; }
    int GetGuardCount() const { return m_aGuards.GetCount(); }

private:
    bool SetUp();
    void CheckAlarm();
    void DeleteGuards();

    bool m_bSetUpDone = false;
    bool m_bAlarmed = false;
    AArray<CGuard*> m_aGuards; // owned
};
