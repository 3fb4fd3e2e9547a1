#pragma once
// CScriptMission14Catapults: every second each of the computer's catapults that is alive and not
// shooting already is aimed at a random human form within its range.

#include "system/forces/players/FormLink.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission14Catapults : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION14_CATAPULTS; }

    // The computer's forms whose soldiers are catapults, in form order, in place of the list.
    void CollectCatapults();

    const AArray<CFormLink>& GetCatapults() const { return m_aCatapults; }

private:
    bool m_bInitialised = false;
    AArray<CFormLink> m_aCatapults;
};
