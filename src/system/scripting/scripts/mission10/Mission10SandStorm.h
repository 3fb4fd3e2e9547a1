#pragma once
// CScriptMission10SandStorm: the sand storm lasts until the human starts taking the village
// (victory location 0), then clears over thirty seconds; from then on the storm is gone for the
// other scripts.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission10SandStorm : public IScriptBase
{
public:
    static constexpr DWORD CLEARING_MS = 30000;

    CScriptMission10SandStorm();
    ~CScriptMission10SandStorm() override;
    CScriptMission10SandStorm(const CScriptMission10SandStorm&) = delete;
    CScriptMission10SandStorm& operator=(const CScriptMission10SandStorm&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_SANDSTORM; }

    DWORD GetTimer() const { return m_nTimer; }

private:
    DWORD m_nTimer;
};
