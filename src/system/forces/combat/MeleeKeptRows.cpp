#include "system/forces/combat/MeleeKeptRows.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"

namespace
{
constexpr unsigned TABLE_BITS = 8;
constexpr std::size_t TABLE_SIZE = std::size_t{1} << TABLE_BITS;
} // namespace

const std::int8_t* CMeleeKeptRows::For(const CForm& form, const std::vector<CUnit*>& candidates, ROWS_OF rowsOf)
{
    static std::array<CMeleeKeptRows, TABLE_SIZE> s_aTable{};
    if (candidates.size() > MAX_LIST)
        return nullptr;
    // Forms are large and may lie a fixed stride apart: a multiplying hash spreads them.
    const std::uint64_t nKey = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&form) >> 4);
    CMeleeKeptRows& rows = s_aTable[(nKey * 0x9E3779B97F4A7C15ULL) >> (64 - TABLE_BITS)];
    if (!rows.IsKeptFor(form, candidates))
        rows.Make(form, candidates, rowsOf);
    return rows.m_anRows.data();
}

bool CMeleeKeptRows::IsKeptFor(const CForm& form, const std::vector<CUnit*>& candidates) const
{
    // The list is made again only after a change of some soldier's form, of the unit count or
    // of a soldier's life (only a load or a level's start raises the fallen, and a load counts
    // as a change of slots); a list cut down is shorter.
    return m_pForm == &form && m_pList == candidates.data() && m_nListSize == candidates.size() &&
           m_nSlotChanges == CUnit::GetSlotChangeCount() && m_nFormChanges == CUnit::GetFormChangeCount() &&
           m_nUnitCount == form.GetUnitCount() && m_pFormation == form.GetFormationRecord();
}

void CMeleeKeptRows::Make(const CForm& form, const std::vector<CUnit*>& candidates, ROWS_OF rowsOf)
{
    m_pForm = &form;
    m_pList = candidates.data();
    m_nListSize = candidates.size();
    m_nSlotChanges = CUnit::GetSlotChangeCount();
    m_nFormChanges = CUnit::GetFormChangeCount();
    m_nUnitCount = form.GetUnitCount();
    m_pFormation = form.GetFormationRecord();
    rowsOf(form, candidates, m_anRows.data());
}
