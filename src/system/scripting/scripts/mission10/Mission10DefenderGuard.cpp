/*
 * The first step makes an army of DEFENDERS forms, counted from nFirstForm, and puts it under a
 * guard; later steps reuse that guard, watch for the alarm and call the army back.
 */
#include "system/scripting/scripts/mission10/Mission10DefenderGuard.h"

#include "system/forces/players/Army.h"
#include "system/scripting/Guard.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission10/Mission10Names.h"

using namespace MissionScript;

namespace
{
constexpr int ALARMED_ENGAGE_RADIUS = 3500;
constexpr float POST_RADIUS = 3500.0f;
} // namespace

namespace Mission10
{
// Defined here because the header only declares CGuard, and unique_ptr needs the full type to
// delete it.
CDefenderGuard::CDefenderGuard() = default;
CDefenderGuard::~CDefenderGuard() = default;

bool CDefenderGuard::Run(const SDefenders& defenders)
{
    if (!m_pGuard)
    {
        CArmy* pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), defenders.nFirstForm, DEFENDERS);
        if (!pArmy)
        {
            ScriptLog("%s", defenders.pszCreationFailed);
            return false;
        }
        m_pGuard = std::make_unique<CGuard>(pArmy);
    }
    // The flag lets the radius be raised and the alarm logged only once.
    if (!m_bAlarmed && m_pGuard->IsFlag0Set())
    {
        ScriptLog("%s", defenders.pszAlarmed);
        m_pGuard->SetEngageRadius(ALARMED_ENGAGE_RADIUS);
        m_bAlarmed = true;
    }
    // Called at each step, alarmed or not, so the wider engage radius does not free the army from
    // its post.
    m_pGuard->ReturnToPost(POST_RADIUS);
    return true;
}

void CDefenderGuard::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bAlarmed);
    bool bHasGuard = m_pGuard != nullptr;
    SerializeBool(buffer, bHasGuard);
    // On loading, the bool just read decides whether there is a guard to fill; without one, the
    // next step makes the army anew.
    if (!buffer.IsStoring())
        m_pGuard = bHasGuard ? std::make_unique<CGuard>() : nullptr;
    if (m_pGuard)
        m_pGuard->Serialize(buffer);
}
} // namespace Mission10
