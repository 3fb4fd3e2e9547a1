#pragma once
// SVLPlan: what the tactic intends with one victory location: the kind of plan its armies carry
// out there and how much the location matters. The tactic keeps one per location of the core's
// list, and the patterns read and write them.

#include "platform/mfc/String.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

enum EVLPlanKind : UINT
{
    VLPLAN_NOPLAN = 0,
    VLPLAN_ATTACK = 1,
    VLPLAN_WAIT = 2,
    VLPLAN_GUARD = 3,
    VLPLAN_SUPPORT = 4,
    VLPLAN_REINFORCE = 5,
};

// Crucial, vital, important, negligible.
enum EVLImportance : UINT
{
    VL_IMPORTANCE_CRU = 0,
    VL_IMPORTANCE_VIT = 1,
    VL_IMPORTANCE_IMP = 2,
    VL_IMPORTANCE_NEG = 3,
};

struct SVLPlan
{
    UINT nKind = VLPLAN_NOPLAN;
    UINT nImportance = VL_IMPORTANCE_NEG;

    bool operator==(const SVLPlan& other) const
    {
        return nKind == other.nKind && nImportance == other.nImportance;
    }
};

// The plan kind's and the importance's names; an empty text for a value without one.
CString VLPlanKindText(UINT nKind);
CString VLImportanceText(UINT nImportance);
