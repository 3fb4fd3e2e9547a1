#pragma once
// CScriptMission10Ambush: the Fatamid ambushers (the computer's forms 4 to 13) show themselves
// one a step to human forms that come within 500 while the storm lasts; once it is gone the
// ambush springs: the ambushers, the temple's living defenders and the enemy hero go to the
// computer's AI, sent bravely against the village.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission10Ambush : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_AMBUSH; }

private:
    static bool RevealToNearHumans();
    static bool Spring();
};
