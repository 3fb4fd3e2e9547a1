#pragma once
// CScriptMission08Sentinels: the enemy's sentinels, made from the computer's first ten forms
// (without the noble) grouped as the AI groups its armies: each group watches for human forms
// and missiles, runs to the signal post when alarmed, and its arrival sounds the general alarm.
// Once the main army belongs to the AI, the sentinels' forms and armies follow it there.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CSentinel;

class CScriptMission08Sentinels : public IScriptBase
{
public:
    static constexpr int SENTINEL_FORMS = 10;

    enum EPhase : DWORD
    {
        PHASE_SET_UP = 0,
        PHASE_WATCHING = 1,
        PHASE_ALARM = 2,
        PHASE_FINISHED = 3,
    };

    CScriptMission08Sentinels() = default;
    ~CScriptMission08Sentinels() override;
    CScriptMission08Sentinels(const CScriptMission08Sentinels&) = delete;
    CScriptMission08Sentinels& operator=(const CScriptMission08Sentinels&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_SENTINELS; }

    DWORD GetPhase() const { return m_nPhase; }
    const AArray<CSentinel*>& GetSentinels() const { return m_aSentinels; }

private:
    bool SetUp();
    void Watch();
    bool RunAlarm();
    void HandOver();
    void DeleteSentinels();

    DWORD m_nPhase = PHASE_SET_UP;
    AArray<CSentinel*> m_aSentinels; // owned
};
