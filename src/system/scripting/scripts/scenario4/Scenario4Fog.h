#pragma once
// CScriptScenario4Fog: the fog's ten minutes. The battle screen counts them down from the start;
// after eight the weather starts clearing over four, and at ten the fog lifts, which the
// defenders wait for.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario4Fog : public IScriptBase
{
public:
    static constexpr DWORD FOG_MS = 600000;
    static constexpr DWORD CLEARING_START_MS = 480000;
    static constexpr DWORD CLEARING_MS = 240000;
    static constexpr int CLEAR_PRESET = 1;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO4_FOG; }

    bool IsClearingStarted() const { return m_bClearingStarted; }
    bool IsFogLifted() const { return m_bFogLifted; }
    bool IsCountdownShown() const { return m_bCountdownShown; }

private:
    bool m_bClearingStarted = false;
    bool m_bFogLifted = false;
    bool m_bCountdownShown = false;
};
