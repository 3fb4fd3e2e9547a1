#include "system/forces/forms/FormCrowdCount.h"

#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"

#include <cmath>

void CFormCrowdCount::Reset()
{
    m_aPlayers.clear();
    m_aForms.clear();
    m_avPlaces.clear();
}

const CFormCrowdCount::SPlayerForms& CFormCrowdCount::FormsOf(const CPlayer* pPlayer)
{
    for (const SPlayerForms& entry : m_aPlayers)
        if (entry.pPlayer == pPlayer)
            return entry;
    SPlayerForms entry;
    entry.pPlayer = pPlayer;
    entry.nFirst = static_cast<int>(m_aForms.size());
    // Only the forms that stand: a gone, routed or empty one is never counted.
    for (int f = 0; f < pPlayer->GetFormCount(); ++f)
    {
        CForm* pForm = pPlayer->GetForm(f);
        if (!pForm || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED || pForm->GetUnitCount() == 0)
            continue;
        SStandingForm standing;
        standing.pForm = pForm;
        standing.vPosition = pForm->GetPosition();
        standing.fSize = static_cast<float>(pForm->GetSize());
        m_aForms.push_back(standing);
    }
    entry.nCount = static_cast<int>(m_aForms.size()) - entry.nFirst;
    m_aPlayers.push_back(entry);
    return m_aPlayers.back();
}

void CFormCrowdCount::ReadPlaces(SStandingForm& form)
{
    form.nFirstPlace = static_cast<int>(m_avPlaces.size());
    for (const CUnit* pUnit : form.pForm->m_Units)
        if (pUnit && pUnit->IsAlive())
            m_avPlaces.push_back(pUnit->GetPosition());
    form.nPlaces = static_cast<int>(m_avPlaces.size()) - form.nFirstPlace;
}

template <typename ENOUGH>
int CFormCrowdCount::CountNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, ENOUGH enough)
{
    if (!pPlayer)
        return 0;
    const SPlayerForms forms = FormsOf(pPlayer);
    int nCount = 0;
    for (int f = forms.nFirst; f < forms.nFirst + forms.nCount; ++f)
    {
        SStandingForm& form = m_aForms[static_cast<size_t>(f)];
        // A form farther than its size beyond the radius is passed by unread.
        if (IsBeyondDistance(form.vPosition, vPoint, form.fSize + fRadius))
            continue;
        if (form.nFirstPlace < 0)
            ReadPlaces(form);
        for (int i = form.nFirstPlace; i < form.nFirstPlace + form.nPlaces; ++i)
            if (IsWithinDistance(m_avPlaces[static_cast<size_t>(i)], vPoint, fRadius) && enough(++nCount))
                return nCount;
    }
    return nCount;
}

bool CFormCrowdCount::IsTargetAreaCrowded(const CForm& owner, const CForm* pTarget, float fRange, float fLimit)
{
    const VECTOR vArea = pTarget->GetPosition();
    const int nTheirs = CountNear(pTarget->GetPlayer(), vArea, fRange, [](int) { return false; });
    if (nTheirs == 0)
        return 1.0f >= fLimit;
    // The ratio only grows with the own count: counting stops once it reaches the limit.
    const float fTheirs = static_cast<float>(nTheirs);
    const auto reached = [fTheirs, fLimit](int nOwn) { return static_cast<float>(nOwn) / fTheirs >= fLimit; };
    return reached(CountNear(owner.GetPlayer(), vArea, fRange, reached));
}
