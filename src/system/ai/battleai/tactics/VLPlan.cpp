/*
 * Turns the plan kinds and importances into short texts by table lookup; both tables must stay in
 * the order of their enums' values.
 */
#include "system/ai/battleai/tactics/VLPlan.h"

namespace
{
const char* const PLAN_KIND_TEXTS[] = {"noplan", "attack", "wait", "guard", "support", "reinforce"};
const char* const IMPORTANCE_TEXTS[] = {"CRU", "VIT", "IMP", "NEG"};

template <size_t N> CString TextAt(const char* const (&aTexts)[N], UINT nValue)
{
    // N comes from the table itself, so the bound follows its size.
    return nValue < N ? CString(aTexts[nValue]) : CString();
}
} // namespace

CString VLPlanKindText(UINT nKind)
{
    return TextAt(PLAN_KIND_TEXTS, nKind);
}

CString VLImportanceText(UINT nImportance)
{
    return TextAt(IMPORTANCE_TEXTS, nImportance);
}
