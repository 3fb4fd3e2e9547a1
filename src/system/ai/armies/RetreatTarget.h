#pragma once
// SRetreatTarget: where a retreating AI army heads: a net cell of one of the retreat pattern's
// kinds, with the name its state text prints and the squared distance when it was chosen.

#include "platform/mfc/String.h"
#include "system/battlenet/MovementVertex.h"

// The kinds the retreat pattern tries, and 7 for none.
enum EAI_RETREAT_TARGET : unsigned int
{
    AI_RETREAT_TARGET_OWN_VL_PLANNED = 0, // reinforced, else guarded
    AI_RETREAT_TARGET_OWN_VL = 1,         // without a plan
    AI_RETREAT_TARGET_FOREIGN_VL = 2,
    AI_RETREAT_TARGET_MEETING_POINT = 3,
    AI_RETREAT_TARGET_SEREG = 4,
    AI_RETREAT_TARGET_MAIN_SEREG = 5,
    AI_RETREAT_TARGET_STOP = 6,
    AI_RETREAT_TARGET_NONE = 7,
};

struct SRetreatTarget
{
    MovementVertex* pCell = nullptr; // not owned
    EAI_RETREAT_TARGET eKind = AI_RETREAT_TARGET_NONE;
    CString sName = "?";
    float fDistanceSq = 0.0f;
    bool bPending = false;
};
