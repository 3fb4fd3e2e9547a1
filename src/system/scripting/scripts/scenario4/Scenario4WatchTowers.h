#pragma once
// CScriptScenario4WatchTowers: the first watch tower the computer holds lights its beacon, and the
// alarm goes out, beacon or not.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario4WatchTowers : public IScriptBase
{
public:
    // The placed map objects the beacons burn on: tower 0's, then the other's.
    static constexpr const char* FIRST_BEACON = "Marker_Jelzotuz_2";
    static constexpr const char* SECOND_BEACON = "Marker_Jelzotuz";

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO4_WATCHTOWERS; }
};
