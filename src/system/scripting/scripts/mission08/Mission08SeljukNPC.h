#pragma once
// CScriptMission08SeljukNPC: the Seljuk noble "Seljuk_NPC" flees when the general alarm sounds,
// when he is shot at or when a controllable human form comes near: he runs to a flee point away
// from the human's forms and leaves the field there.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission08SeljukNPC : public IScriptBase
{
public:
    static constexpr int VERSION_ESCAPE_POINT = 165;

    enum EPhase : DWORD
    {
        PHASE_WAITING = 0,
        PHASE_ESCAPING = 1,
        PHASE_FINISHED = 2,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_SELJUK_NPC; }

    DWORD GetPhase() const { return m_nPhase; }
    const VECTOR& GetEscapePoint() const { return m_vEscapePoint; }

private:
    void StartEscape(CForm* pNoble);
    bool RunEscaping(CForm* pNoble);

    DWORD m_nPhase = PHASE_WAITING;
    VECTOR m_vEscapePoint;
};
