#pragma once
// CScriptMission14Skirmish: after the first minute, one raid of six horse forms of the computer
// on the human's first three forms, two on each; then the script ends.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission14Skirmish : public IScriptBase
{
public:
    static constexpr DWORD RAID_AFTER_MS = 60000;

    CScriptMission14Skirmish();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION14_SKIRMISH; }

private:
    AArray<VECTOR> m_aSpawnPoints;
};
