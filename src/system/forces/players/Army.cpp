#include "system/forces/players/Army.h"

#include "system/forces/CallRecord.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/math/Vector.h"

namespace
{
int PlayerIndexOf(const CArmy& army)
{
    return army.GetPlayer() ? army.GetPlayer()->GetIndex() : -1;
}
} // namespace

void CArmy::Update()
{
    RecordForcesCall("A%d.%d.Update", PlayerIndexOf(*this), m_nIndex);
}

void CArmy::UtKereses(const VECTOR& vDestination, const VECTOR&, int nParam1, int nParam2)
{
    RecordForcesCall("A%d.%d.UtKereses %.1f %.1f %d %d", PlayerIndexOf(*this), m_nIndex,
                     static_cast<double>(vDestination.x), static_cast<double>(vDestination.y), nParam1, nParam2);
}

void CArmy::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "CArmy::Serialize", [&] {
        bool bOk = buffer.IsStoring() ? WriteSerializeMarker(buffer) : CheckSerializeMarker(buffer);
        if (buffer.IsStoring())
        {
            bOk = bOk && buffer.PutString(m_sName) && buffer.PutInt(m_aForms.GetCount());
            for (const CForm* pForm : m_aForms)
            {
                SFormPlayerIndex index = MakeFormPlayerIndex(pForm);
                index.Serialize(buffer);
            }
        }
        else
        {
            int nCount = 0;
            bOk = bOk && buffer.GetString(m_sName) && buffer.GetInt(nCount) && nCount >= 0 &&
                  static_cast<std::uint64_t>(nCount) <= buffer.GetRemainingBits();
            m_aLoadedForms.RemoveAll();
            for (int i = 0; bOk && i < nCount; ++i)
            {
                SFormPlayerIndex index;
                index.Serialize(buffer);
                m_aLoadedForms.Add(index);
            }
        }
        bOk = bOk && (buffer.IsStoring() ? WriteSerializeMarker(buffer) : CheckSerializeMarker(buffer));
        if (!bOk)
            throw static_cast<int>(__LINE__);
    });
}

void CArmy::ReportFormSpeed(float fSpeed)
{
    if (fSpeed < 0.0f)
        return;
    if (m_fSlowestFormSpeed < 0.0f || fSpeed < m_fSlowestFormSpeed)
        m_fSlowestFormSpeed = fSpeed;
}
