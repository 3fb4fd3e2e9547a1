#include "engine/scene/CameraMovement.h"

#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int CONST_NORMAL_MAX_HEIGHT = 1324; // CM_NORMALMOD_MAX_HEIGHT
constexpr float NORMAL_MAX_HEIGHT_DEFAULT = 2000.0f;

// The state's values in archive order, each with its size.
template <typename F> void ForEachField(CCameraMovement& m, F&& field)
{
    field(&m.m_nMode, sizeof(int));
    for (float* p : {&m.m_fHeightVelocity, &m.m_fTurnSpeed, &m.m_fForwardSpeed, &m.m_fTurnInput, &m.m_fForwardInput,
                     &m.m_fStrafeInput, &m.m_fHeightLevel, &m.m_fYaw})
        field(p, sizeof(float));
    for (D3DXVECTOR3* p : {&m.m_vEye, &m.m_vLookAt, &m.m_vUp})
        field(p, sizeof(D3DXVECTOR3));
    field(&m.m_fFieldOfView, sizeof(float));
    for (D3DXVECTOR3* p : {&m.m_vShownEye, &m.m_vShownLookAt, &m.m_vShownUp})
        field(p, sizeof(D3DXVECTOR3));
    field(&m.m_fShownFieldOfView, sizeof(float));
    field(&m.m_fFollowPitch, sizeof(float));
    field(nullptr, 1); // the path flag, one byte
    for (float* p : {&m.m_fPathPosition, &m.m_fPathYaw, &m.m_fZoomTarget, &m.m_fZoom})
        field(p, sizeof(float));
    field(&m.m_nZoomSteps, sizeof(UINT));
    field(&m.m_fInputLock, sizeof(float));
}
} // namespace

void CCameraMovement::SetView(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vHeadingPoint, const D3DXVECTOR3& vUp,
                              const float* pFieldOfView, bool bSnap)
{
    if (pFieldOfView)
        m_fFieldOfView = *pFieldOfView;
    m_vUp = vUp;
    m_vEye = vEye;
    m_fYaw = std::atan2(vEye.y - vHeadingPoint.y, vEye.x - vHeadingPoint.x);
    const float h = gpConstArray ? gpConstArray->GetFloat(CONST_NORMAL_MAX_HEIGHT) : NORMAL_MAX_HEIGHT_DEFAULT;
    const float fReach = h * 50.0f + 200.0f;
    m_vLookAt = D3DXVECTOR3(vEye.x - std::cos(m_fYaw) * fReach, vEye.y - std::sin(m_fYaw) * fReach, vEye.z);
    if (!bSnap)
        return;
    m_vShownLookAt = m_vLookAt;
    m_vShownEye = m_vEye;
    if (pFieldOfView)
        m_fShownFieldOfView = *pFieldOfView;
}

void CCameraMovement::SetCentre(const D3DXVECTOR3& vPoint, const float* pYaw)
{
    m_vLookAt = vPoint;
    m_vShownLookAt = vPoint;
    if (pYaw)
        m_fYaw = *pYaw;
}

bool CCameraMovement::SerializeArchive(CArchive& ar)
{
    BYTE abState[ARCHIVE_BYTES];
    if (ar.IsStoring())
    {
        size_t nAt = 0;
        ForEachField(*this, [&](void* p, size_t n) {
            if (p)
                std::memcpy(abState + nAt, p, n);
            else
                abState[nAt] = m_bPathActive ? 1 : 0;
            nAt += n;
        });
        ar.Write(abState, ARCHIVE_BYTES);
        return true;
    }
    if (ar.Read(abState, ARCHIVE_BYTES) != ARCHIVE_BYTES)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CCameraMovement: the camera state block is shorter than %u bytes", ARCHIVE_BYTES);
        return false;
    }
    size_t nAt = 0;
    ForEachField(*this, [&](void* p, size_t n) {
        if (p)
            std::memcpy(p, abState + nAt, n);
        else
            m_bPathActive = abState[nAt] != 0;
        nAt += n;
    });
    return true;
}
