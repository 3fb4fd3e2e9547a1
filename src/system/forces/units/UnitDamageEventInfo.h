#pragma once
// CUnitDamageEventInfo: what an attack animation carries from the start of a blow to its hit
// moment: the attacker and a copy of the enemy record it struck at. The render unit that plays
// the blow owns the record.

#include "system/forces/units/RenderUnit.h"

#include <memory>

class CUnit;
class CUnitEnemy;

class CUnitDamageEventInfo : public CEventInfoBase
{
public:
    // Copies the enemy record (none stays none).
    CUnitDamageEventInfo(CUnit* pAttacker, const CUnitEnemy* pEnemy);
    ~CUnitDamageEventInfo() override;

    CUnit* GetAttacker() const { return m_pAttacker; }
    CUnitEnemy* GetEnemy() const { return m_pEnemy.get(); }

private:
    CUnit* m_pAttacker; // not owned
    std::unique_ptr<CUnitEnemy> m_pEnemy;
};
