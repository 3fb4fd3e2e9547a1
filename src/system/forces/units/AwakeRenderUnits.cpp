#include "system/forces/units/AwakeRenderUnits.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/Unit.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr std::size_t KEPT_FORMS = 2048; // the places an address's 11 mixed bits give
constexpr std::size_t PROBES = 8;
constexpr int MASK_WORDS = 4;
constexpr int MASK_BITS = MASK_WORDS * 64;
static_assert(CForm::MAX_UNITS <= MASK_BITS);

// The soldiers of a form's list whose render units were awake, with the list's length and the
// count of changes when it was made, and whether its walk is the cheaper one: a soldier the
// mask walks costs about twice what the list's walk spends on him, one at rest about nothing
// against a few reads, so the mask pays only where the resting outnumber twice the awake.
struct SKeptMask
{
    const CForm* pForm = nullptr;
    std::uint64_t nChanges = 0;
    int nCount = -1; // none made
    bool bWalked = false;
    std::uint64_t anBits[MASK_WORDS] = {};
};

SKeptMask s_aMasks[KEPT_FORMS];

// Every unit's form set and every render unit made or woken: both counts only grow, so their
// sum stands only while both do.
std::uint64_t Changes()
{
    return CUnit::GetFormChangeCount() + CRenderUnitMachine::GetWakeCount();
}

bool IsCurrent(const SKeptMask& mask, const CForm& form)
{
    return mask.nChanges == Changes() && mask.nCount == form.GetUnitCount();
}

bool IsMaskCheaper(int nCount, int nAwake)
{
    return nCount - nAwake > 2 * nAwake + 8;
}

std::size_t PlaceOf(const CForm& form)
{
    const auto nAddress = reinterpret_cast<std::uintptr_t>(&form);
    return static_cast<std::size_t>((nAddress >> 4) * 0x9E3779B97F4A7C15ull >> 53);
}

// The form's mask, found by its address among a few places from its own; a form without one is
// given the first free place, with no mask made. When those places are all taken (by forms
// mostly gone), every mask is dropped.
SKeptMask& MaskFor(const CForm& form)
{
    const std::size_t nPlace = PlaceOf(form);
    for (std::size_t i = 0; i < PROBES; ++i)
    {
        SKeptMask& mask = s_aMasks[(nPlace + i) % KEPT_FORMS];
        if (mask.pForm == &form)
            return mask;
        if (!mask.pForm)
        {
            mask.pForm = &form;
            mask.nCount = -1;
            return mask;
        }
    }
    for (SKeptMask& mask : s_aMasks)
        mask = SKeptMask();
    s_aMasks[nPlace].pForm = &form;
    return s_aMasks[nPlace];
}

// Updates the render unit unless it is at rest or missing; false then.
bool UpdateAwake(IRenderUnit* pRender, DWORD nStep, bool& bMovementPass)
{
    if (!pRender || pRender->IsAtRest())
        return false;
    pRender->Update(nStep, true);
    bMovementPass |= pRender->HasMovementPass();
    return true;
}

// The plain walk from a place of the list on; how many it updated.
int WalkList(const CForm& form, DWORD nStep, int nFrom, bool& bMovementPass)
{
    int nAwake = 0;
    for (int j = nFrom; j < form.GetUnitCount(); ++j)
        nAwake += UpdateAwake(form.GetUnit(j)->GetRenderUnit(), nStep, bMovementPass) ? 1 : 0;
    return nAwake;
}

// The plain walk, noting who was awake; the mask is kept only if nothing changed meanwhile.
bool MakeMask(SKeptMask& mask, const CForm& form, DWORD nStep)
{
    mask.nChanges = Changes();
    mask.nCount = form.GetUnitCount();
    for (std::uint64_t& nBits : mask.anBits)
        nBits = 0;
    bool bMovementPass = false;
    int nAwake = 0;
    for (int j = 0; j < form.GetUnitCount(); ++j)
        if (UpdateAwake(form.GetUnit(j)->GetRenderUnit(), nStep, bMovementPass) && j < MASK_BITS)
        {
            mask.anBits[j / 64] |= std::uint64_t{1} << (j % 64);
            ++nAwake;
        }
    mask.bWalked = IsMaskCheaper(mask.nCount, nAwake);
    if (!IsCurrent(mask, form))
        mask.nCount = -1;
    return bMovementPass;
}

// The plain walk of a form whose mask does not pay; the mask is made again once it would.
bool WalkListOf(SKeptMask& mask, const CForm& form, DWORD nStep)
{
    bool bMovementPass = false;
    if (IsMaskCheaper(form.GetUnitCount(), WalkList(form, nStep, 0, bMovementPass)))
        mask.nCount = -1;
    return bMovementPass;
}

// The soldiers of the mask in the list's order; one found at rest leaves the mask, and a change
// after an update hands the rest of the list to the plain walk. Out of line, so that the walk
// keeps its mask word and the kept counts in registers across the render units' calls.
[[gnu::noinline]] bool WalkMask(SKeptMask& mask, const CForm& form, DWORD nStep)
{
    const std::uint64_t nChanges = mask.nChanges;
    const int nCount = mask.nCount;
    bool bMovementPass = false;
    for (int w = 0; w < MASK_WORDS; ++w)
        for (std::uint64_t nBits = mask.anBits[w]; nBits != 0; nBits &= nBits - 1)
        {
            const int nBit = std::countr_zero(nBits);
            if (!UpdateAwake(form.GetUnit(w * 64 + nBit)->GetRenderUnit(), nStep, bMovementPass))
            {
                mask.anBits[w] &= ~(std::uint64_t{1} << nBit);
                continue;
            }
            if (Changes() != nChanges || form.GetUnitCount() != nCount)
            {
                mask.nCount = -1;
                WalkList(form, nStep, w * 64 + std::countr_zero(nBits) + 1, bMovementPass);
                return bMovementPass;
            }
        }
    return bMovementPass;
}
} // namespace

bool CAwakeRenderUnits::Animate(const CForm& form, DWORD nStep)
{
    SKeptMask& mask = MaskFor(form);
    if (IsCurrent(mask, form))
        return mask.bWalked ? WalkMask(mask, form, nStep) : WalkListOf(mask, form, nStep);
    if (form.GetUnitCount() > MASK_BITS)
    {
        bool bMovementPass = false;
        WalkList(form, nStep, 0, bMovementPass);
        return bMovementPass;
    }
    return MakeMask(mask, form, nStep);
}
