/*
 * Passes the shared defender guard the temple's first form index and two texts; what must last
 * between runs is kept and saved by m_guard.
 */
#include "system/scripting/scripts/mission10/Mission10TempleDefenders.h"

#include "system/scripting/scripts/mission10/Mission10Names.h"

namespace
{
const Mission10::SDefenders DEFENDERS = {Mission10::FIRST_TEMPLE_DEFENDER,
                                         "Temple defender army creation failed",
                                         "Increase AAR of temple defender forms"};
} // namespace

bool CScriptMission10TempleDefenders::Run()
{
    return m_guard.Run(DEFENDERS);
}
