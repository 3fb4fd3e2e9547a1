#include "system/forces/combat/MeleeReachBox.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/math/Vector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace
{
struct SKeptBoxes
{
    std::uint64_t nPass = 0;
    std::uint64_t nFormChanges = 0;
    int nUnits = -1;
    bool bUsable = false;
    CMeleeReachBoxes::SFormBoxes boxes;
};

// The pass under way, what the stepping form was at its start, who has stepped in it, and the
// boxes made in it, looked up by form and never walked.
struct SFightPass
{
    bool bOpen = false; // a fight step is under way
    int nDepth = 0;
    std::uint64_t nSerial = 0; // the pass's number; 0 before the first
    const CForm* pForm = nullptr; // compared, never read through
    const void* pFormation = nullptr;
    int nUnits = -1;
    std::uint64_t nFormChanges = 0;
    std::uint64_t nSlotChanges = 0;
    std::array<bool, CForm::MAX_UNITS> abStepped{};
    std::unordered_map<const CForm*, SKeptBoxes> boxes;
};
SFightPass s_Pass;
constexpr size_t MAX_KEPT_FORMS = 4096;

bool ContinuesPass(const CForm* pForm)
{
    return s_Pass.nSerial != 0 && pForm == s_Pass.pForm && pForm->GetFormationRecord() == s_Pass.pFormation &&
           pForm->GetUnitCount() == s_Pass.nUnits && CUnit::GetFormChangeCount() == s_Pass.nFormChanges &&
           CUnit::GetSlotChangeCount() == s_Pass.nSlotChanges;
}

void StartPass(const CForm* pForm)
{
    s_Pass.nSerial += 1;
    s_Pass.pForm = pForm;
    s_Pass.pFormation = pForm->GetFormationRecord();
    s_Pass.nUnits = pForm->GetUnitCount();
    s_Pass.nFormChanges = CUnit::GetFormChangeCount();
    s_Pass.nSlotChanges = CUnit::GetSlotChangeCount();
    s_Pass.abStepped.fill(false);
    // The boxes of earlier passes are remade when asked for; forms that are gone leave their
    // entries behind, so many of them are let go at once.
    if (s_Pass.boxes.size() > MAX_KEPT_FORMS)
        s_Pass.boxes.clear();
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
    kept.nPass = s_Pass.nSerial;
    kept.nFormChanges = CUnit::GetFormChangeCount();
    kept.nUnits = form.GetUnitCount();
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
    SKeptBoxes& kept = s_Pass.boxes[&form];
    if (kept.nPass != s_Pass.nSerial || kept.nFormChanges != CUnit::GetFormChangeCount() ||
        kept.nUnits != form.GetUnitCount())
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
