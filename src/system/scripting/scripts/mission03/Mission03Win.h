#pragma once
// CScriptMission03Win: the night raid's verdict. The battle is lost with the main hero and won
// once every form of the camp but the prisoners' guard is dead or routed; meanwhile the main
// objective's marker stands by the camp's banner. It keeps the camp's alarm in saves, and its
// destructor clears it for the next battle.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission03Win : public IScriptBase
{
public:
    static constexpr int VERSION_ALARM = 160;

    CScriptMission03Win();
    ~CScriptMission03Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_WIN; }

private:
    static bool AreCampFormsBeaten();
};
