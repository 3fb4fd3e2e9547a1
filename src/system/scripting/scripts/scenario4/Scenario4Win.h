#pragma once
// CScriptScenario4Win: scenario 4's verdict. The emir's death wins; the human's forms all fallen
// lose at once; the towers' alarm before the emir rides out, or his escape, fail the objective and
// lose ten seconds later, whatever happens to him then. Owns the scenario's shared flags.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario4Win : public IScriptBase
{
public:
    static constexpr DWORD LOSE_DELAY_MS = 10000;

    CScriptScenario4Win();
    ~CScriptScenario4Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO4_WIN; }

    DWORD GetLoseTimer() const { return m_nLoseTimer; }

private:
    bool Watch();
    bool StartLosing(int nText, const char* pszReason);
    bool WaitToLose();

    DWORD m_nLoseTimer;
};
