#include "system/forces/forms/FormLivingUnits.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"

#include <unordered_map>

namespace
{
// Past this many forms the table starts again: the forms of earlier battles are not kept.
constexpr std::size_t MAX_KEPT_FORMS = 4096;
} // namespace

CFormLivingUnits& CFormLivingUnits::Of(const CForm& form)
{
    // Looked up by the form, never walked: the order of the table changes no result.
    static thread_local std::unordered_map<const CForm*, CFormLivingUnits> s_table;
    if (s_table.size() >= MAX_KEPT_FORMS && s_table.find(&form) == s_table.end())
        s_table.clear();
    CFormLivingUnits& living = s_table[&form];
    if (!living.IsCurrentFor(form))
        living.Make(form);
    return living;
}

bool CFormLivingUnits::IsCurrentFor(const CForm& form) const
{
    // Every write of a form's list sets the form of the units it leaves there or changes the
    // list's length; a form made where a freed one lay gets its units by setting their form.
    return m_nListCount == form.GetUnitCount() && m_nFormChanges == CUnit::GetFormChangeCount() &&
           m_nRevivals == s_nRevivals;
}

void CFormLivingUnits::Make(const CForm& form)
{
    m_apUnits.clear();
    for (int i = 0; i < form.GetUnitCount(); ++i)
        if (CUnit* pUnit = form.GetUnit(i); pUnit && pUnit->IsAlive())
            m_apUnits.push_back(pUnit);
    m_nListCount = form.GetUnitCount();
    m_nFormChanges = CUnit::GetFormChangeCount();
    m_nRevivals = s_nRevivals;
}
