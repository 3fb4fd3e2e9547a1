#include "system/forces/players/Army.h"

#include "system/forces/CallRecord.h"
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
