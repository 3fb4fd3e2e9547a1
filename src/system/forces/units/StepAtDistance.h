#pragma once
// A soldier's try of one step towards a goal at a known ground distance, in place: the move
// step's catching-up try straight on, made at nearly every step, has it made part of itself;
// every other try calls it out of line. Private to this folder: only its own files include it.

#include "system/core/Core.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitShared.h"
#include "system/foundation/constants/StepConstants.h"
#include "system/foundation/math/Motion.h"

// Here for both move step files, so that the try in place asks the core with no call between.
[[gnu::always_inline]] inline bool CUnit::IsPlaceFree(float x, float y, CUnit** ppBlocker, float* pflDistance)
{
    if (!gpCore) [[unlikely]]
    {
        if (ppBlocker)
            *ppBlocker = nullptr;
        if (pflDistance)
            *pflDistance = -1.0f;
        return false;
    }
    // The core's test writes both before it reads anything.
    CUnit* pBlocker;
    float flDistance;
    bool bFree = gpCore->IsPlaceFree(this, x, y, &pBlocker, &flDistance);
    // The partner this soldier gives way to, and one that gives way to it, stand aside.
    if (!bFree && pBlocker && (pBlocker == GetGivingWayTo() || pBlocker->GetGivingWayTo() == this))
    {
        bFree = true;
        pBlocker = nullptr;
    }
    if (ppBlocker)
        *ppBlocker = pBlocker;
    if (pflDistance)
        *pflDistance = flDistance;
    return bFree;
}

[[gnu::always_inline]] inline CUnit::SStep CUnit::StepAtDistance(float flDt, const SPositionDir& goal, float flSpeed,
                                                                 float flLongest, float flToGoal)
{
    SStep step;
    // The step is made in the ground plane; a longest length measured with the height would
    // let a soldier on a slope step past its goal, and back, for ever. The segment's length is
    // that same ground distance.
    const SMotionSegment segment(m_Pos.m_vPosition, goal, flSpeed, flToGoal);
    bool bEnd = false;
    step.placement = m_Pos.MoveAlong(flDt, segment, bEnd);
    if (flDt * flSpeed >= flToGoal && flToGoal <= flLongest)
    {
        step.placement.m_vPosition.x = goal.m_vPosition.x;
        step.placement.m_vPosition.y = goal.m_vPosition.y;
        step.bArrived = true;
    }
    else if (flDt * flSpeed >= flLongest)
    {
        const VECTOR vUnit = UnitXY(goal.m_vPosition - m_Pos.m_vPosition);
        step.placement.m_vPosition.x = m_Pos.m_vPosition.x + vUnit.x * flLongest;
        step.placement.m_vPosition.y = m_Pos.m_vPosition.y + vUnit.y * flLongest;
        step.bArrived = true;
    }
    step.bFree = IsPlaceFree(step.placement.m_vPosition.x, step.placement.m_vPosition.y, &step.pBlocker,
                             &step.flDistance);
    step.bPlaceFree = step.bFree;
    if (step.bFree && StepConstantsAsRead().nFullPathCheck != 0)
    {
        const VECTOR vStep = step.placement.m_vPosition - m_Pos.m_vPosition;
        int nFree = 0;
        step.bFree = !CountFreeSteps(vStep.x, vStep.y, Distance2D(step.placement.m_vPosition, GetPosition()), nFree);
    }
    if (!step.bFree)
    {
        if (step.pBlocker && (step.pBlocker->GetGivingWayTo() == this || GetGivingWayTo() == step.pBlocker))
        {
            step.bArrived = true;
            step.bFree = true;
        }
        else
            step.bArrived = false;
    }
    return step;
}
