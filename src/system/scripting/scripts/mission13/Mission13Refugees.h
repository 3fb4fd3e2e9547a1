#pragma once
// CScriptMission13Refugees: four minutes after the third wave a band of refugees (three forms
// of the computer, one of them carrying the relic, drawn at random) crosses the field to the
// south-west corner, where each form that arrives leaves the field.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission13Refugees : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_REFUGEES; }

    CArmy* GetArmy() const { return m_pArmy; }

private:
    bool CreateRefugees();
    void LetArrivedFormsLeave() const;

    CArmyLink m_pArmy; // the computer's; not owned
};
