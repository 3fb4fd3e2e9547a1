#pragma once
// CScriptMission13Governor: the city's governor comes out after five minutes and walks towards
// the human's lines; two minutes later two riders hunt him. He flees to the north-east when
// they come near or after twelve minutes and leaves the field there; then the riders ride home
// and leave too. Only with the defend-the-governor objective.

#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission13Governor : public IScriptBase
{
public:
    static constexpr int VERSION_CHASER_FORMS = 162;

    enum EState : DWORD
    {
        STATE_WALKING = 0,
        STATE_FLEEING = 1,
        STATE_CHASERS_RETURNING = 2,
        STATE_DONE = 3,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_GOVERNOR; }

    DWORD GetState() const { return m_nState; }
    const AArray<CForm*>& GetChasers() const { return m_aChasers; }

private:
    static CForm* CreateGovernor();
    void CreateChasers(CForm* pGovernor);
    bool RunWalking(CForm* pGovernor);
    bool RunFleeing(CForm* pGovernor);
    bool RunChasersReturning();

    DWORD m_nState = STATE_WALKING;
    AArray<CForm*> m_aChasers; // the computer's; not owned
};
