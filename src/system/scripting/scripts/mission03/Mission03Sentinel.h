#pragma once
// CScriptMission03Sentinel: the camp's watches. Grouped by proximity, they camp until a raider
// comes near or shoots at them; then they stand up, and 5000 ms later the watch runs to the
// banner. A watch that reaches it alarms the camp, and on the alarm every watch goes to the
// camp's AI.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CSentinel;

class CScriptMission03Sentinel : public IScriptBase
{
public:
    static constexpr DWORD STAND_UP_MS = 5000;

    ~CScriptMission03Sentinel() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_SENTINEL; }

    DWORD GetPhase() const { return m_nPhase; }
    const AArray<CSentinel*>& GetSentinels() const { return m_aSentinels; }

private:
    bool Init();
    bool RunWatching();
    void StartStandUp(int i);
    bool IsCountdownOver(int i) const;
    void HandOverToAI();

    DWORD m_nPhase = 0;
    AArray<CSentinel*> m_aSentinels; // owned
    AArray<DWORD> m_aTimers;
};
