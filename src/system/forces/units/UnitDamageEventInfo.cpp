/*
 * Copies and destroys the owned enemy record here, where CUnitEnemy is complete; the header only
 * forward-declares it.
 */
#include "system/forces/units/UnitDamageEventInfo.h"

#include "system/forces/units/UnitEnemy.h"

CUnitDamageEventInfo::CUnitDamageEventInfo(CUnit* pAttacker, const CUnitEnemy* pEnemy)
    : m_pAttacker(pAttacker), m_pEnemy(pEnemy ? std::make_unique<CUnitEnemy>(*pEnemy) : nullptr)
{
}

CUnitDamageEventInfo::~CUnitDamageEventInfo() = default;
