#include "system/campaign/MissionManager.h"

#include "system/forces/units/Hero.h"
#include "system/gamedata/FormData.h"

#include <algorithm>
#include <climits>

CMissionManager* gpMissionManager = nullptr;

CMissionManager::~CMissionManager()
{
    RemoveAllForms();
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
    m_nFaith = std::clamp(m_nFaith + nDelta, 0, MAX_FAITH);
}

int CMissionManager::GetFaithFor(CHero* pTarget)
{
    int nFaith = m_nFaith;
    if (m_pMainHero)
        m_pMainHero->DispatchMagicEvent(pTarget, nullptr, MAGIC_EVENT_FAITH, 0, 0, &nFaith, nullptr);
    return nFaith;
}
