/*
 * Remembers the place where a form or army stood when its guard was made and sends it back once it
 * has strayed too far. The distance check decides, and the post travels with the save.
 */
#include "system/scripting/Guard.h"

#include "system/scripting/ScriptingUtil.h"

CGuard::CGuard(CForm* pForm) : CSentinel(pForm)
{
    GetStandPosition(m_vPost);
}

CGuard::CGuard(CArmy* pArmy) : CSentinel(pArmy)
{
    GetStandPosition(m_vPost);
}

float CGuard::GetDistanceToPostSq() const
{
    VECTOR vPosition;
    return GetStandPosition(vPosition) ? DistanceSq2D(vPosition, m_vPost) : -1.0f;
}

bool CGuard::ReturnToPost(float fRadius)
{
    if (IsFlag0Set())
        return false;
    const float fDistanceSq = GetDistanceToPostSq();
    // No position gives -1, caught by the first test. With radius 10, a distance of 8 gives 64 <=
    // 100 and the guard stays.
    if (fDistanceSq < -0.1f || fDistanceSq <= fRadius * fRadius)
        return false;
    MoveTo(m_vPost, true, false);
    return true;
}

void CGuard::Serialize(CSLBuffer& buffer)
{
    CSentinel::Serialize(buffer);
    float af[3] = {m_vPost.x, m_vPost.y, m_vPost.z};
    if (buffer.IsStoring())
    {
        if (!buffer.PutBlock(af, sizeof(af)))
            throw __LINE__;
        return;
    }
    if (!buffer.GetBlock(af, sizeof(af)))
        throw __LINE__;
    m_vPost = VECTOR(af[0], af[1], af[2]);
}
