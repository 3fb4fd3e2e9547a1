#pragma once
// CScriptMission04Belmarch: the hero Belmarch enters at ten minutes, the human's without
// control when the campaign asks to defend him, else his own side's with two escorts, and
// fights the detachment sent against him. Victorious, the human's hero may come under the
// human's command; his own side's army leaves the field.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission04Belmarch : public IScriptBase
{
public:
    static constexpr int VERSION_ESCAPE_POINT = 173;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_BELMARCH; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunWaiting();
    void RunAttack();
    bool RunFighting();
    bool RunHumansHero();
    bool RunOwnArmy();
    bool RunLeaving();
    static bool CreateForces();
    static bool CreateHeroForm();
    static bool CreateEscort();

    DWORD m_nPhase = 0;
    VECTOR m_vEscape;
};
