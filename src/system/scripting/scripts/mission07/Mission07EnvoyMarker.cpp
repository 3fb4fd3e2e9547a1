/*
 * Scans the envoy side's forms once for two separate answers: the return value counts forms that
 * are not dead whether seen or not, while the list gets positions of fully revealed ones alone.
 * True with an empty list is therefore a normal result.
 */
#include "system/scripting/scripts/mission07/Mission07EnvoyMarker.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

namespace Mission07
{
namespace
{
constexpr int FULLY_REVEALED = 3;
} // namespace

bool CollectEnvoyMarker(AArray<D3DXVECTOR2>& aPoints)
{
    // Emptied before the player is looked up, so a caller's old points never survive, even on
    // failure.
    aPoints.RemoveAll();
    const CPlayer* pEnvoy = MissionScript::GetPlayer(ENVOY_PLAYER);
    if (!pEnvoy)
        return false;
    bool bAnyStanding = false;
    for (int i = 0; i < pEnvoy->GetFormCount(); ++i)
    {
        const CForm* pForm = pEnvoy->GetForm(i);
        if (pForm->IsDead())
            continue;
        bAnyStanding = true;
        if (pForm->GetVisibilityLevel() == FULLY_REVEALED)
            aPoints.Add(D3DXVECTOR2(pForm->GetPosition().x, pForm->GetPosition().y));
    }
    // Several points become one mean: (-6000, 2700) and (-5700, 2300) give (-5850, 2500).
    if (aPoints.GetCount() > 1)
    {
        D3DXVECTOR2 vMean(0.0f, 0.0f);
        for (const D3DXVECTOR2& vPoint : aPoints)
            vMean += vPoint;
        vMean *= 1.0f / static_cast<float>(aPoints.GetCount());
        aPoints.RemoveAll();
        aPoints.Add(vMean);
    }
    return bAnyStanding;
}
} // namespace Mission07
