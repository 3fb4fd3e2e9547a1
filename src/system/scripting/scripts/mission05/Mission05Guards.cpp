/*
 * Gathers the tower's forms into one army under a CGuard and, on each Run, sends them back to
 * their post by way of ReturnToPost. The guard is made on the first Run or rebuilt by Serialize on
 * loading, and its engage radius is widened once.
 */
#include "system/scripting/scripts/mission05/Mission05Guards.h"

#include "system/scripting/Guard.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

// Defaulted here and not in the header, which only declares CGuard: the unique_ptr needs the
// complete type to delete it.
CScriptMission05Guards::CScriptMission05Guards() = default;
CScriptMission05Guards::~CScriptMission05Guards() = default;

bool CScriptMission05Guards::Run()
{
    // After a load the guard already exists, so no second army is made from the same forms.
    if (!m_pGuard && !CreateGuard())
        return false;
    if (!m_bWideEngage && m_pGuard->IsFlag0Set())
    {
        ScriptLog("Increase AAR of guard tower forms");
        m_pGuard->SetEngageRadius(Mission05::WIDE_ENGAGE_RADIUS);
        m_bWideEngage = true;
    }
    m_pGuard->ReturnToPost(RETURN_RADIUS);
    return true;
}

bool CScriptMission05Guards::CreateGuard()
{
    CArmy* pArmy =
        CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), Mission05::TOWER_GUARD_FIRST, Mission05::TOWER_GUARD_COUNT);
    if (!pArmy)
    {
        ScriptLog("Guard army creation failed");
        return false;
    }
    m_pGuard = std::make_unique<CGuard>(pArmy);
    return true;
}

void CScriptMission05Guards::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bWideEngage);
    bool bExists = m_pGuard != nullptr;
    SerializeBool(buffer, bExists);
    // On loading, bExists now holds the stored value, and an empty guard must be made before it
    // can read its own data. On storing, the guard is left alone.
    if (!buffer.IsStoring())
        m_pGuard = bExists ? std::make_unique<CGuard>() : nullptr;
    if (bExists)
        m_pGuard->Serialize(buffer);
}
