#pragma once
// CScriptMission04Leader: the enemy leader comes with the second army after five minutes,
// marches to his post, and flees once the third army has lost half its soldiers; at his escape
// point, never while he fights, he leaves the field.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/FormLink.h"

class CForm;

class CScriptMission04Leader : public IScriptBase
{
public:
    static constexpr int VERSION_ESCAPE_POINT = 165;
    static constexpr int VERSION_FORM = 167;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_LEADER; }

    DWORD GetPhase() const { return m_nPhase; }
    CForm* GetLeader() const { return m_pLeader; }

private:
    bool RunWaiting();
    void RunAtPost();
    bool RunEscaping();
    bool CreateLeader();

    DWORD m_nPhase = 0;
    VECTOR m_vEscape;
    CFormLink m_pLeader; // not owned
};
