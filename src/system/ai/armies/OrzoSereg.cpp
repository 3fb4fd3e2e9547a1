#include "system/ai/armies/OrzoSereg.h"

#include "system/ai/AISaveShared.h"

namespace
{
using ai_save::Require;

// Saves before this version carry two floats and an int after the cover counter.
constexpr int VERSION_NO_GUARD_EXTRAS = 4;
} // namespace

COrzoSereg::COrzoSereg(int nId, CLevel0AI* pAI) : CAISeregBase(nId, pAI) {}

COrzoSereg::COrzoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms, int nVL)
    : CAISeregBase(nId, pAI, aForms), m_nVL(nVL)
{
}

void COrzoSereg::Serialize(CSLBuffer& buffer)
{
    CAISeregBase::Serialize(buffer);
    GuardSerialize(
        "OrzoSereg", "COrzoSereg::Serialize",
        [&]
        {
            if (buffer.IsStoring())
            {
                WriteSerializeMarker(buffer);
                buffer.PutInt(m_nVL);
                buffer.PutUInt(m_nState);
                buffer.PutInt(m_nCoverCounter);
                buffer.PutBool(m_bAmbush);
                WriteSerializeMarker(buffer);
                return;
            }
            Require(CheckSerializeMarker(buffer), 704);
            Require(buffer.GetInt(m_nVL) && buffer.GetUInt(m_nState) && buffer.GetInt(m_nCoverCounter),
                    __LINE__);
            if (ai_save::LoadedVersion() < VERSION_NO_GUARD_EXTRAS)
            {
                float fSkipped = 0.0f;
                int nSkipped = 0;
                Require(buffer.GetFloat(fSkipped) && buffer.GetFloat(fSkipped) && buffer.GetInt(nSkipped),
                        __LINE__);
            }
            Require(buffer.GetBool(m_bAmbush), __LINE__);
            Require(CheckSerializeMarker(buffer), 725);
        });
}
