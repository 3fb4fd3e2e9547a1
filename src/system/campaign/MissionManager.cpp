#include "system/campaign/MissionManager.h"

#include "system/gamedata/FormData.h"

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

void CFraction::ChangeInfluence(int nDelta)
{
    const long long nInfluence = static_cast<long long>(m_nInfluence) + nDelta;
    m_nInfluence = static_cast<int>(nInfluence < 0 ? 0 : (nInfluence > MAX_INFLUENCE ? MAX_INFLUENCE : nInfluence));
}
