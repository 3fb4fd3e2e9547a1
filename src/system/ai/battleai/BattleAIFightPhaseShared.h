#pragma once
// What the fight's phase files share: the fight's source path for its exceptions and the few
// questions every phase asks of a form.

#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/QBException.h"

namespace fight_phase
{
inline constexpr const char* SOURCE = "System/Ai/BattleAI/BattleAIFight";
inline constexpr UINT CATEGORY_SHOOTERS = 16;
inline constexpr UINT UNIT_CLASS_RANGED = 2;

// The representative unit; a null form or one without that unit throws.
inline CUnit& RepresentativeOrThrow(const CForm* pForm, int nLine)
{
    CUnit* pRep = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    if (!pRep)
        throw SQBException(SOURCE, nLine);
    return *pRep;
}

inline bool IsShooterUnit(const CUnit& unit)
{
    return unit.m_Properties.m_eCategory == CATEGORY_SHOOTERS;
}

inline CForm* CurrentEnemyForm(const CForm* pForm)
{
    const CFormEnemy* pEnemy = pForm->GetEnemy();
    return pEnemy ? pEnemy->GetForm() : nullptr;
}
} // namespace fight_phase
