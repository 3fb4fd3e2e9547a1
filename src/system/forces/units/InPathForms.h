#pragma once
// The look for a soldier in a walker's path starts with the forms around him: only the soldiers
// of a form that stands or reforms can be in the way. Mostly none does (a marching army's
// soldiers are all under way), so the move step asks this in place before the whole look.

#include "system/forces/forms/Form.h"
#include "system/forces/movement/PlacementChecker.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Whether there is the form and it stands or reforms.
inline bool StandsOrReforms(const CForm* pForm)
{
    if (!pForm)
        return false;
    const int nState = pForm->GetState();
    return nState == CForm::STATE_STANDING || nState == CForm::STATE_REFORMING;
}

// The place of the first of the forms that stands or reforms; their count when none does. A
// plain loop, so that every form's test is made in place.
inline std::size_t FirstStandingOrReforming(const std::vector<CForm*>& apForms)
{
    std::size_t nFirst = 0;
    while (nFirst < apForms.size() && !StandsOrReforms(apForms[nFirst]))
        ++nFirst;
    return nFirst;
}

// For a neighbour list's forms, how many there are from the first that stands or reforms to the
// end, kept with them: nought when none does, so the move step's common answer is one word. A
// form that starts or stops standing or reforming changes the forms' change count, so the kept
// count holds while that count and the forms stay as they were. Mostly the list's soldiers ask
// one after another between two changes.
inline std::size_t FormsFromFirstStandingOrReforming(const CPlacementChecker::SFormGroups& groups)
{
    const std::uint32_t nAt = CForm::CCountedState::CountChanges();
    if (groups.nFromFirstStandingAt != nAt)
    {
        groups.nFromFirstStanding =
            static_cast<std::uint32_t>(groups.apForms.size() - FirstStandingOrReforming(groups.apForms));
        groups.nFromFirstStandingAt = nAt;
    }
    return groups.nFromFirstStanding;
}

// The place of the first of a neighbour list's forms that stands or reforms, from the kept count.
inline std::size_t FirstStandingOrReforming(const CPlacementChecker::SFormGroups& groups)
{
    return groups.apForms.size() - FormsFromFirstStandingOrReforming(groups);
}
