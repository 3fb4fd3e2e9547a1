#pragma once
// CFormEnemy: the enemy a form has taken on, either another form (kind 0) or an attackable map
// object (kind 1); any other kind means none. The form owns its one record. A save stores the
// target by its index record or its name, which the core resolves after the whole load.

#include "platform/mfc/String.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CEnemyObject;
class CForm;
class CPlayer;
struct MovementVertex;

class CFormEnemy : public ISerializable
{
public:
    static constexpr int KIND_FORM = 0;
    static constexpr int KIND_OBJECT = 1;
    static constexpr int KIND_NONE = 2;
    // Saves from this version on carry an object target's name.
    static constexpr int VERSION_OBJECT_NAME = 146;

    CFormEnemy() = default;
    explicit CFormEnemy(CForm* pForm) { SetTarget(pForm); }
    explicit CFormEnemy(CEnemyObject* pObject) { SetTarget(pObject); }

    void Serialize(CSLBuffer& buffer) override;

    int GetKind() const { return m_nKind; }
    CForm* GetForm() const { return m_nKind == KIND_FORM ? m_pForm : nullptr; }
    CEnemyObject* GetObject() const { return m_nKind == KIND_OBJECT ? m_pObject : nullptr; }
    void* GetTarget() const;
    void SetTarget(CForm* pForm);
    void SetTarget(CEnemyObject* pObject);
    void SetKind(int nKind) { m_nKind = nKind; }
    bool IsDestroyed() const;
    int IsAlive() const;
    bool HasMorale() const;
    CFormEnemy* GetTargetEnemy() const;
    int GetTargetFormationType() const;
    MovementVertex* GetCell() const;
    int GetCategory() const;
    CPlayer* GetOwner() const;
    SPositionDir GetAimPoint() const;
    // Width and depth of the target.
    void GetTargetSize(float& fWidth, float& fDepth) const;
    int GetSightPercent(CForm* pViewer) const;
    int GetShootingDefence(MovementVertex* pShooterCell) const;

    // Relinking after a load
    const SFormPlayerIndex& GetLoadedIndex() const { return m_Index; }
    const CString& GetLoadedName() const { return m_sObjectName; }
    void SetForm(CForm* pForm) { m_pForm = pForm; }
    // Looks the saved name up among the core's attackable objects; no object makes it none.
    void ResolveObject();

private:
    SFormPlayerIndex m_Index;
    CString m_sObjectName;
    int m_nKind = KIND_NONE;
    CForm* m_pForm = nullptr;          // not owned
    CEnemyObject* m_pObject = nullptr; // not owned
};
