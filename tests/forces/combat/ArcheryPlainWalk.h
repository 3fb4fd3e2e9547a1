#pragma once
// The archers' choice of a new target and its crowd counts worked out the plain way, for the
// tests that compare the retargeting with them.

#include "tests/forces/combat/CombatTestSupport.h"

#include "system/forces/forms/FormShared.h"
#include "system/gamedata/FormationLayout.h"

#include <algorithm>
#include <utility>
#include <vector>

inline float PlainShare(const CForm* pForm)
{
    if (!pForm || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED)
        return 0.0f;
    const int nMax = pForm->GetFormationRecord() ? pForm->GetFormationRecord()->m_nCapacity : 0;
    return nMax > 0 ? static_cast<float>(pForm->GetLivingUnitCount()) / static_cast<float>(nMax) : 0.0f;
}

// The archers' new target by the plain walk: every form CollectFormsInRange takes, enemy by
// enemy, from the highest living share down, equals in walk order, the first whose target area
// is not crowded; null when none is.
inline CForm* PlainChoice(CForm& archers)
{
    std::vector<std::pair<float, CForm*>> aByShare;
    const float fRange = archers.GetMissileRange();
    for (int e = 0; e < archers.GetPlayer()->GetEnemyCount(); ++e)
        for (CForm* pForm : archers.CollectFormsInRange(archers.GetPlayer()->GetEnemy(e), fRange))
            aByShare.emplace_back(PlainShare(pForm), pForm);
    std::stable_sort(aByShare.begin(), aByShare.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const float fCrowdRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const float fLimit = gpConstArray->GetFloat(FORM_IJASZAT_MEGENGEDHETO_SAJAT_EGYSEG_ARANY_A_CELTERULETEN);
    for (const auto& [fShare, pForm] : aByShare)
        if (!archers.IsTargetAreaCrowded(pForm, fCrowdRange, fLimit))
            return pForm;
    return nullptr;
}

// The form and its units in a row across (x, y), ten apart.
inline void PlaceForm(CForm& form, float x, float y)
{
    form.SetPosition(VECTOR(x, y, 0.0f));
    for (int i = 0; i < form.GetUnitCount(); ++i)
        form.GetUnit(i)->SetPosition(
            VECTOR(x + 10.0f * static_cast<float>(i - form.GetUnitCount() / 2), y, 0.0f));
}

// The living soldiers of the player's standing forms within the radius, read straight from
// every form's whole list.
inline int PlainCount(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius)
{
    int nCount = 0;
    for (int f = 0; f < pPlayer->GetFormCount(); ++f)
    {
        CForm* pForm = pPlayer->GetForm(f);
        if (!pForm || IsBeyondDistance(pForm->GetPosition(), vPoint, static_cast<float>(pForm->GetSize()) + fRadius))
            continue;
        if (pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED || pForm->GetUnitCount() == 0)
            continue;
        for (const CUnit* pUnit : pForm->m_Units)
            if (pUnit && pUnit->IsAlive() && Distance2D(pUnit->GetPosition(), vPoint) <= fRadius)
                ++nCount;
    }
    return nCount;
}
