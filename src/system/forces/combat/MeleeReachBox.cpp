#include "system/forces/combat/MeleeReachBox.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/math/Vector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{
// A form's boxes as kept for a pass. A form searched once in a pass is read soldier by soldier:
// the boxes are made at its second search, when they begin to pay.
struct SKeptBoxes
{
    const CForm* pForm = nullptr; // compared, never read through
    std::uint64_t nPass = 0;
    std::uint64_t nFormChanges = 0;
    int nUnits = -1;
    bool bMade = false;
    bool bUsable = false;
    CMeleeReachBoxes::SFormBoxes boxes;
};

// The kept boxes by a hash of the form; a form whose place another form holds in the same
// pass has no boxes. An entry of an earlier pass is free to take.
constexpr size_t KEPT_FORMS = 128;

// The pass under way, what the stepping form was at its start and who has stepped in it.
struct SFightPass
{
    bool bOpen = false; // a fight step is under way
    int nDepth = 0;
    std::uint64_t nSerial = 0; // the pass's number; 0 before the first
    const CForm* pForm = nullptr; // compared, never read through
    const void* pFormation = nullptr;
    std::uint64_t nChanges = 0; // the form and slot changes of all soldiers
    std::array<bool, CForm::MAX_UNITS> abStepped{};
    std::array<SKeptBoxes, KEPT_FORMS> aKept;
};
SFightPass s_Pass;

std::uint64_t ChangeCount()
{
    // Both counts only grow, so their sum stays as it was only while both do.
    return CUnit::GetFormChangeCount() + CUnit::GetSlotChangeCount();
}

size_t KeptIndexOf(const CForm* pForm)
{
    const auto n = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pForm));
    return static_cast<size_t>(((n >> 4) * 0x9E3779B97F4A7C15ull) >> 57) % KEPT_FORMS;
}

bool ContinuesPass(const CForm* pForm)
{
    return s_Pass.nSerial != 0 && pForm == s_Pass.pForm && pForm->GetFormationRecord() == s_Pass.pFormation &&
           ChangeCount() == s_Pass.nChanges;
}

void StartPass(const CForm* pForm)
{
    s_Pass.nSerial += 1;
    s_Pass.pForm = pForm;
    s_Pass.pFormation = pForm->GetFormationRecord();
    s_Pass.nChanges = ChangeCount();
    s_Pass.abStepped.fill(false);
}

// Marks the soldier's step in the pass; false when he has stepped in it already or his number
// cannot be marked.
bool MarkStep(int nUnitIndex)
{
    if (nUnitIndex < 0 || nUnitIndex >= CForm::MAX_UNITS)
        return false;
    bool& bStepped = s_Pass.abStepped[static_cast<size_t>(nUnitIndex)];
    if (bStepped)
        return false;
    bStepped = true;
    return true;
}

void Widen(CMeleeReachBoxes::SBox& box, const VECTOR& v, float fRadius)
{
    if (box.bEmpty)
    {
        box.fMinX = box.fMaxX = v.x;
        box.fMinY = box.fMaxY = v.y;
        box.fMaxRadius = fRadius;
        box.bEmpty = false;
        return;
    }
    box.fMinX = std::min(box.fMinX, v.x);
    box.fMaxX = std::max(box.fMaxX, v.x);
    box.fMinY = std::min(box.fMinY, v.y);
    box.fMaxY = std::max(box.fMaxY, v.y);
    box.fMaxRadius = std::max(box.fMaxRadius, fRadius);
}

void MakeBoxes(SKeptBoxes& kept, const CForm& form)
{
    kept.bMade = true;
    kept.bUsable = true;
    CMeleeReachBoxes::SFormBoxes& boxes = kept.boxes;
    boxes.all = CMeleeReachBoxes::SBox();
    boxes.runs.assign(static_cast<size_t>((kept.nUnits + CMeleeReachBoxes::RUN_LENGTH - 1) / CMeleeReachBoxes::RUN_LENGTH),
                      CMeleeReachBoxes::SBox());
    for (int i = 0; i < kept.nUnits; ++i)
    {
        const CUnit* pUnit = form.GetUnit(i);
        if (!pUnit || !pUnit->IsAlive())
            continue;
        const VECTOR& v = pUnit->GetPosition();
        const float fRadius = pUnit->m_Properties.m_fRadius;
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(fRadius) || !(fRadius >= 0.0f))
        {
            kept.bUsable = false;
            return;
        }
        Widen(boxes.all, v, fRadius);
        Widen(boxes.runs[static_cast<size_t>(i / CMeleeReachBoxes::RUN_LENGTH)], v, fRadius);
    }
}
} // namespace

CMeleeReachBoxes::CFightStepScope::CFightStepScope(const CUnit& unit)
{
    if (s_Pass.nDepth++ > 0)
        return;
    const CForm* pForm = unit.GetForm();
    if (!pForm)
        return;
    if (!ContinuesPass(pForm))
        StartPass(pForm);
    if (!MarkStep(unit.GetIndex()))
    {
        StartPass(pForm);
        MarkStep(unit.GetIndex());
    }
    s_Pass.bOpen = true;
}

CMeleeReachBoxes::CFightStepScope::~CFightStepScope()
{
    if (--s_Pass.nDepth == 0)
        s_Pass.bOpen = false;
}

const CMeleeReachBoxes::SFormBoxes* CMeleeReachBoxes::Find(const CForm& form, float flReach)
{
    if (!s_Pass.bOpen || &form == s_Pass.pForm || !(flReach >= 0.0f))
        return nullptr;
    SKeptBoxes& kept = s_Pass.aKept[KeptIndexOf(&form)];
    if (kept.nPass == s_Pass.nSerial && kept.pForm != &form)
        return nullptr;
    if (kept.nPass != s_Pass.nSerial || kept.nFormChanges != CUnit::GetFormChangeCount() ||
        kept.nUnits != form.GetUnitCount())
    {
        kept.pForm = &form;
        kept.nPass = s_Pass.nSerial;
        kept.nFormChanges = CUnit::GetFormChangeCount();
        kept.nUnits = form.GetUnitCount();
        kept.bMade = false;
        return nullptr;
    }
    if (!kept.bMade)
        MakeBoxes(kept, form);
    return kept.bUsable ? &kept.boxes : nullptr;
}

bool CMeleeReachBoxes::SBox::IsOutOfReach(const VECTOR& vPoint, float flReach) const
{
    if (bEmpty)
        return true;
    // Each term is at most the one the soldier's own test works out, operation by operation,
    // and the limit at least his: the box passes no soldier his test would pass.
    const float dx = vPoint.x < fMinX ? fMinX - vPoint.x : (vPoint.x > fMaxX ? vPoint.x - fMaxX : 0.0f);
    const float dy = vPoint.y < fMinY ? fMinY - vPoint.y : (vPoint.y > fMaxY ? vPoint.y - fMaxY : 0.0f);
    const float fDistSq = dx * dx + dy * dy;
    const float fA = fMaxRadius;
    const float fIn = flReach * flReach;
    return fDistSq > fA * fA + 2.0f * fA * flReach + fIn;
}
