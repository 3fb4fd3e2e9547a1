/*
 * Answers questions about a fight's target through one tagged record: m_nKind decides whether
 * m_pForm or m_pObject counts, and the queries branch on it and fall back to a fixed answer when
 * there is nothing to ask. The sight and shooting defence figures are running values: ground,
 * weather or distance change them first, then magic events may rewrite them through a pointer.
 * Saving writes an index or a name in place of a pointer, so a loaded record has null pointers
 * until SetForm or ResolveObject links it again.
 */
#include "system/forces/forms/FormEnemy.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/ModifierChains.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/UnitTypes.h"

namespace
{
// What a target object's store chain hears: its own store, its player's, the core's, the net's.
void RaiseObjectEvent(CEnemyObject* pObject, int nCode, void* pOut)
{
    if (!pObject)
        return;
    // The same pOut goes to each store in turn, so a later one finds whatever value an earlier one
    // left there.
    pObject->DispatchMagicEvent(pObject, nullptr, nCode, 0, 0, pOut, nullptr);
    if (CPlayer* pOwner = pObject->GetOwner())
        pOwner->DispatchMagicEvent(pObject, nullptr, nCode, 0, 0, pOut,
                                                                          nullptr);
    if (gpCore)
        gpCore->DispatchMagicEvent(pObject, nullptr, nCode, 0, 0, pOut, nullptr);
    if (C_Halo* pNet = BattleNet())
        pNet->DispatchMagicEvent(pObject, nullptr, nCode, 0, 0, pOut, nullptr);
}
} // namespace

// The untyped pointer does not say what it points at, so a caller must ask GetKind before casting
// it.
void* CFormEnemy::GetTarget() const
{
    if (m_nKind == KIND_FORM)
        return m_pForm;
    if (m_nKind == KIND_OBJECT)
        return m_pObject;
    return nullptr;
}

// Only the pointer that goes with the new kind is replaced; the other keeps its old value, which
// GetForm and GetObject then hide.
void CFormEnemy::SetTarget(CForm* pForm)
{
    m_nKind = KIND_FORM;
    m_pForm = pForm;
}

void CFormEnemy::SetTarget(CEnemyObject* pObject)
{
    m_nKind = KIND_OBJECT;
    m_pObject = pObject;
}

// A missing pointer counts as destroyed, but kind none gives false, so a false answer does not
// prove that there is a target.
bool CFormEnemy::IsDestroyed() const
{
    if (m_nKind == KIND_FORM)
        return !m_pForm || m_pForm->IsDead();
    if (m_nKind == KIND_OBJECT)
        return !m_pObject || m_pObject->IsDestroyed();
    return false;
}

// This is a count rather than a yes or no: a form with 12 living units gives 12, a standing object
// 1, and no target 0.
int CFormEnemy::IsAlive() const
{
    if (m_nKind == KIND_FORM)
        return m_pForm ? m_pForm->GetLivingUnitCount() : 0;
    if (m_nKind == KIND_OBJECT)
        return m_pObject && !m_pObject->IsDestroyed() ? 1 : 0;
    return 0;
}

// Only a form can fail this test; an object and even kind none answer true.
bool CFormEnemy::HasMorale() const
{
    if (m_nKind == KIND_FORM)
        return m_pForm && m_pForm->GetMorale() != 0;
    return true;
}

CFormEnemy* CFormEnemy::GetTargetEnemy() const
{
    return m_nKind == KIND_FORM && m_pForm ? m_pForm->GetEnemy() : nullptr;
}

// The attack distance and approach tables take this as their enemy index, so a number is needed
// even without a form: 5 is given for an object or a missing form.
int CFormEnemy::GetTargetFormationType() const
{
    return m_nKind == KIND_FORM && m_pForm ? m_pForm->GetFormationType() : 5;
}

// A form is asked for its cell, while an object's is looked up from its position at each call and
// is null without a battle net.
MovementVertex* CFormEnemy::GetCell() const
{
    if (m_nKind == KIND_FORM)
        return m_pForm ? m_pForm->GetCell() : nullptr;
    if (m_nKind == KIND_OBJECT && m_pObject && BattleNet())
        return BattleNet()->GetCell(m_pObject->GetPlacement().m_vPosition);
    return nullptr;
}

// The representative unit speaks for the whole form; 2 is the answer when there is no unit or
// object to ask.
int CFormEnemy::GetCategory() const
{
    if (m_nKind == KIND_FORM)
    {
        const CUnit* pUnit = m_pForm ? m_pForm->GetRepresentativeUnit() : nullptr;
        return pUnit ? static_cast<int>(pUnit->m_Properties.m_eCategory) : 2;
    }
    if (m_nKind == KIND_OBJECT && m_pObject)
        return m_pObject->GetCategory();
    return 2;
}

