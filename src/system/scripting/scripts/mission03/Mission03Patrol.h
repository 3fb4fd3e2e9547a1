#pragma once
// CScriptMission03Patrol: the camp's lit patrols walk their rounds until a raider comes near or
// shoots at them; then they run to the banner, and one that reaches it rouses the camp (its
// message and horn) and every patrol goes to the camp's AI.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CPatrol;

class CScriptMission03Patrol : public IScriptBase
{
public:
    // Saves of these versions kept the camp's alarm here.
    static constexpr int VERSION_ALARM_HERE = 119;
    static constexpr int VERSION_ALARM_IN_WIN = 160;

    ~CScriptMission03Patrol() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_PATROL; }

    DWORD GetPhase() const { return m_nPhase; }
    const AArray<CPatrol*>& GetPatrols() const { return m_aPatrols; }

private:
    bool Init();
    void SetPaths();
    void RunWalking();
    void RouseTheCamp();

    DWORD m_nPhase = 0;
    AArray<CPatrol*> m_aPatrols; // owned
};
