#include "system/forces/forms/FormCrowdCount.h"

#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"


void CFormCrowdCount::Reset()
{
    m_aPlayers.clear();
    m_aForms.clear();
}

CFormCrowdCount::SPlayerForms& CFormCrowdCount::EntryOf(const CPlayer* pPlayer)
{
    for (SPlayerForms& entry : m_aPlayers)
        if (entry.pPlayer == pPlayer)
        {
            if (entry.nFirst < 0)
                ListForms(entry);
            return entry;
        }
    SPlayerForms entry;
    entry.pPlayer = pPlayer;
    m_aPlayers.push_back(entry);
    return m_aPlayers.back();
}

void CFormCrowdCount::ListForms(SPlayerForms& entry)
{
    entry.nFirst = static_cast<int>(m_aForms.size());
    // Only the forms that stand: a gone, routed or empty one is never counted.
    for (int f = 0; f < entry.pPlayer->GetFormCount(); ++f)
    {
        CForm* pForm = entry.pPlayer->GetForm(f);
        if (!pForm || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED || pForm->GetUnitCount() == 0)
            continue;
        m_aForms.push_back({pForm, pForm->GetPosition(), static_cast<float>(pForm->GetSize())});
    }
    entry.nCount = static_cast<int>(m_aForms.size()) - entry.nFirst;
}

namespace
{
// The living soldiers of the form within the radius of the point, added to the count until
// enough(count) holds; true when it did. The count goes up by one a soldier whoever he is, so
// it stops at the same number in any order: the form's list of the living serves, the fallen
// it still holds passed over.
template <typename ENOUGH>
bool CountUnitsOf(const CForm& form, const VECTOR& vPoint, float fRadius, ENOUGH enough, int& nCount)
{
    for (const CUnit* pUnit : CFormLivingUnits::Of(form).Candidates())
        if (IsWithinDistance(pUnit->GetPosition(), vPoint, fRadius) && pUnit->IsAlive() && enough(++nCount))
            return true;
    return false;
}

// The count over the player's forms as listed, a form's point and size read before the rest.
template <typename ENOUGH>
int CountListed(const CPlayer& player, const VECTOR& vPoint, float fRadius, ENOUGH enough)
{
    int nCount = 0;
    for (int f = 0; f < player.GetFormCount(); ++f)
    {
        CForm* pForm = player.GetForm(f);
        if (!pForm || IsBeyondDistance(pForm->GetPosition(), vPoint, static_cast<float>(pForm->GetSize()) + fRadius))
            continue;
        if (pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED || pForm->GetUnitCount() == 0)
            continue;
        if (CountUnitsOf(*pForm, vPoint, fRadius, enough, nCount))
            return nCount;
    }
    return nCount;
}
} // namespace

int CFormCrowdCount::CountAll(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius)
{
    return pPlayer ? CountListed(*pPlayer, vPoint, fRadius, [](int) { return false; }) : 0;
}

template <typename ENOUGH>
int CFormCrowdCount::CountNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, ENOUGH enough)
{
    if (!pPlayer)
        return 0;
    const SPlayerForms forms = EntryOf(pPlayer);
    int nCount = 0;
    if (forms.nFirst < 0)
        return CountListed(*pPlayer, vPoint, fRadius, enough);
    for (int f = forms.nFirst; f < forms.nFirst + forms.nCount; ++f)
    {
        const SStandingForm& form = m_aForms[static_cast<size_t>(f)];
        // A form farther than its size beyond the radius is passed by.
        if (!IsBeyondDistance(form.vPosition, vPoint, form.fSize + fRadius) &&
            CountUnitsOf(*form.pForm, vPoint, fRadius, enough, nCount))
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
