/*
 * Keeps one guard over all the forms the player has when it is first built, and asks it in each
 * pass to return to its post. The guard is made on the first pass, or comes from a save.
 */
#include "system/scripting/scripts/scenario3/Scenario3Defenders.h"

#include "system/forces/players/Player.h"
#include "system/scripting/Guard.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

// Defined here because CGuard is only declared in the header, and delete needs the full type.
CScriptScenario3Defenders::~CScriptScenario3Defenders()
{
    delete m_pGuard;
}

bool CScriptScenario3Defenders::CreateGuard()
{
    CPlayer* pDefenders = GetPlayer(DEFENDERS_PLAYER);
    CArmy* pArmy = pDefenders ? CreateArmyFromForms(pDefenders, 0, pDefenders->GetFormCount()) : nullptr;
    if (!pArmy)
    {
        ScriptLog("Defender army creation failed");
        return false;
    }
    m_pGuard = new CGuard(pArmy);
    return true;
}

bool CScriptScenario3Defenders::Run()
{
    if (!m_pGuard && !CreateGuard())
        return false;
    // The saved flag makes this a single change, also across a load.
    if (!m_bRadiusRaised && m_pGuard->IsFlag0Set())
    {
        ScriptLog("Increase AAR of defender forms");
        m_pGuard->SetEngageRadius(ENGAGE_RADIUS);
        m_bRadiusRaised = true;
    }
    m_pGuard->ReturnToPost(POST_RADIUS);
    return true;
}

void CScriptScenario3Defenders::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bRadiusRaised);
    bool bHasGuard = m_pGuard != nullptr;
    SerializeBool(buffer, bHasGuard);
    // The stored flag tells whether guard data follows. Loading replaces any present guard with an
    // empty one, which then reads itself.
    if (!buffer.IsStoring())
    {
        delete m_pGuard;
        m_pGuard = bHasGuard ? new CGuard() : nullptr;
    }
    if (m_pGuard)
        m_pGuard->Serialize(buffer);
}
