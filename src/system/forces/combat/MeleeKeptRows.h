// The rows of a form's listed soldiers, kept from one melee search to the next, so that a search
// that has kept a row passes over the soldiers behind it without reading them. A row follows
// from the soldier's slot and his form's formation: the rows hold while no slot, no soldier's
// form and neither the list nor the formation changes; a change of slots elsewhere in the battle
// is told from one of the list's by the slots kept with the rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CForm;
class CUnit;
struct SFormationLayout;

class CMeleeKeptRows
{
public:
    // Fills the rows a search gives the soldiers of the form's list, by list place.
    using ROWS_OF = void (*)(const CForm& form, const std::vector<CUnit*>& candidates, std::int8_t* pRows);
    // The kept row of a soldier of another form, or of a row no byte holds: read his own.
    static constexpr std::int8_t NO_ROW = INT8_MIN;
    // The longest list whose rows are kept: rowsOf is given no longer one.
    static constexpr std::size_t MAX_LIST = 256;
    // How many bytes past the MAX_LIST-th may be read too: a wide read from any row stays in
    // the record.
    static constexpr std::size_t READ_PAST = 16;

    // The rows of the form's list by list place, made again if they may be stale; null for a
    // list too long. MAX_LIST + READ_PAST bytes may be read from the first, whatever the list's
    // length.
    static const std::int8_t* For(const CForm& form, const std::vector<CUnit*>& candidates, ROWS_OF rowsOf);

private:
    bool IsKeptFor(const CForm& form, const std::vector<CUnit*>& candidates);
    bool HoldSlots(const std::vector<CUnit*>& candidates) const;
    void Make(const CForm& form, const std::vector<CUnit*>& candidates, ROWS_OF rowsOf);

    std::uint64_t m_nFormChanges = 0;
    std::uint64_t m_nSlotChanges = 0;
    const CForm* m_pForm = nullptr;
    const SFormationLayout* m_pFormation = nullptr;
    CUnit* const* m_pList = nullptr;
    std::size_t m_nListSize = 0;
    int m_nUnitCount = -1;
    std::array<std::int8_t, MAX_LIST + READ_PAST> m_anRows{};
    std::array<int, MAX_LIST> m_anSlots{};
};
