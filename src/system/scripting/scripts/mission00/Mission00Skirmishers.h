#pragma once
// CScriptMission00Skirmishers: the computer's forms at the ford, in cover and at the pass take
// on the human's forms once these come near or they are shot at. When the ford form or the
// hidden form has fallen, the human is told 20 s later to hurry to the pass, once per form.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission00Skirmishers : public IScriptBase
{
public:
    // Older saves kept a value more, read and dropped.
    static constexpr int VERSION_NO_EXTRA_VALUE = 133;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION00_SKIRMISHERS; }

    bool IsFordDone() const { return m_bFordDone; }
    bool IsHiddenDone() const { return m_bHiddenDone; }

private:
    // The fallen form's counter is started, and 20 s later the call to the pass is given; false
    // when its counter cannot be read.
    bool FollowFallenForm(DWORD& nCounter, bool& bDone);
    // The form takes on enemies within the radius when the human comes near or it was shot at.
    static void RouseWhenApproachedOrShot(CForm* pForm);

    bool m_bFordDone = false;
    bool m_bHiddenDone = false;
    bool m_bPassDone = false; // never set here; a save that holds it stops watching the pass form
    bool m_bReserved = false;
};
