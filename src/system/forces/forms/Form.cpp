#include "system/forces/forms/Form.h"

#include "system/core/commands/CommandItem.h"
#include "system/forces/CallRecord.h"
#include "system/forces/players/Player.h"
#include "system/foundation/math/Vector.h"

namespace
{
int PlayerIndexOf(const CForm& form)
{
    return form.GetPlayer() ? form.GetPlayer()->GetIndex() : -1;
}
} // namespace

void CForm::RefreshDistances()
{
    RecordForcesCall("F%d.%d.RefreshDistances", PlayerIndexOf(*this), m_nIndex);
}

void CForm::UpdateMorale()
{
    RecordForcesCall("F%d.%d.UpdateMorale", PlayerIndexOf(*this), m_nIndex);
}

void CForm::Update()
{
    RecordForcesCall("F%d.%d.Update", PlayerIndexOf(*this), m_nIndex);
}

void CForm::AddMorale(int nPoints, bool)
{
    RecordForcesCall("F%d.%d.AddMorale %d", PlayerIndexOf(*this), m_nIndex, nPoints);
}

void CForm::ExecuteCommand(const CCommandItem& item, const char*, int, bool, bool bNow)
{
    RecordForcesCall("F%d.%d.ExecuteCommand %s%s", PlayerIndexOf(*this), m_nIndex, item.GetTypeName().GetString(),
                     bNow ? " now" : "");
}

void CForm::UtKereses(const VECTOR& vDestination, const VECTOR&, int nParam1, int nParam2)
{
    RecordForcesCall("F%d.%d.UtKereses %.1f %.1f %d %d", PlayerIndexOf(*this), m_nIndex,
                     static_cast<double>(vDestination.x), static_cast<double>(vDestination.y), nParam1, nParam2);
}
