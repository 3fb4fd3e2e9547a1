/*
 * Drives the same guard class as the temple script, starting at form index 1 and with the tower's
 * texts.
 */
#include "system/scripting/scripts/mission10/Mission10VLDefenders.h"

#include "system/scripting/scripts/mission10/Mission10Names.h"

namespace
{
const Mission10::SDefenders DEFENDERS = {Mission10::FIRST_TOWER_DEFENDER, "VL defender army creation failed",
                                         "Increase AAR of guard tower forms"};
} // namespace

bool CScriptMission10VLDefenders::Run()
{
    return m_guard.Run(DEFENDERS);
}
