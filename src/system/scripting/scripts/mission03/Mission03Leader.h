#pragma once
// CScriptMission03Leader: the camp's leader. Raiders that come near or shoot at him alarm the
// camp; once it is alarmed he runs from the raiders and leaves the field at his escape point,
// never while he fights.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission03Leader : public IScriptBase
{
public:
    static constexpr int VERSION_ESCAPE_POINT = 165;
    // The save's error when the camp's player is missing.
    static constexpr int ERROR_NO_CAMP = 93;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_LEADER; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunWatching(CForm* pLeader);
    bool RunEscaping(CForm* pLeader);

    DWORD m_nPhase = 0;
    VECTOR m_vEscape;
};
