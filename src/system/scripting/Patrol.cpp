#include "system/scripting/Patrol.h"

#include "system/scripting/ScriptingUtil.h"

void CPatrol::MoveToNextPoint(bool bImmediate)
{
    const int nCount = m_aPath.GetCount();
    if (m_bLoop && nCount > 0)
        m_nCurrent = (m_nCurrent + 1) % nCount;
    else
        ++m_nCurrent;
    if (m_nCurrent >= 0 && m_nCurrent < nCount)
        MoveToCurrent(bImmediate);
    else
        m_bFinished = true;
}

void CPatrol::MoveToLastPoint(bool bImmediate)
{
    m_nCurrent = m_aPath.GetCount() - 1;
    if (m_nCurrent >= 0)
        MoveToCurrent(bImmediate);
}

void CPatrol::MoveToCurrent(bool bImmediate)
{
    const D3DXVECTOR2& vPoint = m_aPath[m_nCurrent];
    MoveTo(VECTOR(vPoint.x, vPoint.y, 0.0f), bImmediate, false);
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
