#pragma once
// CScriptMission09GatheringArmy: the computer sends one form a minute (its forms 2 to 7) to the
// assembly places; the forms sent join the computer's AI when the sixth has gone, or earlier
// when a human form comes within 1000 of one of them.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09GatheringArmy : public IScriptBase
{
public:
    static constexpr DWORD SEND_INTERVAL_MS = 60000;
    static constexpr int FIRST_FORM = 2;
    static constexpr int FORMS_TO_SEND = 6;

    CScriptMission09GatheringArmy();
    ~CScriptMission09GatheringArmy() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_GATHERINGARMY; }

    int GetFormsSent() const { return m_nFormsSent; }

private:
    bool IsHumanNearASentForm() const;
    void SendNextForm();
    void Join() const;

    DWORD m_nCountdown;
    int m_nFormsSent = 0;
};
