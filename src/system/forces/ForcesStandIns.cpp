// The least forms of entry points whose owners are not built yet: each answers neutrally, so
// that the orders, the update and the arrangement of forms can run around them. Every one is
// replaced, not wrapped, when its owner lands.

#include "system/forces/forms/Form.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/foundation/time/TimeLog.h"
#include "system/forces/players/Army.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/math/Vector.h"

// The end of a fight and the withdrawal check

bool CForm::FinishFight(bool)
{
    EndFight();
    SetState(GetFlag(FLAG_FROZEN) ? STATE_FROZEN : GetFlag(FLAG_HOLDING) ? STATE_HOLDING : STATE_STANDING);
    PopCommand();
    if (m_CmdStack.empty())
        StopWhereItStands();
    return StepAsideOrNextCommand(false);
}

bool CForm::CanWithdraw(const CCommandItem&)
{
    return true;
}

