#pragma once
// CScriptMission09ObjVenetianArmy: the side objective (kind 22) of keeping the Venetians (the
// human's forms 0 and 1) alive; the human is warned once when they come under attack.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09ObjVenetianArmy : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 22;
    static constexpr int VERSION_WARNED = 144;

    CScriptMission09ObjVenetianArmy();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_OBJ_DEFEND_VENETIAN_ARMY; }

    bool IsWarned() const { return m_bWarned; }

private:
    bool m_bWarned = false;
};
