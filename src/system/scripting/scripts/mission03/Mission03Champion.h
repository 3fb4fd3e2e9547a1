#pragma once
// CScriptMission03Champion: the camp's champion takes on raiders that come near or shoot at
// him, raising no alarm; once the camp is alarmed he runs from the raiders and leaves the
// field at his escape point.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission03Champion : public IScriptBase
{
public:
    static constexpr int VERSION_ESCAPE_POINT = 165;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_CHAMPION; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    void RunWatching(CForm* pChampion);
    bool RunEscaping(CForm* pChampion);

    DWORD m_nPhase = 0;
    VECTOR m_vEscape;
};
