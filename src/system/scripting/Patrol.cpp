/*
 * Steps a patrol's index along its route and turns the point it lands on into an order for the
 * patrol's form or, without one, its army. The index starts at -1, so the first MoveToNextPoint
 * orders point 0.
 */
#include "system/scripting/Patrol.h"

#include "system/scripting/ScriptingUtil.h"

void CPatrol::MoveToNextPoint(bool bRunning)
{
    const int nCount = m_aPath.GetCount();
    // A looping route of 3 points goes 0, 1, 2, 0. The count test keeps the remainder from
    // dividing by zero: an empty route finishes at once, looping or not.
    if (m_bLoop && nCount > 0)
        m_nCurrent = (m_nCurrent + 1) % nCount;
    else
        ++m_nCurrent;
    if (m_nCurrent >= 0 && m_nCurrent < nCount)
        MoveToCurrent(bRunning);
    else
        m_bFinished = true;
}

void CPatrol::MoveToLastPoint(bool bRunning)
{
    // An empty route gives -1, and no order is made.
    m_nCurrent = m_aPath.GetCount() - 1;
    if (m_nCurrent >= 0)
        MoveToCurrent(bRunning);
}

void CPatrol::MoveToCurrent(bool bRunning)
{
    const D3DXVECTOR2& vPoint = m_aPath[m_nCurrent];
    const VECTOR vTarget(vPoint.x, vPoint.y, 0.0f);
    // A patrol goes on its feet, walking or running, never placed there.
    if (CForm* pForm = GetForm())
        OrderFormToPoint(pForm, vTarget, bRunning, false);
    else if (CArmy* pArmy = GetArmy())
        OrderArmyToPoint(pArmy, vTarget, bRunning, false);
}

void CPatrol::Serialize(CSLBuffer& buffer)
{
    CSentinel::Serialize(buffer);
    if (!SerializePointArray(buffer, m_aPath))
        throw __LINE__;
    const bool bOk = buffer.IsStoring()
                         ? buffer.PutInt(m_nCurrent) && buffer.PutBool(m_bLoop) && buffer.PutBool(m_bFinished)
                         : buffer.GetInt(m_nCurrent) && buffer.GetBool(m_bLoop) && buffer.GetBool(m_bFinished);
    if (!bOk)
        throw __LINE__;
    // A stored point outside the route starts it again from the beginning.
    if (m_nCurrent < -1 || m_nCurrent >= m_aPath.GetCount())
        m_nCurrent = -1;
}
