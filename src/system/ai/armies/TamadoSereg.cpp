#include "system/ai/armies/TamadoSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"

namespace
{
const char* const SOURCE = "System/Ai/Seregek/TamadoSereg";

using ai_save::Require;

C_Halo* Net()
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

int CellIndex(const MovementVertex* pCell)
{
    int nIndex = -1;
    C_Halo* pNet = Net();
    if (!pCell || !pNet || !pNet->GetCellIndexOf(pCell, nIndex))
        return -1;
    return nIndex;
}
} // namespace

CTamadoSereg::CTamadoSereg(int nId, CLevel0AI* pAI) : CAISeregBase(nId, pAI)
{
    Construct();
}

CTamadoSereg::CTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms)
    : CAISeregBase(nId, pAI, aForms)
{
    Construct();
}

CTamadoSereg::CTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy) : CAISeregBase(nId, pAI, pArmy)
{
    Construct();
}

void CTamadoSereg::Construct()
{
    m_bIdle = true;
}

CString CTamadoSereg::GetStateText() const
{
    switch (m_nState)
    {
    case STATE_INIT:
        return "Init";
    case STATE_ATTACKING:
        return "Attacking";
    case STATE_FIGHTING:
        return "Fighting";
    default:
        return "?";
    }
}

void CTamadoSereg::Reset()
{
    m_nState = STATE_INIT;
    m_pTargetCell = nullptr;
    CAISeregBase::Reset();
}

void CTamadoSereg::JoinFight(int nFightId)
{
    m_bIdle = false;
    m_nFightID = nFightId;
    Fight();
}

void CTamadoSereg::Fight()
{
    m_nState = STATE_FIGHTING;
    LeaveSupportedSereg();
}

void CTamadoSereg::StepState()
{
    if (m_nState == STATE_INIT)
        StepInit();
}

void CTamadoSereg::StepInit()
{
    MovementVertex* pGoal = GetGoal();
    if (!pGoal)
        return;
    AttackToPos(pGoal, true, true);
    m_nState = STATE_ATTACKING;
}

void CTamadoSereg::SetTargetCell(MovementVertex* pCell)
{
    if (!pCell || pCell == m_pTargetCell)
        return;
    m_nState = STATE_INIT;
    m_bIdle = false;
    m_pTargetCell = pCell;
    m_nAttackMode = 0;
}

void CTamadoSereg::SetTargetPos(float x, float y)
{
    C_Halo* pNet = Net();
    MovementVertex* pCell = pNet ? pNet->GetCellAt(x, y) : nullptr;
    if (!pCell)
        throw SQBException(SOURCE, 139);
    SetTargetCell(pCell);
}

void CTamadoSereg::AttackSereg(int nMode)
{
    m_nState = STATE_INIT;
    m_bIdle = false;
    m_nAttackMode = nMode;
    m_pTargetCell = nullptr;
    SetImportance(gpConstArray->GetInt(BATTLEAI_IMPORTANCE_ATTACKENEMYSEREGTEST));
}

void CTamadoSereg::Serialize(CSLBuffer& buffer)
{
    CAISeregBase::Serialize(buffer);
    GuardSerialize("TamadoSereg", "CTamadoSereg::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           WriteSerializeMarker(buffer);
                           buffer.PutInt(m_nState);
                           buffer.PutInt(m_nAttackMode);
                           buffer.PutInt(CellIndex(m_pTargetCell));
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       Require(CheckSerializeMarker(buffer), __LINE__);
                       Require(buffer.GetInt(m_nState), __LINE__);
                       Require(buffer.GetInt(m_nAttackMode), __LINE__);
                       int nCell = -1;
                       Require(buffer.GetInt(nCell), __LINE__);
                       C_Halo* pNet = Net();
                       m_pTargetCell = nCell >= 0 && pNet ? pNet->GetCellByIndex(nCell) : nullptr;
                       Require(nCell < 0 || m_pTargetCell, __LINE__);
                       Require(CheckSerializeMarker(buffer), __LINE__);
                   });
}
