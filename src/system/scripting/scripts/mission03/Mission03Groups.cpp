/*
 * Turns a list of form indexes into watch groups in two steps: CollectCampForms gathers the forms,
 * and BuildWatchGroups sorts them into groups and reports each through a callback. HandWatchToAI
 * later takes the same pair of form and army that the callback was given.
 */
#include "system/scripting/scripts/mission03/Mission03Groups.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

namespace Mission03
{
// Appends to the list without clearing it, so after a failure it may still hold the forms found
// before the missing one.
bool CollectCampForms(std::span<const int> aIndexes, const char* pszIndexError, AArray<CForm*>& aForms)
{
    if (!gpCore || gpCore->GetVictoryLocations().GetCount() == 0 || gpCore->GetPlayerCount() < 2)
    {
        ScriptLog("Too few players or VLs");
        return false;
    }
    const CPlayer* pCamp = MissionScript::GetPlayer(CAMP_PLAYER);
    for (int nIndex : aIndexes)
    {
        CForm* pForm = pCamp->GetForm(nIndex);
        if (!pForm)
        {
            // The text goes through "%s" so that a percent sign in it isn't read as a format.
            ScriptLog("%s", pszIndexError);
            return false;
        }
        aForms.Add(pForm);
    }
    return true;
}

// Each call of the callback has exactly one argument that isn't null. Groups reported before a
// failure are not taken back, so the caller has to deal with them when the result is false.
bool BuildWatchGroups(const AArray<CForm*>& aForms, const std::function<void(CForm*, CArmy*)>& add)
{
    AArray<CSeregTest> aGroups;
    CSeregTest::BuildList(aGroups, aForms, gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG));
    for (const CSeregTest& group : aGroups)
    {
        if (group.GetFormCount() == 0)
        {
            ScriptLog("Empty seregtest");
            return false;
        }
        if (group.GetFormCount() == 1)
        {
            add(group.GetForm(0), nullptr);
            continue;
        }
        CArmy* pArmy = CreateArmy(group.GetForms());
        if (!pArmy)
        {
            ScriptLog("Army creation failed");
            return false;
        }
        add(nullptr, pArmy);
    }
    return true;
}

VECTOR GetBannerPosition()
{
    // Returned as constructed if there is no banner, so the zero result rests on VECTOR's default
    // constructor.
    VECTOR vPosition;
    if (const CVictoryLocationBase* pBanner = MissionScript::GetVictoryLocation(0))
        pBanner->GetPosition(vPosition);
    return vPosition;
}

// A form takes precedence over an army, and with neither nothing happens. The army branch goes
// through the camp's player and not through the given AI, so that AI should be the camp's own.
void HandWatchToAI(CLevel0AI& ai, CForm* pForm, CArmy* pArmy)
{
    if (pForm)
    {
        // ReceiveForms takes a list, so the single form is wrapped in one.
        AArray<CForm*> aOne;
        aOne.Add(pForm);
        ai.ReceiveForms(aOne);
    }
    else if (pArmy)
        GiveArmyToAI(MissionScript::GetPlayer(CAMP_PLAYER), pArmy);
}
} // namespace Mission03