CPlayer* CFormEnemy::GetOwner() const
{
    if (m_nKind == KIND_FORM)
        return m_pForm ? m_pForm->GetPlayer() : nullptr;
    if (m_nKind == KIND_OBJECT)
        return m_pObject ? m_pObject->GetOwner() : nullptr;
    return nullptr;
}

// For an object only the position is filled in and the rest keeps its default. Without a target
// the whole result is the default, so a caller that needs a real point must know there is a
// target.
SPositionDir CFormEnemy::GetAimPoint() const
{
    if (m_nKind == KIND_FORM && m_pForm)
        return m_pForm->GetPositionDir();
    if (m_nKind == KIND_OBJECT && m_pObject)
    {
        SPositionDir aim;
        aim.m_vPosition = m_pObject->GetPlacement().m_vPosition;
        return aim;
    }
    return SPositionDir();
}

void CFormEnemy::GetTargetSize(float& fWidth, float& fDepth) const
{
    // Zeroed first, so that a missing target measures 0 by 0.
    fWidth = fDepth = 0.0f;
    if (m_nKind == KIND_FORM && m_pForm)
    {
        m_pForm->GetFootprint(fWidth, fDepth);
    }
    else if (m_nKind == KIND_OBJECT && m_pObject)
        fWidth = fDepth = m_pObject->GetRadius();
}

// The result scales a viewer's range, 100 leaving it as it is. A target without a cell gives 0 and
// so cannot be seen at any distance.
int CFormEnemy::GetSightPercent(CForm* pViewer) const
{
    float fFactor = 1.0f;
    MovementVertex* pCell = GetCell();
    if (!pCell)
        return 0;
    const int nGround = pCell->GetGroundCode();
    CForm* pTargetForm = GetForm();
    // A form in STATE_FIGHTING skips the ground factor and starts from 1 on any ground; an object
    // gets the factor at all times.
    if (m_nKind == KIND_OBJECT || (pTargetForm && pTargetForm->GetState() != CForm::STATE_FIGHTING))
    {
        if (nGround == TEREPTIPUS_SZIKLAS)
            fFactor = fFactor * gpConstArray->GetFloat(FORM_SIGHTRANGE_SZORZO_HA_AZ_ELLENFEL_SZIKLAS_TEREPEN_VAN);
        else if (nGround == TEREPTIPUS_BOZOTOS)
            fFactor = fFactor * gpConstArray->GetFloat(FORM_SIGHTRANGE_SZORZO_HA_AZ_ELLENFEL_BOKROS_TEREPEN_VAN);
        else if (nGround == TEREPTIPUS_SURU_ERDO)
            fFactor = fFactor * gpConstArray->GetFloat(FORM_SIGHTRANGE_SZORZO_HA_AZ_ELLENFEL_ERDOBEN_VAN);
        else if (nGround == TEREPTIPUS_NADAS)
            fFactor = fFactor * gpConstArray->GetFloat(FORM_SIGHTRANGE_SZORZO_HA_AZ_ELLENFEL_NADASBAN_VAN);
    }
    // The viewer's magic has its say on this one ground only, and before the factor is cut to a
    // whole percent. It is asked for a fighting target too.
    if (pViewer && pTargetForm && nGround == TEREPTIPUS_SURU_ERDO)
        pViewer->RaiseMagicEvent(pViewer, pTargetForm, MAGIC_EVENT_SIGHT_FACTOR, 0, 0, &fFactor, nullptr);
    int nPercent = static_cast<int>(fFactor * 100.0f);
    if (pTargetForm)
    {
        nPercent = ApplyGroundModifier(GROUND_SIGHT, nPercent, pCell, pTargetForm->GetRepresentativeUnit(), pTargetForm);
        pTargetForm->RaiseMagicEvent(pTargetForm, nullptr, MAGIC_EVENT_SIGHT_FACTOR, 0, 0, &nPercent, nullptr);
        // Comes last, so that no modifier or event can lift an invisible form above 0.
        if (pTargetForm->m_nVisibility == 0)
            nPercent = 0;
    }
    return nPercent;
}

