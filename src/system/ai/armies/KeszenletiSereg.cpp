#include "system/ai/armies/KeszenletiSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/MovementVertex.h"
#include "system/core/Core.h"

namespace
{
using ai_save::Require;

// The versions that changed the record: an int after the state until 73, the counter from 56,
// the rotated flag from 65.
constexpr int VERSION_NO_STATE_EXTRA = 73;
constexpr int VERSION_STANDBY_COUNTER = 56;
constexpr int VERSION_ROTATED_FLAG = 65;
} // namespace

CKeszenletiSereg::CKeszenletiSereg(int nId, CLevel0AI* pAI) : CAISeregBase(nId, pAI) {}

CKeszenletiSereg::CKeszenletiSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms)
    : CAISeregBase(nId, pAI, aForms)
{
}

void CKeszenletiSereg::Serialize(CSLBuffer& buffer)
{
    CAISeregBase::Serialize(buffer);
    GuardSerialize("KeszenletiSereg", "CKeszenletiSereg::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           WriteSerializeMarker(buffer);
                           buffer.PutUInt(m_nState);
                           buffer.PutBool(m_pStandbyCell != nullptr);
                           if (m_pStandbyCell)
                               buffer.PutVector(m_pStandbyCell->GetPosition());
                           buffer.PutInt(m_nStandbyCounter);
                           buffer.PutBool(m_bRotated);
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       const int nVersion = ai_save::LoadedVersion();
                       Require(CheckSerializeMarker(buffer), 526);
                       Require(buffer.GetUInt(m_nState), __LINE__);
                       if (nVersion < VERSION_NO_STATE_EXTRA)
                       {
                           int nSkipped = 0;
                           Require(buffer.GetInt(nSkipped), __LINE__);
                       }
                       bool bHasCell = false;
                       Require(buffer.GetBool(bHasCell), __LINE__);
                       m_pStandbyCell = nullptr;
                       if (bHasCell)
                       {
                           VECTOR vCell;
                           Require(buffer.GetVector(vCell), __LINE__);
                           C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
                           m_pStandbyCell = pNet ? pNet->GetCell(vCell) : nullptr;
                       }
                       m_nStandbyCounter = 0;
                       if (nVersion >= VERSION_STANDBY_COUNTER)
                           Require(buffer.GetInt(m_nStandbyCounter), __LINE__);
                       m_bRotated = false;
                       if (nVersion >= VERSION_ROTATED_FLAG)
                           Require(buffer.GetBool(m_bRotated), __LINE__);
                       Require(CheckSerializeMarker(buffer), 562);
                   });
}
