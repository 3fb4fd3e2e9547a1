#pragma once
// CScriptMission10ObjCaptureTemple: the side objective (kind 24) of taking the old temple (mosque): its three
// defenders dead.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission10ObjCaptureTemple : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 24;

    CScriptMission10ObjCaptureTemple();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_OBJ_CAPTURE_TEMPLE; }
};
