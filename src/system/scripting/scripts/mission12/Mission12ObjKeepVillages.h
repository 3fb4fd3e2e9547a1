#pragma once
// CScriptMission12ObjKeepVillages: the side objective (kind 31) of keeping the two villages (victory
// locations 2 and 3) through the defence phase.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission12ObjKeepVillages : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 31;

    CScriptMission12ObjKeepVillages();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_OBJ_KEEP_VILLAGES; }

private:
    bool m_bMarkersSet = false; // not saved: a loaded script sets them again
};
