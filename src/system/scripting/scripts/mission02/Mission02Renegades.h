#pragma once
// CScriptMission02Renegades: the band of renegades hidden near the road. It is placed hidden:
// the human's (not yet his to command) when the mission asks to find them, else the computer's;
// once a human form comes near it is shown, and with the find objective and room in the
// human's army it fights for him.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission02Renegades : public IScriptBase
{
public:
    static constexpr int VERSION_FORM_IN_DELEGATION = 160;
    static constexpr int MAX_HUMAN_FORMS = 12;

    enum EState : int
    {
        STATE_PLACING = 0,
        STATE_HIDDEN = 1,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_RENEGADES; }

    int GetState() const { return m_nState; }

private:
    bool Place();
    void Discover();

    int m_nState = STATE_PLACING;
};
