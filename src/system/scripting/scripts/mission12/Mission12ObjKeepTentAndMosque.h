#pragma once
// CScriptMission12ObjKeepTentAndMosque: the side objective (kind 30) of keeping the tents and the mosque
// (victory locations 1 and 4) through the defence phase.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission12ObjKeepTentAndMosque : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 30;

    CScriptMission12ObjKeepTentAndMosque();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_OBJ_KEEP_TENTANDMOSQUE; }

private:
    bool m_bMarkersSet = false; // not saved: a loaded script sets them again
};
