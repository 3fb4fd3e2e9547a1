#pragma once
// CScriptMission14BattleGrounds: the two street fights between players 2 and 3 once the
// street-fight phase has begun. Whenever a side has fewer living soldiers on a ground than 50
// times the machine level's scale, a new form of that side appears at one of its spawn points
// and attacks a fight point.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission14/BattleGround.h"

class CEgysegtulajdonsag;
class CForm;

class CScriptMission14BattleGrounds : public IScriptBase
{
public:
    static constexpr float SIDE_SOLDIERS = 50.0f;

    CScriptMission14BattleGrounds();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION14_BATTLEGROUNDS; }

    void BuildGrounds();
    // A new form of the side (player 2 or 3) at the point; null when none could be made.
    CForm* SpawnForm(int nSide, const VECTOR& vPoint);

    bool IsInitialised() const { return m_bInitialised; }
    const AArray<SBattleGround>& GetGrounds() const { return m_aGrounds; }

private:
    // False when a form could not be made; bSpawned tells whether one was.
    bool Reinforce(int nSide, AArray<CFormLink>& aForms, const AArray<VECTOR>& aSpawns,
                   const AArray<VECTOR>& aFightPoints, int nSpawnLine, int nFightLine, bool& bSpawned);

    bool m_bInitialised = false;
    AArray<SBattleGround> m_aGrounds;
    AArray<const CEgysegtulajdonsag*> m_aSideATemplates;
    AArray<const CEgysegtulajdonsag*> m_aSideBTemplates;
};
