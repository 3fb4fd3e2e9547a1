/*
 * Keeps the attackable objects of the battle map: their points, owner, placement and an optional
 * unit enemy. BuildEnemyObjects makes one per instance of a flagged placed object, while Load
 * reads one from a save and TakeSavedState moves such a record's state into another object. The
 * unit enemy is owned, so it is replaced through SetUnitEnemy, which deletes the one before.
 */
#include "system/forces/combat/EnemyObject.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/combat/CombatShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/UnitEnemy.h"

#include <algorithm>

namespace
{
// The lines a record's bad markers report, as saves have always named them.
constexpr int OPENING_MARKER_LINE = 171;
constexpr int CLOSING_MARKER_LINE = 204;

// The first enemy of player 0: the same player on every peer.
CPlayer* DefaultOwner()
{
    CPlayer* pFirst = gpCore ? gpCore->GetPlayer(0) : nullptr;
    return pFirst ? pFirst->GetEnemy(0) : nullptr;
}
} // namespace

CEnemyObject::~CEnemyObject()
{
    delete m_pUnitEnemy;
}

MovementVertex* CEnemyObject::GetCell() const
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    return pNet ? pNet->GetCell(m_Placement.m_vPosition) : nullptr;
}

int CEnemyObject::TakeDamage(int nValue)
{
    // In 64 bits: a negative or huge damage must not wrap the points.
    const long long nLeft = static_cast<long long>(m_nPoints) - nValue;
    // With 50 points, a damage of 80 leaves 0 and a damage of -20 gives 70; m_nMaxPoints is not
    // consulted as a limit.
    m_nPoints = static_cast<int>(std::clamp<long long>(nLeft, 0, 2147483647LL));
    return m_nPoints;
}

void CEnemyObject::SetUnitEnemy(CUnitEnemy* pEnemy)
{
    // Without this return, setting the same pointer again would delete the unit enemy and then
    // keep it.
    if (pEnemy == m_pUnitEnemy)
        return;
    delete m_pUnitEnemy;
    m_pUnitEnemy = pEnemy;
}

void CEnemyObject::SetFromPlacedObject(const IAttackableMapObject& placed, int nInstance)
{
    m_pSourceObject = placed.GetInstanceHandle(nInstance);
    m_Placement.m_vPosition = placed.GetInstancePosition(nInstance) + placed.GetModelOffset();
    m_Placement.m_vDirection = placed.GetInstanceDirection(nInstance);
    CString sName;
    sName.Format("-%d", nInstance);
    // Instances count from 0, so the third one of "Tower" is named "Tower-2".
    m_sName = placed.GetName() + sName;
    m_fSize = placed.GetSize();
    m_nPoints = placed.GetPoints();
    m_nMaxPoints = placed.GetPoints();
    m_nDefence = placed.GetDefence();
    m_nArmourClass = placed.GetArmourClass();
    m_nExtraValue = placed.GetExtraValue();
    m_vCentre = placed.GetInstanceCentre(nInstance);
}

void CEnemyObject::TakeSavedState(CEnemyObject& saved)
{
    // Name, centre, maximum points and the scene's handle are not taken over; they stay as this
    // object already had them.
    m_fSize = saved.m_fSize;
    m_nPoints = saved.m_nPoints;
    m_nExtraValue = saved.m_nExtraValue;
    m_nDefence = saved.m_nDefence;
    m_Placement = saved.m_Placement;
    m_nCategory = saved.m_nCategory;
    m_nArmourClass = saved.m_nArmourClass;
    m_pOwner = saved.m_pOwner;
    SetUnitEnemy(saved.m_pUnitEnemy);
    // Ownership has moved: if the saved object kept the pointer, its destructor would delete the
    // unit enemy in use here.
    saved.m_pUnitEnemy = nullptr;
    // Attackers are not part of a stored record, so the list starts empty.
    m_Attackers.RemoveAll();
}

