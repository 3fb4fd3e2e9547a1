#pragma once
// CScriptMission05ObjOccupyWatchTower: the campaign's objective to take the watch tower: done
// once its signal fire is lit.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission05ObjOccupyWatchTower : public IScriptBase
{
public:
    CScriptMission05ObjOccupyWatchTower();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_OBJ_OCCUPY_WATCHTOWER; }
};
