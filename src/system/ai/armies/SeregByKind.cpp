// The kind codes of the AI armies and their re-creation when a battle is loaded. Each kind of
// army adds one line to each function below; GetSeregKind tests the most derived kinds first.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/armies/GyorsIjaszSereg.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"

int GetSeregKind(const CAISeregBase* pSereg)
{
    if (dynamic_cast<const CVLTamadoSereg*>(pSereg))
        return SEREG_KIND_VL_ATTACKING;
    if (dynamic_cast<const CTamadoSereg*>(pSereg))
        return SEREG_KIND_ATTACKING;
    if (dynamic_cast<const COrzoSereg*>(pSereg))
        return SEREG_KIND_GUARD;
    if (dynamic_cast<const CKeszenletiSereg*>(pSereg))
        return SEREG_KIND_STANDBY;
    if (dynamic_cast<const CGyorsIjaszSereg*>(pSereg))
        return SEREG_KIND_FAST_ARCHER;
    return SEREG_KIND_OTHER;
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
