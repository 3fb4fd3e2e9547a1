// The kind codes of the AI armies and their re-creation when a battle is loaded. Each kind of
// army adds one line to each function below; GetSeregKind tests the most derived kinds first.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/AISaveShared.h"

int GetSeregKind(const CAISeregBase*)
{
    return SEREG_KIND_OTHER;
}

CAISeregBase* CreateSeregByKind(CLevel0AI*, int)
{
    return nullptr;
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