int CFormEnemy::GetShootingDefence(MovementVertex* pShooterCell) const
{
    if (!pShooterCell)
        return 0;
    int nValue = 0;
    CForm* pTargetForm = GetForm();
    // Small forms are harder to hit: with a neutral size of 500 and 50 per point, size 300 gives 4
    // and size 700 gives -4. The division drops the remainder, so size 480 gives 0.
    if (pTargetForm)
        nValue += (gpConstArray->GetInt(FORM_NULL_SHOOTING_DEFENSE_AT_RADIUS) - pTargetForm->GetSize()) /
                  gpConstArray->GetInt(FORM_SHOOTING_DEFENSE_MOD_PER_RADIUS);
    MovementVertex* pAimCell = BattleNet() ? BattleNet()->GetCell(GetAimPoint().m_vPosition) : nullptr;
    nValue = ApplyGroundModifier(GROUND_VOLLEY_DEFENCE, nValue, pAimCell, nullptr, pTargetForm);
    nValue = ApplyWeatherModifiers(WEATHER_VOLLEY_DEFENCE, nValue, nullptr, pTargetForm);
    int nDistance = static_cast<int>(C_Halo::GetCellDistance(GetCell(), pShooterCell));
    if (nDistance < 0)
        nDistance = 0;
    // Distance adds to the defence: 900 with a divisor of 300 adds 3. A divisor of 0 leaves the
    // distance out.
    const int nDivisor = gpConstArray->GetInt(FORM_SHOOTING_DEFENSE__DISTANCE_OSZTO);
    if (nDivisor != 0)
        nValue += nDistance / nDivisor;
    // Raised last, so the handlers see the full sum and what they write is what the caller gets.
    if (pTargetForm)
        pTargetForm->RaiseMagicEvent(pTargetForm, nullptr, MAGIC_EVENT_MISSILE_DEFENCE, 0, 0, &nValue, nullptr);
    else
        RaiseObjectEvent(m_pObject, MAGIC_EVENT_MISSILE_DEFENCE, &nValue);
    return nValue;
}

// A failed lookup sets the kind to none whatever it was before, so this should be called for
// object records only.
void CFormEnemy::ResolveObject()
{
    m_pObject = gpCore ? gpCore->FindEnemyObjectByName(m_sObjectName) : nullptr;
    // A record whose object cannot be found has no target any more.
    if (!m_pObject)
        m_nKind = KIND_NONE;
}

void CFormEnemy::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("FormEnemy", "CFormEnemy::Serialize",
                   [&]
                   {
                       // A failed read throws the number of its line, which tells the reads apart;
                       // nothing is thrown while storing.
                       const auto check = [&](bool bOk, int nLine)
                       {
                           if (!bOk && !buffer.IsStoring())
                               throw nLine;
                       };
                       if (buffer.IsStoring())
                       {
                           WriteSerializeMarker(buffer);
                           // The kind goes first because it tells the reader which of the two
                           // payloads follows, if any. Both branches must keep the same fields in
                           // the same order.
                           buffer.PutUInt(static_cast<UINT>(m_nKind));
                           // A record not relinked yet stores what it was loaded with.
                           if (m_nKind == KIND_FORM)
                           {
                               // The index is made afresh from the live form, which needs a player
                               // for its key; otherwise the loaded index is written back
                               // unchanged.
                               if (m_pForm && m_pForm->GetPlayer())
                                   m_Index = MakeFormPlayerIndex(m_pForm);
                               m_Index.Serialize(buffer);
                           }
                           else if (m_nKind == KIND_OBJECT)
                           {
                               if (m_pObject)
                                   m_sObjectName = m_pObject->GetName();
                               buffer.PutString(m_sObjectName);
                           }
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       CHECK_SERIALIZE_MARKER(buffer);
                       UINT nKind = 0;
                       check(buffer.GetUInt(nKind), __LINE__);
                       m_nKind = static_cast<int>(nKind);
                       // Cleared before the payload is read, so that a record loaded over a used
                       // one cannot keep pointing at its former target.
                       m_pForm = nullptr;
                       m_pObject = nullptr;
                       m_Index = SFormPlayerIndex();
                       m_sObjectName.Empty();
                       if (m_nKind == KIND_FORM)
                       {
                           check(buffer.GetInt(m_Index.m_nForm), __LINE__);
                           check(buffer.GetInt(m_Index.m_nPlayer), __LINE__);
                       }
                       else if (m_nKind == KIND_OBJECT)
                       {
                           // A version 145 save holds no name here, and trying to read one would
                           // eat into the closing marker.
                           if (SaveVersion() >= VERSION_OBJECT_NAME)
                               check(buffer.GetString(m_sObjectName), __LINE__);
                           else
                               m_nKind = KIND_NONE; // an object record without a name names nothing
                       }
                       CHECK_SERIALIZE_MARKER(buffer);
                   });
}
