#include "system/forces/players/Player.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"

CPlayer::~CPlayer()
{
    for (CArmy* pArmy : m_aArmies)
        delete pArmy;
    for (CForm* pForm : m_aForms)
        delete pForm;
}

CForm* CPlayer::CreateForm()
{
    CForm* pForm = new CForm();
    m_aForms.Add(pForm);
    pForm->SetPlayer(this);
    pForm->SetIndex(m_aForms.GetCount() - 1);
    return pForm;
}

CArmy* CPlayer::CreateArmy()
{
    CArmy* pArmy = new CArmy();
    m_aArmies.Add(pArmy);
    pArmy->SetPlayer(this);
    pArmy->SetIndex(m_aArmies.GetCount() - 1);
    return pArmy;
}
