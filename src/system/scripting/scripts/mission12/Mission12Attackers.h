#pragma once
// CScriptMission12Attackers: the attack waves of the defence phase. A minute after the phase
// begins and then every seven minutes a wave of up to four groups of Fatimid and Seljuk forms
// appears at the map's edges and goes to the computer's AI, each group against its settlement,
// the group against the third one by one of two routes; after the fourth wave the next
// run-out ends the script. The plan is built by the constructor and not saved.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CEgysegtulajdonsag;

class CScriptMission12Attackers : public IScriptBase
{
public:
    static constexpr int GROUPS = 4;
    static constexpr DWORD FIRST_WAVE_MS = 60000;
    static constexpr DWORD WAVE_INTERVAL_MS = 420000;

    CScriptMission12Attackers();
    ~CScriptMission12Attackers() override;
    CScriptMission12Attackers(const CScriptMission12Attackers&) = delete;
    CScriptMission12Attackers& operator=(const CScriptMission12Attackers&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_ATTACKERS; }

    int GetNextWave() const { return m_nNextWave; }
    int GetWaveCount() const { return m_aWaves.GetCount(); }
    const AArray<AArray<D3DXVECTOR2>>& GetRoutes() const { return m_aRoutes; }

private:
    bool SendWave();
    void CreateAttackGroup(const AArray<VECTOR>& aStarts, const AArray<const CEgysegtulajdonsag*>& aTypes,
                           int nTarget) const;
    bool SendTheGuardOfARetakenSettlementOn() const;

    DWORD m_nCountdown;
    int m_nNextWave = 0;
    AArray<AArray<VECTOR>> m_aGroupStarts;
    AArray<AArray<D3DXVECTOR2>> m_aRoutes;
    AArray<AArray<AArray<const CEgysegtulajdonsag*>>> m_aWaves;
};
