#pragma once
// CScriptMission11Catapult: the besiegers' trebuchet (player 3's "Katapult") shoots at the map's
// objects until a human form stands within 500 of it with no computer form within 2000: then
// the human takes it over and the fort's countdown stops. Its capture or destruction ends the
// script and is told to the others.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission11Catapult : public IScriptBase
{
public:
    // Older saves kept the done flag here.
    static constexpr int VERSION_FLAG_IN_WIN = 160;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_CATAPULT; }

private:
    static void HandOver(CForm* pCatapult);
    static void ShootAtAnObject(CForm* pCatapult);
};
