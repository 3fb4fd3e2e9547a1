#pragma once
// CScriptMission12Prisoner: the prisoners in the valley. A minute after a fight starts at one of
// the three guard posts their guard turns on them; once the guard and the posts are dead they
// walk to safety along their route; twenty minutes into the defence a Fatimid form comes for
// them.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission12Prisoner : public IScriptBase
{
public:
    enum EState : DWORD
    {
        STATE_GUARDED = 0,
        STATE_GUARD_ATTACKS = 1,
        STATE_WALKING = 2,
        STATE_SAFE = 3,
    };

    CScriptMission12Prisoner();
    ~CScriptMission12Prisoner() override;
    CScriptMission12Prisoner(const CScriptMission12Prisoner&) = delete;
    CScriptMission12Prisoner& operator=(const CScriptMission12Prisoner&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_PRISONER; }

    DWORD GetState() const { return m_nState; }
    const AArray<VECTOR>& GetRoute() const { return m_aRoute; }

private:
    void RunGuarded(CForm* pPrisoners, CForm* pGuard);
    void RunGuardAttacks(const CForm* pGuard);
    void RunWalking(CForm* pPrisoners);
    bool RunSafe(CForm* pPrisoners);

    DWORD m_nState = STATE_GUARDED;
    DWORD m_nCounter;
    AArray<VECTOR> m_aRoute;
};
