/*
 * Holds the state shared by the mission's scripts and the test for Belmarch's end, which the
 * victory check uses.
 */
#include "system/scripting/scripts/mission04/Mission04Values.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/forces/players/ArmyLink.h"
#include "system/forces/players/FormLink.h"

CFormLink gpMission04BelmarchForm;
CArmyLink gpMission04BelmarchArmy;
CArmyLink gpMission04BelmarchEnemyArmy;
// -1 means that no third army is known yet; the victory check refuses to pass until this is 0 or
// more.
int giMission04ThirdArmyFirstForm = -1;
int giMission04ThirdArmyFormCount = -1;

namespace Mission04
{
bool IsBelmarchGone()
{
    const CForm* pForm = gpMission04BelmarchForm;
    // An empty link answers false, so "not gone" also covers a hero whose form was never set.
    if (!pForm)
        return false;
    const CHero* pHero = pForm->GetHero();
    return (pHero && !pHero->IsAlive()) || pForm->GetState() == CForm::STATE_ROUTED;
}
} // namespace Mission04
