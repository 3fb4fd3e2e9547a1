#pragma once
// SRetreatTarget: where a retreating AI army heads: a net cell of one of the retreat pattern's
// kinds, with the name its state text prints and the squared distance when it was chosen.

#include "platform/mfc/String.h"
#include "system/battlenet/MovementVertex.h"

// The kinds the retreat pattern tries, and 7 for none.
enum EAI_RETREAT_TARGET : unsigned int
{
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
