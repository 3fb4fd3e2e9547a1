#include "system/forces/movement/MovingUnit.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"

#include <type_traits>

void IMovingUnit::SetPosition(const VECTOR& vPosition)
{
    m_Pos.m_vPosition = vPosition;
    if (m_bOffNet)
        return;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    m_pCell = pNet ? pNet->GetCell(vPosition) : nullptr;
}

void IMovingUnit::SetPosition(const SPositionDir& placement)
{
    m_Pos.m_vDirection = placement.m_vDirection;
    SetPosition(placement.m_vPosition);
}

float IMovingUnit::GetTurnStepAngle() { return gpConstArray->GetFloat(FORM_MINROTATEANGLE); }

int IMovingUnit::GetTurnSpeedBonusPercent() { return gpConstArray->GetInt(FORM_FORDULAS_MIATT_BEGYORSITAS); }

void IMovingUnit::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("MovingUnit", "IMovingUnit::Serialize", [&] { SerializeFields(buffer); });
}

void IMovingUnit::SerializeFields(CSLBuffer& buffer)
{
    const auto placement = [&](SPositionDir& value)
    {
        if (buffer.IsStoring())
            buffer.PutBlock(&value, sizeof(SPositionDir));
        else if (!buffer.GetBlock(&value, sizeof(SPositionDir)))
            throw static_cast<int>(__LINE__);
    };
    const auto number = [&](auto& value)
    {
        bool bOk;
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(value)>, bool>)
            bOk = buffer.IsStoring() ? buffer.PutBool(value) : buffer.GetBool(value);
        else if constexpr (std::is_same_v<std::remove_reference_t<decltype(value)>, float>)
            bOk = buffer.IsStoring() ? buffer.PutFloat(value) : buffer.GetFloat(value);
        else
            bOk = buffer.IsStoring() ? buffer.PutInt(value) : buffer.GetInt(value);
        if (!bOk && !buffer.IsStoring())
            throw static_cast<int>(__LINE__);
    };
    if (buffer.IsStoring())
        WriteSerializeMarker(buffer);
    else
        CHECK_SERIALIZE_MARKER(buffer);
    placement(m_Pos);
    placement(m_TargetPos);
    number(m_fBaseSpeed);
    number(m_fSpeed);
    number(m_fMaxSpeed);
    number(m_bOffNet);
    number(m_bTurned);
    number(m_bTurnedAtOnce);
    number(m_fTurnTimer);
    number(m_fWaitTime);
    number(m_bArrived);
    number(m_bRouteFailed);
    int nSteps = m_stepnum;
    number(nSteps);
    // The queue holds 50 points: a stored count outside that is a broken save.
    if (nSteps < 0 || nSteps > MAX_STEPS)
        throw static_cast<int>(__LINE__);
    m_stepnum = nSteps;
    for (int i = 0; i < m_stepnum; ++i)
        placement(m_Steps[i]);
    if (buffer.IsStoring())
        WriteSerializeMarker(buffer);
    else
    {
        CHECK_SERIALIZE_MARKER(buffer);
        SetPosition(m_Pos);
    }
}
