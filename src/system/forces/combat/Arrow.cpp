#include "system/forces/combat/Arrow.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"

namespace
{
int SaveVersion()
{
    return gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
}

SUnitFormPlayerIndex IndexOf(const CUnit* pUnit)
{
    if (!pUnit || !pUnit->GetForm() || !pUnit->GetForm()->GetPlayer())
        return SUnitFormPlayerIndex();
    return MakeUnitFormPlayerIndex(pUnit);
}

// A failed read throws its line, which the failure text carries.
void Check(bool bOk, int nLine)
{
    if (!bOk)
        throw nLine;
}

void GetIndex(CSLBuffer& buffer, SUnitFormPlayerIndex& index)
{
    Check(buffer.GetInt(index.m_nUnit), __LINE__);
    Check(buffer.GetInt(index.m_nForm), __LINE__);
    Check(buffer.GetInt(index.m_nPlayer), __LINE__);
}

void PutIndex(CSLBuffer& buffer, const SUnitFormPlayerIndex& index)
{
    buffer.PutInt(index.m_nUnit);
    buffer.PutInt(index.m_nForm);
    buffer.PutInt(index.m_nPlayer);
}
} // namespace

void C_Arrow::Serialize(CSLBuffer& buffer)
{
    try
    {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    }
    catch (int nLine)
    {
        CString sText;
        sText.Format("Arrow::%d ", nLine);
        throw sText;
    }
    catch (const CString&)
    {
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CArrow::Serialize");
    }
}

void C_Arrow::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutBool(m_bInProgress);
    buffer.PutBool(m_bIdle);
    buffer.PutBool(m_bStarted);
    buffer.PutFloat(m_fStartDelay);
    buffer.PutFloat(m_fReserved);
    buffer.PutBool(m_bFormNotified);
    buffer.PutBool(m_bEnemyVolley);
    buffer.PutBool(m_bBurning);
    buffer.PutInt(m_aArrows.GetCount());
    for (SArrowDesc& arrow : m_aArrows)
    {
        for (const VECTOR* pVector :
             {&arrow.vStart, &arrow.vTarget, &arrow.vDrawn, &arrow.vFlight, &arrow.vPreviousDrawn, &arrow.vRotation})
            buffer.PutBlock(pVector, sizeof(VECTOR));
        buffer.PutUInt(arrow.nState);
        buffer.PutFloat(arrow.fReserved);
        buffer.PutFloat(arrow.fLinger);
        buffer.PutBool(arrow.bVisible);
        arrow.shot.shooterIndex = IndexOf(arrow.shot.pShooter);
        arrow.shot.targetIndex = IndexOf(arrow.shot.pTarget);
        PutIndex(buffer, arrow.shot.shooterIndex);
        PutIndex(buffer, arrow.shot.targetIndex);
        buffer.PutFloat(arrow.shot.vTargetPoint.x);
        buffer.PutFloat(arrow.shot.vTargetPoint.y);
        buffer.PutFloat(arrow.shot.vTargetPoint.z);
        buffer.PutInt(arrow.shot.nDamage);
        buffer.PutBool(arrow.shot.bHasTarget);
    }
    WriteSerializeMarker(buffer);
}

void C_Arrow::Load(CSLBuffer& buffer)
{
    CHECK_SERIALIZE_MARKER(buffer);
    Check(buffer.GetBool(m_bInProgress), __LINE__);
    Check(buffer.GetBool(m_bIdle), __LINE__);
    Check(buffer.GetBool(m_bStarted), __LINE__);
    Check(buffer.GetFloat(m_fStartDelay), __LINE__);
    Check(buffer.GetFloat(m_fReserved), __LINE__);
    Check(buffer.GetBool(m_bFormNotified), __LINE__);
    Check(buffer.GetBool(m_bEnemyVolley), __LINE__);
    Check(buffer.GetBool(m_bBurning), __LINE__);
    int nCount = 0;
    Check(buffer.GetInt(nCount), __LINE__);
    // An arrow takes far more than 32 bits: a count beyond the data is broken.
    Check(nCount >= 0 && static_cast<std::uint64_t>(nCount) <= buffer.GetRemainingBits() / 32, __LINE__);
    const bool bShotFields = SaveVersion() >= VERSION_SHOT_FIELDS;
    m_aArrows.RemoveAll();
    for (int i = 0; i < nCount; ++i)
    {
        SArrowDesc arrow;
        for (VECTOR* pVector :
             {&arrow.vStart, &arrow.vTarget, &arrow.vDrawn, &arrow.vFlight, &arrow.vPreviousDrawn, &arrow.vRotation})
            Check(buffer.GetBlock(pVector, sizeof(VECTOR)), __LINE__);
        Check(buffer.GetUInt(arrow.nState), __LINE__);
        Check(buffer.GetFloat(arrow.fReserved), __LINE__);
        Check(buffer.GetFloat(arrow.fLinger), __LINE__);
        Check(buffer.GetBool(arrow.bVisible), __LINE__);
        GetIndex(buffer, arrow.shot.shooterIndex);
        GetIndex(buffer, arrow.shot.targetIndex);
        if (bShotFields)
        {
            Check(buffer.GetFloat(arrow.shot.vTargetPoint.x), __LINE__);
            Check(buffer.GetFloat(arrow.shot.vTargetPoint.y), __LINE__);
            Check(buffer.GetFloat(arrow.shot.vTargetPoint.z), __LINE__);
            Check(buffer.GetInt(arrow.shot.nDamage), __LINE__);
            Check(buffer.GetBool(arrow.shot.bHasTarget), __LINE__);
        }
        m_aArrows.Add(arrow);
    }
    CHECK_SERIALIZE_MARKER(buffer);
}
