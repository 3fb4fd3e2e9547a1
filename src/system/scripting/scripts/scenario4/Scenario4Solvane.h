#pragma once
// CScriptScenario4Solvane: the envoy rides out after eleven minutes and walks to the meeting
// point. Shot at, approached by the human, or at the towers' alarm he flees to a safe ground
// point; once he has escaped, two of his forms ride to warn the emir three minutes later. His
// death ends the script and leaves the meeting to the human's messenger.

#include "platform/win32/Types.h"
#include "system/forces/players/FormLink.h"
#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario4Solvane : public IScriptBase
{
public:
    enum EStage
    {
        STAGE_WAITING = 0,
        STAGE_WALKING = 1,
        STAGE_FLEEING = 2,
        STAGE_ESCAPED = 3,
        STAGE_FINISHED = 4
    };
    static constexpr DWORD APPEAR_MS = 660000;
    static constexpr DWORD WARNING_DELAY_MS = 180000;
    static constexpr float MEETING_RADIUS = 300.0f;
    static constexpr float ESCAPE_RADIUS = 300.0f;
    static constexpr float ALARM_RANGE = 1500.0f;
    static constexpr int SOLDIERS = 36;

    CScriptScenario4Solvane();
    ~CScriptScenario4Solvane() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO4_SOLVANE; }

    int GetStage() const { return m_nStage; }
    CForm* GetEnvoy() const { return m_pEnvoy; }
    const VECTOR& GetFleePoint() const { return m_vFleePoint; }
    DWORD GetReinforcementTimer() const { return m_nReinforcementTimer; }

private:
    void Appear();
    bool RunWalking();
    bool RunFleeing();
    bool RunEscaped();
    bool Die();
    void SpawnReinforcement();

    int m_nStage = STAGE_WAITING;
    CFormLink m_pEnvoy; // the computer's, not owned
    VECTOR m_vFleePoint;
    DWORD m_nReinforcementTimer;
};
