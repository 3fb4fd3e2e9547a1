#include "engine/scene/CameraMovement.h"

#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int CONST_NORMAL_MAX_HEIGHT = 1324;     // CM_NORMALMOD_MAX_HEIGHT
constexpr int CONST_NORMAL_JUMP_HEIGHT = 1326;    // CM_NORMALMOD_JUMP_HEIGHT
constexpr int CONST_RANGED_MAX_HEIGHT = 1400;     // CM_RANGEMOD_MAX_HEIGHT
constexpr int CONST_RANGED_JUMP_HEIGHT = 1402;    // CM_RANGEMOD_JUMP_HEIGHT
constexpr int CONST_FOLLOW_MAX_HEIGHT = 1409;     // CM_FORMFOLLOWMOD_MAX_HEIGHT
constexpr int CONST_FOLLOW_JUMP_HEIGHT = 1411;    // CM_FORMFOLLOWMOD_JUMP_HEIGHT
constexpr int CONST_3SCROLL_LEVELS = 1577;        // CM_3SCROLL_0_HEIGHT, then three per parameter
constexpr int CONST_3SCROLLSM_LEVELS = 1630;      // CM_3SCROLLSM_0_HEIGHT
constexpr float NORMAL_MAX_HEIGHT_DEFAULT = 2000.0f;
constexpr float MODE_JUMP_HEIGHT_DEFAULT = 25.0f;
constexpr float RANGED_FORM_REACH = 2500.0f;
constexpr int FORM_PROPERTY_LEASHED = 3;
constexpr float PI = 3.1415927f;

float ConstFloat(int nIndex, float fDefault)
{
    return gpConstArray ? gpConstArray->GetFloat(nIndex) : fDefault;
}

// The larger of the net's height and the water level; no water here, so the net alone.
float GroundOrWater(float x, float y)
{
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    return pNet ? pNet->GetHeightClamped(x, y) : 0.0f;
}

float Distance2D(const D3DXVECTOR3& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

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
    const float h = GetMaxHeight();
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

void CCameraMovement::Zoom(bool bIn)
{
    const float fStep = m_nZoomSteps ? 1.0f / static_cast<float>(m_nZoomSteps) : 1.0f;
    m_fZoomTarget = bIn ? std::min(1.0f, m_fZoomTarget + fStep) : std::max(0.0f, m_fZoomTarget - fStep);
}

void CCameraMovement::SetInputLocked(bool bLocked)
{
    if (gpCamera)
        gpCamera->StopMotion();
    m_fInputLock = bLocked ? 1.0f : 0.0f;
}

float CCameraMovement::GetLevelValue(ELevelParameter eParameter) const
{
    if (m_nMode != MODE_3SCROLL && m_nMode != MODE_3SCROLL_SM)
        return 0.0f;
    const int nFirst = (m_nMode == MODE_3SCROLL ? CONST_3SCROLL_LEVELS : CONST_3SCROLLSM_LEVELS) + eParameter * 3;
    const float u = 2.0f * m_fZoom;
    const int i = std::clamp(static_cast<int>(u), 0, 2);
    const float f = u - static_cast<float>(i);
    const float fLevel = ConstFloat(nFirst + i, 0.0f);
    if (i == 2)
        return fLevel;
    return fLevel + (ConstFloat(nFirst + i + 1, 0.0f) - fLevel) * f;
}

float CCameraMovement::GetMaxHeight() const
{
    if (m_nMode == MODE_RANGED)
        return ConstFloat(CONST_RANGED_MAX_HEIGHT, NORMAL_MAX_HEIGHT_DEFAULT);
    if (m_nMode == MODE_FORMFOLLOW)
        return ConstFloat(CONST_FOLLOW_MAX_HEIGHT, NORMAL_MAX_HEIGHT_DEFAULT);
    return ConstFloat(CONST_NORMAL_MAX_HEIGHT, NORMAL_MAX_HEIGHT_DEFAULT);
}

float CCameraMovement::GetJumpHeight() const
{
    if (m_nMode == MODE_3SCROLL || m_nMode == MODE_3SCROLL_SM)
        return GetLevelValue(LEVEL_JUMP_HEIGHT);
    if (m_nMode == MODE_RANGED)
        return ConstFloat(CONST_RANGED_JUMP_HEIGHT, MODE_JUMP_HEIGHT_DEFAULT);
    if (m_nMode == MODE_FORMFOLLOW)
        return ConstFloat(CONST_FOLLOW_JUMP_HEIGHT, MODE_JUMP_HEIGHT_DEFAULT);
    return ConstFloat(CONST_NORMAL_JUMP_HEIGHT, MODE_JUMP_HEIGHT_DEFAULT);
}

float CCameraMovement::GetViewDistance() const
{
    const D3DXVECTOR3 d = m_vLookAt - m_vEye;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool CCameraMovement::IsFlightAllowed(const D3DXVECTOR3& vTarget) const
{
    const CPlayer* pPlayer = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    const int nForms = pPlayer ? pPlayer->GetFormCount() : 0;
    if (m_nMode == MODE_RANGED && nForms > 0)
    {
        bool bNear = false;
        for (int i = 0; i < nForms && !bNear; ++i)
            if (const CForm* pForm = pPlayer->GetForm(i))
                bNear = Distance2D(vTarget, pForm->GetCentre()) < RANGED_FORM_REACH;
        if (!bNear)
            return false;
    }
    if (m_fFormLeash > 0.0f && nForms > 0)
    {
        for (int i = 0; i < nForms; ++i)
        {
            CForm* pForm = pPlayer->GetForm(i);
            if (pForm && pForm->HasProperty(FORM_PROPERTY_LEASHED) &&
                Distance2D(vTarget, pForm->GetCentre()) < m_fFormLeash)
                return true;
        }
        return false;
    }
    return true;
}

void CCameraMovement::StartFlyTo(const D3DXVECTOR3& vTarget, const float* pYaw)
{
    if (!IsFlightAllowed(vTarget))
        return;
    const D3DXVECTOR3 d = vTarget - m_vShownLookAt;
    const float fDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const int n = static_cast<int>(std::min(fDistance * 0.2f, 1000000.0f));
    if (n <= 0)
        return;
    m_aPathArc.RemoveAll();
    m_aPathPoints.RemoveAll();
    m_fPathYaw = pYaw ? *pYaw : std::atan2(m_vShownLookAt.y - vTarget.y, m_vShownLookAt.x - vTarget.x);
    const float z = (m_fHeightLevel + 0.1f) * 10.0f + GroundOrWater(m_vEye.x, m_vEye.y);
    const float fJump = GetJumpHeight();
    for (int i = 0; i <= n; ++i)
    {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const D3DXVECTOR3 v = m_vShownLookAt * (1.0f - f) + vTarget * f;
        m_aPathPoints.Add(D3DXVECTOR3(v.x, v.y, z));
        m_aPathArc.Add(fJump * std::sin(f * PI) * fDistance * 0.01f);
    }
    m_fPathPosition = 0.0f;
    m_bPathActive = true;
}
