#include "system/forces/combat/MeleeKeptRows.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"

namespace
{
constexpr unsigned PLAYER_BITS = 3;
constexpr unsigned TABLE_BITS = 10;
constexpr std::size_t TABLE_SIZE = std::size_t{1} << TABLE_BITS;

// A form's record in the table, by its player's place and its own place in that player's list:
// no two forms of up to eight players of up to 128 forms share one, whatever their addresses.
// Forms that do share one only make each other's rows again.
std::size_t RecordOf(const CForm& form)
{
    const CPlayer* pPlayer = form.GetPlayer();
    const auto nPlayer = pPlayer ? static_cast<std::size_t>(static_cast<unsigned>(pPlayer->GetIndex())) : 0;
    const auto nForm = static_cast<std::size_t>(static_cast<unsigned>(form.GetIndex()));
    return ((nForm << PLAYER_BITS) | (nPlayer & ((std::size_t{1} << PLAYER_BITS) - 1))) & (TABLE_SIZE - 1);
}
} // namespace

const std::int8_t* CMeleeKeptRows::For(const CForm& form, const std::vector<CUnit*>& candidates, ROWS_OF rowsOf)
{
    static std::array<CMeleeKeptRows, TABLE_SIZE> s_aTable{};
    if (candidates.size() > MAX_LIST)
        return nullptr;
    CMeleeKeptRows& rows = s_aTable[RecordOf(form)];
    if (!rows.IsKeptFor(form, candidates))
        rows.Make(form, candidates, rowsOf);
    return rows.m_anRows.data();
}

bool CMeleeKeptRows::IsKeptFor(const CForm& form, const std::vector<CUnit*>& candidates)
{
    // The list is made again only after a change of some soldier's form, of the unit count or
    // of a soldier's life (only a load or a level's start raises the fallen, and a load counts
    // as a change of slots); a list cut down is shorter.
    if (!(m_pForm == &form && m_pList == candidates.data() && m_nListSize == candidates.size() &&
          m_nFormChanges == CUnit::GetFormChangeCount() && m_nUnitCount == form.GetUnitCount() &&
          m_pFormation == form.GetFormationRecord()))
        return false;
    if (m_nSlotChanges == CUnit::GetSlotChangeCount())
        return true;
    // The count is the battle's: most changes are of other forms' slots.
    if (!HoldSlots(candidates))
        return false;
    m_nSlotChanges = CUnit::GetSlotChangeCount();
    return true;
}

bool CMeleeKeptRows::HoldSlots(const std::vector<CUnit*>& candidates) const
{
    // One or of the differences, not a branch per soldier: most lists hold every slot.
    unsigned nDiffer = 0;
    for (std::size_t i = 0; i < m_nListSize; ++i)
        nDiffer |= static_cast<unsigned>(candidates[i]->GetSlotIndex() ^ m_anSlots[i]);
    return nDiffer == 0;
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
    for (std::size_t i = 0; i < m_nListSize; ++i)
        m_anSlots[i] = candidates[i]->GetSlotIndex();
    rowsOf(form, candidates, m_anRows.data());
}
