/*
 * Helpers the mission's scripts use to make, size and pick forms and to save lists of links to
 * them. Scripts keep CFormLink lists and turn them into plain pointers with FormsOf when needed,
 * so forms that are gone drop out.
 */
#include "system/scripting/scripts/mission14/Mission14Names.h"

#include "system/campaign/MissionManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/scripting/MissionPatterns.h"

namespace Mission14
{
CForm* CreateForm(CPlayer* pPlayer)
{
    CForm* pForm = pPlayer ? pPlayer->CreateForm() : nullptr;
    if (!pForm)
        return nullptr;
    pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
    pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
    return pForm;
}

void FormUpAt(CForm* pForm, int nFormation, const VECTOR& vPoint)
{
    pForm->Rearrange(nFormation, true);
    pForm->SetInitialPosition(SPositionDir(vPoint.x, vPoint.y, vPoint.z, 0.0f, 1.0f, 0.0f));
}

int Scaled(int nCount)
{
    // Without a mission manager the count stays unscaled. At 0.3, 21 gives 6.3 and so 6, while a
    // count of 1 gives 0.
    const float fScale = gpMissionManager ? gpMissionManager->GetMachineLevelScale() : 1.0f;
    return static_cast<int>(static_cast<float>(nCount) * fScale);
}

int Draw(int n, const char* pszSource, int nLine)
{
    return CRandomGenerator::GetInstance().RandRange(RANDOM_SIMULATION, 0, n, pszSource, nLine);
}

bool IsCatapult(const CForm* pForm)
{
    // One representative unit stands for the whole form; a null form or one without such a unit is
    // no catapult.
    const CUnit* pUnit = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    return pUnit && pUnit->m_Properties.m_eCategory == TIPUS_CATAPULT;
}

AArray<CForm*> FormsOf(const AArray<CFormLink>& aLinks)
{
    AArray<CForm*> aForms;
    for (const CFormLink& link : aLinks)
        if (CForm* pForm = link.Get())
            aForms.Add(pForm);
    return aForms;
}

void SerializeFormLinks(CSLBuffer& buffer, AArray<CFormLink>& aLinks)
{
    // The links are rebuilt when saving too, so a save also removes links whose form no longer
    // exists.
    AArray<CForm*> aForms = FormsOf(aLinks);
    MissionScript::SerializeForms(buffer, aForms);
    aLinks.RemoveAll();
    for (CForm* pForm : aForms)
        aLinks.Add(CFormLink(pForm));
}
} // namespace Mission14
