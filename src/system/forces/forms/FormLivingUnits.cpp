#include "system/forces/forms/FormLivingUnits.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"

CFormLivingUnits& CFormLivingUnits::Of(const CForm& form)
{
    CFormLivingUnits& living = form.GetLivingUnitsStore();
    if (!living.IsCurrentFor(form)) [[unlikely]]
        living.Make(form);
    return living;
}

bool CFormLivingUnits::IsCurrentFor(const CForm& form) const
{
    // Every write of a form's list sets the form of the units it leaves there or changes the
    // list's length.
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
