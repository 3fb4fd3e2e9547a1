/*
 * Changes an objective's state; reopening a closed one does not bring its map points back.
 */
#include "system/campaign/Objective.h"

void CObjective::SetState(int nState)
{
    m_nState = nState;
    if (nState == STATE_ACCOMPLISHED || nState == STATE_FAILED)
        m_aMapPoints.RemoveAll();
}
