#include "system/campaign/MissionManager.h"

#include "system/campaign/Objective.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/options/UserOptions.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/MapData.h"

#include <algorithm>
#include <climits>

CMissionManager* gpMissionManager = nullptr;

CMissionManager::~CMissionManager()
{
    RemoveAllForms();
    RemoveAllObjectives();
}

void CMissionManager::SetMissionDesc(std::unique_ptr<CMissionDesc> pDesc)
{
    m_pMissionDesc = std::move(pDesc);
}

CMissionDesc* CMissionManager::GetMissionDesc()
{
    if (!m_pMissionDesc)
        GetMissionDescription();
    return m_pMissionDesc.get();
}

void CMissionManager::GetMissionDescription()
{
    static constexpr UINT CUSTOM_BATTLE_TITLE = 3209;
    static constexpr UINT CUSTOM_BATTLE_DESCRIPTION = 3210;
    m_pMissionDesc = std::make_unique<CMissionDesc>();
    if (m_nMissionIndex != CUSTOM_BATTLE_MISSION)
        return;
    m_pMissionDesc->SetTitleId(CUSTOM_BATTLE_TITLE);
    m_pMissionDesc->SetDescriptionId(CUSTOM_BATTLE_DESCRIPTION);
}

CObjective* CMissionManager::GetObjectiveByKind(int nKind) const
{
    for (CObjective* pObjective : m_aObjectives)
        if (pObjective->GetKind() == nKind)
            return pObjective;
    return nullptr;
}

void CMissionManager::AddObjective(std::unique_ptr<CObjective> pObjective)
{
    if (pObjective)
        m_aObjectives.Add(pObjective.release());
}

void CMissionManager::RemoveAllObjectives()
{
    for (CObjective* pObjective : m_aObjectives)
        delete pObjective;
    m_aObjectives.RemoveAll();
}

bool CMissionManager::IsCampaignForm(const CForm* pForm) const
{
    // The battle forms made from campaign forms are marked when the campaign builds the set-up,
    // which it does not yet.
    (void)pForm;
    return false;
}

float CMissionManager::GetHitPointMultiplier() const
{
    static constexpr int HIT_POINTS[] = {MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_EASY, MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_NORMAL,
                                         MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_HARD, MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_VERYHARD};
    if (m_nDifficultyLevel < 0 || m_nDifficultyLevel > 3 || !gpConstArray)
        return 1.0f;
    return gpConstArray->GetFloat(HIT_POINTS[m_nDifficultyLevel]);
}

float CMissionManager::GetDamageMultiplier() const
{
    static constexpr int DAMAGE[] = {MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_EASY, MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_NORMAL,
                                     MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_HARD,
                                     MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_VERYHARD};
    if (m_nDifficultyLevel < 0 || m_nDifficultyLevel > 3 || !gpConstArray)
        return 1.0f;
    return gpConstArray->GetFloat(DAMAGE[m_nDifficultyLevel]);
}

float CMissionManager::GetMachineLevelFactor()
{
    static constexpr float FACTORS[] = {0.3f, 0.5f, 0.75f};
    const int nLevel = CUserOptions::GetInstance()->GetMachineLevel();
    return nLevel >= 0 && nLevel < 3 ? FACTORS[nLevel] : 1.0f;
}

void CMissionManager::RemoveAllForms()
{
    for (CFormData* pForm : m_aForms)
        delete pForm;
    m_aForms.RemoveAll();
}

void CMissionManager::AddGold(int nAmount)
{
    const long long nGold = static_cast<long long>(m_nGold) + nAmount;
    m_nGold = nGold < 0 ? 0 : (nGold > INT_MAX ? INT_MAX : static_cast<int>(nGold));
}

void CMissionManager::SetBattleStartSave(BYTE* pData, ULONG nSize)
{
    m_pBattleStartSave.reset(pData);
    m_nBattleStartSaveSize = pData ? nSize : 0;
}

void CFraction::ChangeInfluence(int nDelta)
{
    const long long nInfluence = static_cast<long long>(m_nInfluence) + nDelta;
    m_nInfluence = static_cast<int>(nInfluence < 0 ? 0 : (nInfluence > MAX_INFLUENCE ? MAX_INFLUENCE : nInfluence));
}

void CMissionManager::AddFaith(int nDelta)
{
    if (nDelta == 0)
        return;
    m_nFaith = static_cast<int>(std::clamp(static_cast<long long>(m_nFaith) + nDelta, 0ll, static_cast<long long>(MAX_FAITH)));
}

int CMissionManager::GetFaithFor(CHero* pTarget)
{
    int nFaith = m_nFaith;
    if (m_pMainHero)
        m_pMainHero->DispatchMagicEvent(pTarget, nullptr, MAGIC_EVENT_FAITH, 0, 0, &nFaith, nullptr);
    return nFaith;
}

void CMissionManager::BuildNetworkBattleSetup(CMapData* pSetup, const CString& sTitle)
{
    m_sCustomBattleTitle = sTitle;
    if (!pSetup)
        return;
    for (int i = 0; i < 2 && i < pSetup->m_aPlayers.GetCount(); ++i)
    {
        SPlayerMapData& player = pSetup->m_aPlayers[i];
        player.m_bComputer = false;
        player.m_bAIDeploy = false;
        player.m_nAIID = -1;
        player.m_nDeployMode = i;
    }
}
