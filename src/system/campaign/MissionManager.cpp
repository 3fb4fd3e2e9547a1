#include "system/campaign/MissionManager.h"

#include "system/gamedata/FormData.h"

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
