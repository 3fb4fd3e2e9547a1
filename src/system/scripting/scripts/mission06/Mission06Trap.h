#pragma once
// CScriptMission06Trap: the rock fall on the old road. It never fires once its assassin has
// seen a human form within 400 (or carries his marker); it fires when more than fifty (times
// the machine level's factor) controllable human soldiers stand within 500 of the road's
// narrow. Firing turns each placed rock of the marker into a falling body: the level's body
// goes, the placed object shows its loaded model again and a dynamic copy of the body is added
// for 15 s.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission06Trap : public IScriptBase
{
public:
    static constexpr int ROCK_LIFETIME_MS = 15000;

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_TRAP; }

private:
    static bool IsTrapSeen(CForm* pAssassin);
    // False, with its abort text logged, when a rock cannot be turned.
    static bool DropRocks();
};
