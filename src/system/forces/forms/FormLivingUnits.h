#pragma once
// CFormLivingUnits: the soldiers of a form's list that may still be alive, in the list's order,
// for the searches that walk only the living. Every living soldier of the list is among them;
// a walk checks each one's flag and drops the fallen it meets, so a death needs no notice. The
// list is made again from the form's list when that list may have changed (any unit's form was
// set, or its length differs) or a fallen soldier may have stood up (a hero's return, a unit
// read from a save): those count through NoteRevival. Each form keeps its own.

#include <cstddef>
#include <cstdint>
#include <vector>

class CForm;
class CUnit;

class CFormLivingUnits
{
public:
    // The form's list, made again if it may be stale. Valid until the next call of Of.
    static CFormLivingUnits& Of(const CForm& form);
    // Some soldier's flag went from fallen to alive, or was read: every list is made again.
    static void NoteRevival() { ++s_nRevivals; }
    // How many times that has been noted: while it stays the same, no fallen soldier stood up.
    static std::uint64_t GetRevivalCount() { return s_nRevivals; }

    // The candidates for a walk; the walk keeps those it found alive at the front with Keep.
    std::vector<CUnit*>& Candidates() { return m_apUnits; }
    // Drops every entry from the count on.
    void Keep(std::size_t nCount) { m_apUnits.resize(nCount); }

private:
    bool IsCurrentFor(const CForm& form) const;
    // Out of line, so that Of, asked by the searches for every form they walk, keeps no
    // registers for it on the way through.
    [[gnu::noinline]] void Make(const CForm& form);

    std::vector<CUnit*> m_apUnits;
    std::uint64_t m_nFormChanges = 0;
    std::uint64_t m_nRevivals = 0;
    int m_nListCount = -1;
    static inline std::uint64_t s_nRevivals = 0;
};
