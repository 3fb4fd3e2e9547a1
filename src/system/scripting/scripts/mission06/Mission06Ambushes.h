#pragma once
// The three ambushes of mission 06, one family: each watches its group of the computer's forms
// and, when a controllable human form comes within 1500 of one of them or the group is shot at,
// wakes its first form (a wide engage radius) and ends; the others follow by their own radius or
// the AI. A missing form of the group ends the script.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission06Ambush : public IScriptBase
{
public:
    // The group: the computer's forms first .. first + count - 1; the first is woken.
    CScriptMission06Ambush(int nFirst, int nCount) : m_nFirst(nFirst), m_nCount(nCount) {}

    void Serialize(CSLBuffer&) override {}
    bool Run() override;

private:
    int m_nFirst;
    int m_nCount;
};

class CScriptMission06Ambush1 : public CScriptMission06Ambush
{
public:
    CScriptMission06Ambush1() : CScriptMission06Ambush(0, 4) {}
    int GetTypeId() const override { return SOTID_MISSION06_AMBUSH_1; }
};

class CScriptMission06Ambush2 : public CScriptMission06Ambush
{
public:
    CScriptMission06Ambush2() : CScriptMission06Ambush(7, 3) {}
    int GetTypeId() const override { return SOTID_MISSION06_AMBUSH_2; }
};

class CScriptMission06Ambush3 : public CScriptMission06Ambush
{
public:
    CScriptMission06Ambush3() : CScriptMission06Ambush(10, 3) {}
    int GetTypeId() const override { return SOTID_MISSION06_AMBUSH_3; }
};
