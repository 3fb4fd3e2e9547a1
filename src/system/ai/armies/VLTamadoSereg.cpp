#include "system/ai/armies/VLTamadoSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/spells/victory/VictoryLocationBase.h"

namespace
{
using ai_save::Require;

// Way points a save may hold: far more than any route of the net.
constexpr int MAX_WAY_POINTS = 4096;
} // namespace

CVLTamadoSereg::CVLTamadoSereg(int nId, CLevel0AI* pAI) : CTamadoSereg(nId, pAI) {}

CVLTamadoSereg::CVLTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms)
    : CTamadoSereg(nId, pAI, aForms)
{
}

CVLTamadoSereg::CVLTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy) : CTamadoSereg(nId, pAI, pArmy) {}

CString CVLTamadoSereg::GetStateText() const
{
    CString sText;
    sText.Format("%s VL %d", CTamadoSereg::GetStateText().GetString(), GetTargetVL());
    return sText;
}

void CVLTamadoSereg::Reset()
{
    m_nTargetVL = -1;
    CTamadoSereg::Reset();
}

void CVLTamadoSereg::AttackVL(int nVL)
{
    SetState(STATE_INIT);
    SetIdle(false);
    m_nTargetVL = nVL;
    m_aWaypoints.RemoveAll();
    // Both importances of a location attack read one slot of the table.
    SetImportance(gpConstArray->GetInt(BATTLEAI_IMPORTANCE_ATTACKENEMYVL_UNGUARDED));
}

void CVLTamadoSereg::SupportVL(int nVL)
{
    AttackVL(nVL);
    m_bSupportingVL = true;
}

void CVLTamadoSereg::ReinforceVL(int nVL)
{
    AttackVL(nVL);
    m_bReinforcingVL = true;
}

void CVLTamadoSereg::AttackVLByRoute(int nVL, const AArray<D3DXVECTOR2>& aWayPoints)
{
    AttackVL(nVL);
    m_aWaypoints = aWayPoints;
}

bool CVLTamadoSereg::IsWithin(float fDistance) const
{
    if (GetTargetVL() < 0)
        return false;
    if (IsOccupying())
        return true;
    return GetDistanceSqToVL(m_nTargetVL) < fDistance * fDistance;
}

bool CVLTamadoSereg::IsNearTargetVL() const
{
    return IsWithin(gpConstArray->GetFloat(BATTLEAI_VL_DISTANCE_CLOSE));
}

bool CVLTamadoSereg::IsCloseToTargetVL() const
{
    return IsWithin(gpConstArray->GetFloat(BATTLEAI_VL_DISTANCE_MIDDLE));
}

MovementVertex* CVLTamadoSereg::GetGoal() const
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    const CVictoryLocationBase* pLocation =
        gpCore && GetTargetVL() >= 0 ? gpCore->GetVictoryLocations().GetAtOrNull(m_nTargetVL) : nullptr;
    if (!pNet)
        return nullptr;
    if (m_aWaypoints.GetCount() > 0)
        return pNet->GetCellAt(m_aWaypoints[0].x, m_aWaypoints[0].y);
    if (!pLocation)
        return CTamadoSereg::GetGoal();
    VECTOR vPosition;
    pLocation->GetPosition(vPosition);
    return pNet->GetCell(vPosition);
}

void CVLTamadoSereg::Serialize(CSLBuffer& buffer)
{
    CTamadoSereg::Serialize(buffer);
    GuardSerialize("VLTamadoSereg", "CVLTamadoSereg::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           WriteSerializeMarker(buffer);
                           buffer.PutInt(m_nTargetVL);
                           buffer.PutBool(m_bSupportingVL);
                           buffer.PutBool(m_bReinforcingVL);
                           buffer.PutInt(m_aWaypoints.GetCount());
                           for (const D3DXVECTOR2& vPoint : m_aWaypoints)
                               buffer.PutBlock(&vPoint, sizeof(D3DXVECTOR2));
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       Require(CheckSerializeMarker(buffer), __LINE__);
                       Require(buffer.GetInt(m_nTargetVL), __LINE__);
                       Require(buffer.GetBool(m_bSupportingVL), __LINE__);
                       Require(buffer.GetBool(m_bReinforcingVL), __LINE__);
                       int nCount = 0;
                       Require(buffer.GetInt(nCount), __LINE__);
                       Require(nCount >= 0 && nCount <= MAX_WAY_POINTS, __LINE__);
                       m_aWaypoints.RemoveAll();
                       for (int i = 0; i < nCount; ++i)
                       {
                           D3DXVECTOR2 vPoint;
                           Require(buffer.GetBlock(&vPoint, sizeof(D3DXVECTOR2)), __LINE__);
                           m_aWaypoints.Add(vPoint);
                       }
                       Require(CheckSerializeMarker(buffer), __LINE__);
                   });
}