AArray<CEnemyObject*> BuildEnemyObjects(const IAttackableMapObject& placed)
{
    AArray<CEnemyObject*> aObjects;
    // An object without the flag yields an empty list, not an error.
    if (!placed.HasEnemyObjects())
        return aObjects;
    for (int i = 0; i < placed.GetInstanceCount(); ++i)
    {
        // The empty name is a filler that SetFromPlacedObject replaces. The objects are handed out
        // as raw pointers, so the receiver of the list has to free them.
        auto* pObject = new CEnemyObject(CString(), DefaultOwner());
        pObject->SetFromPlacedObject(placed, i);
        aObjects.Add(pObject);
    }
    return aObjects;
}

void CEnemyObject::Serialize(CSLBuffer& buffer)
{
    // The failure texts name the record, not its source file: "EnemyObject::<line>".
    GuardSerialize("EnemyObject", "CEnemyObject::__serialize__Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

void CEnemyObject::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutString(m_sName);
    buffer.PutFloat(m_fSize);
    buffer.PutInt(m_nPoints);
    buffer.PutInt(m_nExtraValue);
    buffer.PutInt(m_nDefence);
    // Written as raw memory, so the layout of SPositionDir is part of the save format.
    buffer.PutBlock(&m_Placement, sizeof(SPositionDir));
    buffer.PutUInt(m_nCategory);
    buffer.PutUInt(static_cast<UINT>(m_nArmourClass));
    buffer.PutInt(m_pOwner ? m_pOwner->GetIndex() : -1);
    // Tells Load whether a unit enemy's record follows before the closing marker.
    buffer.PutBool(m_pUnitEnemy != nullptr);
    if (m_pUnitEnemy)
        m_pUnitEnemy->Serialize(buffer);
    WriteSerializeMarker(buffer);
}

void CEnemyObject::Load(CSLBuffer& buffer)
{
    if (!CheckSerializeMarker(buffer))
        throw OPENING_MARKER_LINE;
    // Read into locals first: a short record leaves the object as it was.
    CString sName;
    float fSize = 0.0f;
    int nPoints = 0;
    int nExtra = 0;
    int nDefence = 0;
    SPositionDir placement;
    UINT nCategory = 0;
    UINT nArmourClass = 0;
    int nOwner = -1;
    bool bHasEnemy = false;
    Check(buffer.GetString(sName), __LINE__);
    Check(buffer.GetFloat(fSize), __LINE__);
    Check(buffer.GetInt(nPoints), __LINE__);
    Check(buffer.GetInt(nExtra), __LINE__);
    Check(buffer.GetInt(nDefence), __LINE__);
    Check(buffer.GetBlock(&placement, sizeof(SPositionDir)), __LINE__);
    Check(buffer.GetUInt(nCategory), __LINE__);
    Check(buffer.GetUInt(nArmourClass), __LINE__);
    Check(buffer.GetInt(nOwner), __LINE__);
    Check(buffer.GetBool(bHasEnemy), __LINE__);
    CUnitEnemy* pEnemy = nullptr;
    if (bHasEnemy)
    {
        // Held by a bare local pointer until SetUnitEnemy takes it, so both failure paths below
        // delete it. The checks above run before it is made and have nothing to free.
        pEnemy = new CUnitEnemy();
        try
        {
            pEnemy->Serialize(buffer);
        }
        catch (...)
        {
            delete pEnemy;
            throw;
        }
    }
    if (!CheckSerializeMarker(buffer))
    {
        delete pEnemy;
        throw CLOSING_MARKER_LINE;
    }
    // Members change only from here on, once the closing marker has matched.
    m_sName = sName;
    m_fSize = fSize;
    m_nPoints = nPoints;
    m_nExtraValue = nExtra;
    m_nDefence = nDefence;
    m_Placement = placement;
    m_nCategory = nCategory;
    m_nArmourClass = static_cast<int>(nArmourClass);
    // An index outside the core's players counts as no owner.
    m_pOwner = gpCore ? gpCore->GetPlayer(nOwner) : nullptr;
    // A record without a unit enemy passes null, which deletes the one this object had.
    SetUnitEnemy(pEnemy);
}
