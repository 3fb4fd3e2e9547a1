#pragma once
// CUnitEnemy: the opponent of a unit (or a form's target soldier): an enemy unit or an
// attackable map object, with the questions combat asks of either. A record of any other kind
// stands for no enemy and answers neutral values. Pointers are not owned; a save stores the
// enemy unit as an index record, which the core turns back into a pointer after the load.

#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"

class CEnemyObject;
class CPlayer;
class CUnit;

class CUnitEnemy : public ISerializable
{
public:
    static constexpr DWORD KIND_UNIT = 0;
    static constexpr DWORD KIND_OBJECT = 1;
    // What a record without an enemy holds.
    static constexpr DWORD KIND_NONE = 2;

    CUnitEnemy() = default;
    CUnitEnemy(const CUnitEnemy& other) : m_nKind(other.m_nKind), m_pUnit(other.m_pUnit), m_pObject(other.m_pObject) {}
    CUnitEnemy& operator=(const CUnitEnemy& other);
    ~CUnitEnemy() override = default;

    void Set(DWORD nKind, void* pEnemy);
    DWORD GetKind() const { return m_nKind; }
    CUnit* GetUnit() const { return m_nKind == KIND_UNIT ? m_pUnit : nullptr; }
    CEnemyObject* GetObject() const { return m_nKind == KIND_OBJECT ? m_pObject : nullptr; }

    bool IsDead() const;
    CPlayer* GetPlayer() const;
    float GetRadius() const;
    int GetArmourClass() const;
    int GetDefence() const;
    int GetResistance() const;
    void Damage(int nValue, DWORD dwFlags, CUnit* pAttacker) const;
    AArray<CUnit*>* GetAttackers() const;
    SPositionDir GetPlacement() const;

    // Relinking after a load
    const SUnitFormPlayerIndex& GetIndex() const { return m_Index; }
    void SetUnit(CUnit* pUnit) { m_pUnit = pUnit; }

    void Serialize(CSLBuffer& buffer) override;

private:
    SUnitFormPlayerIndex m_Index;
    DWORD m_nKind = KIND_UNIT;
    CUnit* m_pUnit = nullptr;
    CEnemyObject* m_pObject = nullptr;
};
