#pragma once
// CScriptMission05FatamidArmy: a Fatamid force of horsemen arrives after twelve minutes and
// fights its way along its route; its forms that get past the west end of the field leave it.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission05FatamidArmy : public IScriptBase
{
public:
    // Older saves hold nothing for this script.
    static constexpr int VERSION_STORED = 156;

    CScriptMission05FatamidArmy();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_FATAMID_ARMY; }

    DWORD GetPhase() const { return m_nPhase; }
    CArmy* GetArmy() const { return m_pArmy; }

private:
    bool RunWaiting();
    void RunMarching();
    bool CreateFatamidArmy();

    bool m_bWideEngage = false;
    DWORD m_nPhase = 0;
    AArray<VECTOR> m_aRoute;
    CArmyLink m_pArmy; // not owned
};
