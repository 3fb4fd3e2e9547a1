#pragma once
// CScriptMission11Spy: places the spy from the besieged city at one of three places; in a
// battle with the kill-spies objective the spy makes for the map's edge after twenty minutes
// and counts as fled once past it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/FormLink.h"

class CForm;

class CScriptMission11Spy : public IScriptBase
{
public:
    static constexpr int VERSION_SPY = 183;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_SPY; }

    CForm* GetSpy() const { return m_pSpy; }

private:
    CFormLink m_pSpy; // player 2's; not owned
};
