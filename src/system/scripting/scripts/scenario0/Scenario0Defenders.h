#pragma once
// CScriptScenario0Defenders: the computer's posted guards (its forms 10 to 20), grouped by
// nearness into armies or single forms, each held at its post. A guard that is shot at or sees
// the human near takes on enemies far around; once the computer's strength falls below half
// the human's, the guards' armies go to its AI and the script ends.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CGuard;

class CScriptScenario0Defenders : public IScriptBase
{
public:
    static constexpr int FIRST_GUARD = 10;
    static constexpr int LAST_GUARD = 20;

    CScriptScenario0Defenders() = default;
    ~CScriptScenario0Defenders() override;
    CScriptScenario0Defenders(const CScriptScenario0Defenders&) = delete;
    CScriptScenario0Defenders& operator=(const CScriptScenario0Defenders&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO0_DEFENDERS; }

    bool IsSetUp() const { return m_bSetUp; }
    int GetGuardCount() const { return m_aGuards.GetCount(); }
    const CGuard* GetGuard(int nIndex) const { return m_aGuards[nIndex]; }
    int GetAlarm(int nIndex) const { return m_aAlarms[nIndex]; }

private:
    bool CreateGuards();
    void SerializeGuards(CSLBuffer& buffer);
    void DeleteGuards();

    bool m_bSetUp = false;
    AArray<int> m_aAlarms; // one a guard: 0 at its post, 1 alarmed
    AArray<CGuard*> m_aGuards; // owned
};
