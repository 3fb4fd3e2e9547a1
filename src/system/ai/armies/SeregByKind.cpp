// The kind codes of the AI armies and their re-creation when a battle is loaded. Each kind of
// army answers its code (and a kind bound to a victory location that location) here and adds
// one line to CreateSeregByKind.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/armies/GyorsIjaszSereg.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/TamadoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"

int CAISeregBase::GetKind() const
{
    return SEREG_KIND_OTHER;
}

int CAISeregBase::GetBoundVL() const
{
    return -1;
}

int CVLTamadoSereg::GetBoundVL() const
{
    return GetTargetVL();
}

int COrzoSereg::GetBoundVL() const
{
    return GetVL();
}

int CTamadoSereg::GetKind() const
{
    return SEREG_KIND_ATTACKING;
}

int CVLTamadoSereg::GetKind() const
{
    return SEREG_KIND_VL_ATTACKING;
}

int COrzoSereg::GetKind() const
{
    return SEREG_KIND_GUARD;
}

int CKeszenletiSereg::GetKind() const
{
    return SEREG_KIND_STANDBY;
}

int CGyorsIjaszSereg::GetKind() const
{
    return SEREG_KIND_FAST_ARCHER;
}

int GetSeregKind(const CAISeregBase* pSereg)
{
    return pSereg ? pSereg->GetKind() : SEREG_KIND_OTHER;
}

// A plain attacking army is never made, so its code has no class either.
CAISeregBase* CreateSeregByKind(CLevel0AI* pAI, int nKind)
{
    switch (nKind)
    {
    case SEREG_KIND_FAST_ARCHER:
        return new CGyorsIjaszSereg(pAI->GetNextSeregId(), pAI);
    case SEREG_KIND_VL_ATTACKING:
        return new CVLTamadoSereg(pAI->GetNextSeregId(), pAI);
    case SEREG_KIND_GUARD:
        return new COrzoSereg(pAI->GetNextSeregId(), pAI);
    case SEREG_KIND_STANDBY:
        return new CKeszenletiSereg(pAI->GetNextSeregId(), pAI);
    default:
        return nullptr;
    }
}

void StoreSereg(CSLBuffer& buffer, CAISeregBase& sereg)
{
    buffer.PutUInt(static_cast<UINT>(GetSeregKind(&sereg)));
    sereg.Serialize(buffer);
}

CAISeregBase* LoadSereg(CSLBuffer& buffer, CLevel0AI* pAI)
{
    UINT nKind = 0;
    ai_save::Require(buffer.GetUInt(nKind), __LINE__);
    CAISeregBase* pSereg = CreateSeregByKind(pAI, static_cast<int>(nKind));
    ai_save::Require(pSereg != nullptr, __LINE__);
    try
    {
        pSereg->Serialize(buffer);
    }
    catch (...)
    {
        delete pSereg;
        throw;
    }
    return pSereg;
}
