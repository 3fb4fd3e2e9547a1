#pragma once
// CScriptMission08Gostav: the knight Gostav's sortie: twenty seconds after the general alarm he
// rides on his own against the enemy trebuchet's place, and the script ends when he is there.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08Gostav : public IScriptBase
{
public:
    CScriptMission08Gostav();
    ~CScriptMission08Gostav() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_GOSTAV; }

    bool HasStarted() const { return m_bStarted; }

private:
    bool m_bStarted = false;
    DWORD m_nTimer;
};
