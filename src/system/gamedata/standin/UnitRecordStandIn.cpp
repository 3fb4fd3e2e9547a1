#include "system/gamedata/standin/UnitRecordStandIn.h"

namespace
{
struct STemplatesInit
{
    STemplatesInit()
    {
        for (int i = 0; i < 121; ++i)
        {
            gaUnitTemplatesStandIn[i].m_eType = static_cast<UINT>(i);
            gaUnitTemplatesStandIn[i].m_nSoldiers = 48;
        }
    }
};
} // namespace

CEgysegtulajdonsag gaUnitTemplatesStandIn[121];
static STemplatesInit gTemplatesInit;
const int gaFormationCapacityStandIn[13] = {48, 48, 48, 48, 48, 1, 48, 48, 48, 48, 48, 16, 48};
