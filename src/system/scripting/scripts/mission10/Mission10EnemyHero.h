#pragma once
// CScriptMission10EnemyHero: while the storm lasts the enemy hero ("Hos") walks his road of five
// points, the next whenever he stands; his trail is what the human follows.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission10EnemyHero : public IScriptBase
{
public:
    CScriptMission10EnemyHero();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_ENEMY_HERO; }

    const AArray<VECTOR>& GetRoad() const { return m_aRoad; }

private:
    AArray<VECTOR> m_aRoad;
};
