/*
 * Keeps two sets of view values: the wanted eye, look-at point, up vector and field of view, and
 * the shown ones that reach the camera. Update is the per-frame entry: it plays due replay items,
 * or else runs the three-level zoom update or the height-level update, depending on the mode. Both
 * live updates work out the wanted view from input, yaw, terrain height and a running flight, and
 * end in ApplyToCamera, which eases the shown view towards it. StartFlyTo lays out waypoints that
 * AdvancePath consumes on later frames. The saving and loading methods share one field list, which
 * fixes the order of the stored data.
 */
#include "engine/scene/CameraMovement.h"

#include "engine/render/BattleCoreBase.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/Terrain.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/DisplayGlobals.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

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

// The fallback covers a constant table that has not been created, so the camera can be updated
// before game data is there. An index that the table does not hold is left to the table.
float ConstFloat(int nIndex, float fDefault)
{
    return gpConstArray ? gpConstArray->GetFloat(nIndex) : fDefault;
}

// The larger of the net's height and the water level; no water here, so the net alone.
float GroundOrWater(float x, float y)
{
    // Without a net the ground counts as height 0, so callers need no null check of their own.
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    return pNet ? pNet->GetHeightClamped(x, y) : 0.0f;
}

VECTOR Lerp(const VECTOR& a, const VECTOR& b, float t)
{
    return VECTOR(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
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
    // A null pointer stands for m_bPathActive. Each callback must test for it before it touches
    // the pointer, and reads or writes the flag itself.
    field(nullptr, 1); // the path flag, one byte
    for (float* p : {&m.m_fPathPosition, &m.m_fPathYaw, &m.m_fZoomTarget, &m.m_fZoom})
        field(p, sizeof(float));
    field(&m.m_nZoomSteps, sizeof(UINT));
    field(&m.m_fInputLock, sizeof(float));
}
} // namespace

// Only the direction from the heading point to the eye is used, not the distance. The look-at
// point is put on the far side of the eye at the eye's own height, so the wanted view starts out
// level. Without bSnap the shown view is left alone and ApplyToCamera eases it over; with bSnap
// the shown eye and look-at point jump at once, while the shown up vector still eases.
void CCameraMovement::SetView(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vHeadingPoint, const D3DXVECTOR3& vUp,
                              const float* pFieldOfView, bool bSnap)
{
    if (pFieldOfView)
        m_fFieldOfView = *pFieldOfView;
    m_vUp = vUp;
    m_vEye = vEye;
    // Yaw points from the look-at point back to the eye throughout this class. The eye is
    // therefore look-at plus reach times (cos, sin), and moving forward means subtracting that
    // direction.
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
    m_fHeightLevel = GetMaxHeight();
    m_fZoomTarget = 0.5f;
    m_fZoom = 0.5f;
    // The huge step makes the frame factor 20000, so both blend shares in ApplyToCamera are capped
    // at 1 and the shown view lands on the wanted one in a single call. The copies that follow are
    // still needed when Update leaves the shown view elsewhere, for example while the view is
    // frozen.
    Update(10000.0f);
    m_vShownLookAt = m_vLookAt;
    m_vShownEye = m_vEye;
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
    // Loading goes into a copy, so a rejected block leaves the live camera untouched. Members
    // outside the field list keep their present values, because the copy starts from this object.
    CCameraMovement loaded = *this;
    size_t nAt = 0;
    bool bFinite = true;
    ForEachField(loaded, [&](void* p, size_t n) {
        if (p)
            std::memcpy(p, abState + nAt, n);
        else
            loaded.m_bPathActive = abState[nAt] != 0;
        // The mode and the step count are integers; reading their bits as floats would make the
        // range check meaningless. A vector passes through the inner loop as three floats.
        if (p && p != &loaded.m_nMode && p != &loaded.m_nZoomSteps)
            for (size_t i = 0; i < n / sizeof(float); ++i)
                bFinite = bFinite && CSLBuffer::IsLoadableFloat(static_cast<const float*>(p)[i]);
        nAt += n;
    });
    if (!bFinite)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CCameraMovement: the camera state block holds a value out of range");
        return false;
    }
    // An unknown mode is brought into range instead of failing the load.
    loaded.m_nMode = std::clamp(loaded.m_nMode, 0, MODE_FORMFOLLOW);
    *this = loaded;
    return true;
}

// Moves just the target; Update3Scroll eases m_fZoom after it. With two steps a call moves the
// target by 0.5, so 0.5 becomes 1.0 and a further call inwards stays there. With zero steps one
// call spans the whole range, which also avoids dividing by zero.
void CCameraMovement::Zoom(bool bIn)
{
    const float fStep = m_nZoomSteps ? 1.0f / static_cast<float>(m_nZoomSteps) : 1.0f;
    m_fZoomTarget = bIn ? std::min(1.0f, m_fZoomTarget + fStep) : std::max(0.0f, m_fZoomTarget - fStep);
}

void CCameraMovement::SetInputLocked(bool bLocked)
{
    // Motion is stopped on unlocking as well as on locking, so no movement from before the switch
    // carries over.
    if (gpCamera)
        gpCamera->StopMotion();
    m_fInputLock = bLocked ? 1.0f : 0.0f;
}

// Interpolates one parameter between its three neighbouring constants, for zoom 0, 0.5 and 1. At
// zoom 0.75, u is 1.5, so the result lies halfway between the second and third constant. Outside
// the two three-level modes the result is 0.
float CCameraMovement::GetLevelValue(ELevelParameter eParameter) const
{
    if (m_nMode != MODE_3SCROLL && m_nMode != MODE_3SCROLL_SM)
        return 0.0f;
    const int nFirst = (m_nMode == MODE_3SCROLL ? CONST_3SCROLL_LEVELS : CONST_3SCROLLSM_LEVELS) + eParameter * 3;
    const float u = 2.0f * m_fZoom;
    const int i = std::clamp(static_cast<int>(u), 0, 2);
    const float f = u - static_cast<float>(i);
    const float fLevel = ConstFloat(nFirst + i, 0.0f);
    // At the last level there is no next constant for this parameter: index nFirst + 3 already
    // belongs to the following one.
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

// Two separate limits, both measured horizontally and both skipped when the player has no forms.
// Ranged mode needs some form within 2500 units of the target. A positive leash needs a form that
// has the leashed property and lies closer than the leash length. If both apply, both must hold.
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
    // While a form is being followed the look-at point belongs to FollowForm, so a flight is
    // refused, as is a target that IsFlightAllowed rejects.
    if ((m_nMode == MODE_FORMFOLLOW && m_pFollowedForm) || !IsFlightAllowed(vTarget))
        return;
    const D3DXVECTOR3 d = vTarget - m_vShownLookAt;
    const float fDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // One segment for about every 5 units: a distance of 1000 gives 200 segments and 201 points.
    // The cap is applied before the cast so that the value fits an int.
    const int n = static_cast<int>(std::min(fDistance * 0.2f, 1000000.0f));
    // Targets nearer than 5 units start no flight. The test also protects the division by n below,
    // and it comes before the arrays are cleared, so a path already running goes on.
    if (n <= 0)
        return;
    m_aPathArc.RemoveAll();
    m_aPathPoints.RemoveAll();
    // Without a given yaw, the view faces along the flight: the yaw points from the target back to
    // the start, which is the side the eye sits on.
    m_fPathYaw = pYaw ? *pYaw : std::atan2(m_vShownLookAt.y - vTarget.y, m_vShownLookAt.x - vTarget.x);
    // All waypoints share one height, taken from the height level and the ground under the eye at
    // the start. The rise and fall of the flight is kept apart in m_aPathArc.
    const float z = (m_fHeightLevel + 0.1f) * 10.0f + GroundOrWater(m_vEye.x, m_vEye.y);
    const float fJump = GetJumpHeight();
    for (int i = 0; i <= n; ++i)
    {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const D3DXVECTOR3 v = m_vShownLookAt * (1.0f - f) + vTarget * f;
        m_aPathPoints.Add(D3DXVECTOR3(v.x, v.y, z));
        // A half sine, 0 at both ends and highest in the middle, growing with the distance. A jump
        // height of 25 over 1000 units peaks at 250. Points and arcs are added in pairs so that
        // one index serves both arrays.
        m_aPathArc.Add(fJump * std::sin(f * PI) * fDistance * 0.01f);
    }
    m_fPathPosition = 0.0f;
    m_bPathActive = true;
}

namespace
{
constexpr int CONST_NORMAL_FIRST = 1324; // the mode triples: max, min, jump height, jump speed, ...
constexpr int CONST_RANGED_FIRST = 1400;
constexpr int CONST_FOLLOW_FIRST = 1409;
// Offsets count from the first constant of a mode's block. Each block has nine values, such as
// 1324 to 1332, so offset 8 is the last one; offset 2 is the jump height that GetJumpHeight reads
// by its own index.
constexpr int OFFSET_MAX_HEIGHT = 0;
constexpr int OFFSET_MIN_HEIGHT = 1;
constexpr int OFFSET_JUMP_SPEED = 3;
constexpr int OFFSET_ROTATING_DEPENDENCE = 4;
constexpr int OFFSET_VIEWANGLE_MIN = 5;
constexpr int OFFSET_VIEWANGLE_MAX = 6;
constexpr int OFFSET_STRAFE_MIN = 7;
constexpr int OFFSET_STRAFE_MAX = 8;
constexpr int CONST_SCROLL_SPEED = 1333;       // CM_GLOBAL_SCROLLSPEED
constexpr int CONST_SCROLL_STEPS_COUNT = 1604; // CM_3SCROLL_SCROLL_STEPS_COUNT
constexpr int CONST_SCROLL_STEPS_SPEED = 1606; // CM_3SCROLL_SCROLL_STEPS_SPEED
constexpr float TWO_PI = 6.2831855f;
constexpr float DEGREES = 0.017453292f;
constexpr float RANGED_PULL_REACH = 2000.0f;

float Width()
{
    return gPresentParameters.BackBufferWidth ? static_cast<float>(gPresentParameters.BackBufferWidth) : 1.0f;
}

float Height()
{
    return gPresentParameters.BackBufferHeight ? static_cast<float>(gPresentParameters.BackBufferHeight) : 1.0f;
}

// Near an edge the value grows from 0 to e - 1 over the last ten pixels; positive at the far
// edge.
float EdgeValue(float fAt, float fSize)
{
    if (fAt < 10.0f)
        return -(std::exp((10.0f - fAt) / 10.0f) - 1.0f);
    if (fSize - fAt < 10.0f)
        return std::exp((10.0f - (fSize - fAt)) / 10.0f) - 1.0f;
    return 0.0f;
}

D3DXVECTOR3 Flat(const D3DXVECTOR3& v)
{
    return D3DXVECTOR3(v.x, v.y, 0.0f);
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 vOut;
    D3DXVec3Normalize(&vOut, &v);
    return vOut;
}

float Length3(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The player's form whose centre lies nearest the point, with its distance.
const CForm* NearestForm(const CPlayer& player, const D3DXVECTOR3& vPoint, float& fDistance)
{
    const CForm* pNearest = nullptr;
    float fNearest = 0.0f;
    for (int i = 0; i < player.GetFormCount(); ++i)
    {
        const CForm* pForm = player.GetForm(i);
        if (!pForm)
            continue;
        const VECTOR c = pForm->GetCentre();
        const D3DXVECTOR3 d(c.x - vPoint.x, c.y - vPoint.y, c.z - vPoint.z);
        const float f = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!pNearest || f < fNearest)
        {
            pNearest = pForm;
            fNearest = f;
        }
    }
    fDistance = std::sqrt(fNearest);
    return pNearest;
}
} // namespace

float CCameraMovement::ModeConstant(int nOffset) const
{
    // Indexed by the same offsets as the block of constants, so the table must keep one entry per
    // offset, and nOffset must lie between 0 and 8. Modes other than ranged and follow read the
    // normal block.
    static constexpr float DEFAULTS[] = {30.0f, 0.0f, 25.0f, 15.0f, 10.0f, 0.0f, 0.0f, 0.04f, 0.6f};
    const int nFirst = m_nMode == MODE_RANGED ? CONST_RANGED_FIRST
                       : m_nMode == MODE_FORMFOLLOW ? CONST_FOLLOW_FIRST
                                                    : CONST_NORMAL_FIRST;
    return ConstFloat(nFirst + nOffset, DEFAULTS[nOffset]);
}

void CCameraMovement::SetMode(int nMode)
{
    // The strategic map accepts just MODE_3SCROLL_SM. Any other request is dropped without a log
    // line, and this test comes before the one for invalid numbers.
    if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_STRATEGIC_MAP &&
        nMode != MODE_3SCROLL_SM)
        return;
    if (nMode >= 5)
    {
        nMode = MODE_NORMAL;
        CoreLog(LOG_GRAPHENGINE, 0, "Invalid CameraType");
    }
    m_nMode = nMode;
}

// Removes at most one full turn per call, which is enough while a single frame turns by less than
// that: 6.5 becomes about 0.217.
void CCameraMovement::KeepYawInRange()
{
    if (m_fYaw > TWO_PI)
        m_fYaw -= TWO_PI;
    else if (m_fYaw < -TWO_PI)
        m_fYaw += TWO_PI;
}

void CCameraMovement::Update(float fStep)
{
    // Must be set before anything else here, because the turning, path, pull and blending code
    // reads it instead of the step itself. A step of 16 gives 32.
    m_fFrameFactor = 2.0f * fStep;
    const bool bPaused = gpCoreFrameServices && gpCoreFrameServices->IsPaused();
    // A replay that applied a view takes the whole frame, and the live camera is not updated. If
    // nothing was applied, or the game is paused, the normal update runs.
    if (!m_aReplayItems.empty() && !bPaused && PlayReplay())
        return;
    if (m_nMode == MODE_3SCROLL || m_nMode == MODE_3SCROLL_SM)
    {
        Update3Scroll(fStep);
        return;
    }
    // The followed form is looked up afresh on each pass through here and cleared first, so a
    // pointer from an earlier frame is not used once the form or the battle core is gone.
    m_pFollowedForm = nullptr;
    if (m_nMode == MODE_FORMFOLLOW && gpCoreFrameServices &&
        gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE)
        if (const CBattleCoreBase* pCore = dynamic_cast<const CBattleCoreBase*>(gpRenderCore))
            m_pFollowedForm = pCore->GetFollowedForm();
    UpdateNormal(fStep);
}

// Records the shown view, which is what was on screen, not the wanted one. The item is filled in
// either case; the result tells whether the last ApplyToCamera counted as a change.
bool CCameraMovement::FillReplayItem(CCameraReplayItem& item) const
{
    item.dwTime = static_cast<ULONG>(m_fTime);
    item.flExtra = m_fShownFieldOfView;
    item.avVectors[0] = VECTOR(m_vShownEye.x, m_vShownEye.y, m_vShownEye.z);
    item.avVectors[1] = VECTOR(m_vShownLookAt.x, m_vShownLookAt.y, m_vShownLookAt.z);
    item.avVectors[2] = VECTOR(m_vShownUp.x, m_vShownUp.y, m_vShownUp.z);
    return m_bChanged;
}

bool CCameraMovement::PlayReplay()
{
    const ULONG nTime = static_cast<ULONG>(m_fTime);
    bool bApplied = false;
    auto show = [this](const VECTOR& e, const VECTOR& a, const VECTOR& u, float fFov) {
        m_vShownEye = D3DXVECTOR3(e.x, e.y, e.z);
        m_vShownLookAt = D3DXVECTOR3(a.x, a.y, a.z);
        m_vShownUp = D3DXVECTOR3(u.x, u.y, u.z);
        m_fShownFieldOfView = fFov;
    };
    size_t nDue = 0;
    // Due items are applied in order, so after a long frame the latest one wins. It is copied to
    // m_lastReplayItem because the erase below destroys the originals, and the interpolation needs
    // it as its starting point.
    for (; nDue < m_aReplayItems.size() && m_aReplayItems[nDue].dwTime <= nTime; ++nDue)
    {
        const CCameraReplayItem& item = m_aReplayItems[nDue];
        show(item.avVectors[0], item.avVectors[1], item.avVectors[2], item.flExtra);
        m_lastReplayItem = item;
        bApplied = true;
    }
    m_aReplayItems.erase(m_aReplayItems.begin(), m_aReplayItems.begin() + static_cast<long>(nDue));
    if (!m_aReplayItems.empty())
    {
        const CCameraReplayItem& last = m_lastReplayItem;
        const CCameraReplayItem& next = m_aReplayItems.front();
        // Equal times would make the divisor below zero, so the last view is shown as it stands.
        if (last.dwTime == next.dwTime)
        {
            show(last.avVectors[0], last.avVectors[1], last.avVectors[2], last.flExtra);
            bApplied = true;
        }
        else
        {
            // With items at 100 and 200 and the clock at 150, t is 0.5 and the view is the
            // midpoint of both, field of view included. Beyond 1 nothing is applied here.
            const float t = static_cast<float>(nTime - last.dwTime) / static_cast<float>(next.dwTime - last.dwTime);
            if (t <= 1.0f)
            {
                VECTOR av[3];
                for (int i = 0; i < 3; ++i)
                    av[i] = Lerp(last.avVectors[i], next.avVectors[i], t);
                show(av[0], av[1], av[2], last.flExtra * (1.0f - t) + next.flExtra * t);
                bApplied = true;
            }
        }
    }
    if (bApplied)
        ShowReplayedView();
    return bApplied;
}

// The replayed view goes to the camera as it is, looking with the world's up.
void CCameraMovement::ShowReplayedView()
{
    if (!gpCamera)
        return;
    gpCamera->SetFov(m_fShownFieldOfView);
    gpCamera->SetNearPlane(10.0f);
    gpCamera->SetFarPlane(150000.0f);
    gpCamera->SetViewParams(m_vShownEye.x, m_vShownEye.y, m_vShownEye.z, m_vShownLookAt.x, m_vShownLookAt.y,
                            m_vShownLookAt.z, 0.0f, 0.0f, 1.0f);
    gpCamera->SetEye(m_vShownEye.x, m_vShownEye.y, m_vShownEye.z);
    // The matrices are rebuilt before the terrain works out its visibility, so that it sees this
    // frame's view.
    gpCamera->UpdateMatrices();
    if (gpRenderCore && gpRenderCore->m_pTerrain)
        gpRenderCore->m_pTerrain->UpdateVisibility();
}

// Moves along the flight and writes the look-at point and the arc height. True means that the
// position lies between two waypoints and both values were interpolated; false means the end was
// reached or there are no points. In the false case the outputs are written only if bAtLastPoint
// is set and the last point exists, so fArc must be initialised by the caller.
bool CCameraMovement::AdvancePath(float fJumpSpeed, float& fArc, bool bAtLastPoint)
{
    const int nLast = m_aPathPoints.GetCount() - 1;
    // The position counts waypoints, not units. A jump speed of 15 with a frame factor of 32
    // advances it by 48 waypoints, roughly 240 units.
    m_fPathPosition += fJumpSpeed * m_fFrameFactor * 0.1f;
    if (m_fPathPosition >= static_cast<float>(nLast))
    {
        // Stops exactly on the last index. For an empty path nLast is -1; the position becomes 0,
        // the flight ends and the bounds test below returns.
        m_fPathPosition = static_cast<float>(std::max(nLast, 0));
        m_bPathActive = false;
    }
    // Set on every call, so turning by the player has no lasting effect during a flight.
    m_fYaw = m_fPathYaw;
    const int n = static_cast<int>(m_fPathPosition);
    const float f = m_fPathPosition - static_cast<float>(n);
    if (n < 0 || n >= m_aPathPoints.GetCount() || n >= m_aPathArc.GetCount())
        return false;
    if (n + 1 < m_aPathPoints.GetCount() && n + 1 < m_aPathArc.GetCount())
    {
        m_vLookAt = m_aPathPoints[n] * (1.0f - f) + m_aPathPoints[n + 1] * f;
        fArc = m_aPathArc[n] * (1.0f - f) + m_aPathArc[n + 1] * f;
        return true;
    }
    if (bAtLastPoint)
    {
        m_vLookAt = m_aPathPoints[n];
        fArc = m_aPathArc[n];
    }
    return false;
}

void CCameraMovement::UpdateNormal(float)
{
    C_Mouse* pMouse = gpCamera ? gpCamera->GetMouse() : nullptr;
    const bool bLocked = IsInputLocked();
    const float fEdgeTurn = bLocked || !pMouse ? 0.0f : EdgeValue(pMouse->m_fX, Width());
    const float fEdgeTilt = bLocked || !pMouse ? 0.0f : -EdgeValue(pMouse->m_fY, Height());
    float fWheel = 0.0f;
    if (pMouse)
    {
        fWheel = bLocked ? 0.0f : pMouse->m_fWheel;
        // Cleared even while input is locked, so that scrolling done during the lock does not take
        // effect afterwards.
        pMouse->m_fWheel = 0.0f;
    }
    const float fMinH = ModeConstant(OFFSET_MIN_HEIGHT);
    const float fMaxH = ModeConstant(OFFSET_MAX_HEIGHT);
    const float h0 = m_fHeightLevel;
    // The share of the height range in use, from 0 at the lowest to 1 at the highest level. It
    // blends the view-angle and strafe constants, and is taken from the level before this frame's
    // wheel movement. Equal limits would divide by zero, hence the fallback to 0.
    const float C = fMaxH != fMinH ? (h0 - fMinH) / (fMaxH - fMinH) : 0.0f;
    const float fHeightTerm = fMaxH != 0.0f ? h0 / fMaxH + 0.1f : 0.1f;
    const float s = (1.0f - C) * ModeConstant(OFFSET_VIEWANGLE_MIN) * fHeightTerm +
                    C * ModeConstant(OFFSET_VIEWANGLE_MAX) * fHeightTerm;
    m_fTurnSpeed += fEdgeTurn * m_fFrameFactor * 2.0f;
    m_fForwardSpeed += fEdgeTilt * m_fFrameFactor * 2.4f;
    // Each speed keeps a fraction of its old value per call, so movement fades out over a few
    // frames after the input ends instead of stopping dead.
    m_fTurnSpeed = (m_fTurnInput + m_fTurnSpeed) * 0.3125f;
    m_fForwardSpeed = m_fForwardInput * 0.5f + m_fForwardSpeed * 0.25f;
    m_fHeightVelocity = fWheel * m_fFrameFactor * ConstFloat(CONST_SCROLL_SPEED, 1.0f) * 0.00014285714f +
                        m_fHeightVelocity * 0.71428573f;
    float gEye = GroundOrWater(m_vEye.x, m_vEye.y);
    // The higher the camera, the more the reference height follows the ground under the eye. With
    // a maximum of 30 the eye's share is 1/3 at level 0 and 5/6 at level 30.
    const float u = (m_fHeightLevel + 20.0f) / (fMaxH + 30.0f);
    float gRef = GroundOrWater(m_vLookAt.x, m_vLookAt.y) * (1.0f - u) + gEye * u;
    if (m_bPathActive)
    {
        float fArc = 0.0f;
        AdvancePath(ModeConstant(OFFSET_JUMP_SPEED), fArc, true);
        // The flight alone moves the view: leftover forward speed would push the look-at point off
        // the path, and leftover wheel speed would change the height on the way.
        m_fForwardSpeed = 0.0f;
        m_fHeightVelocity = 0.0f;
        gEye += fArc;
        gRef += fArc * 0.9090909f;
    }
    float& h = m_fHeightLevel;
    // The change grows with the height itself. With a maximum of 30, level 0 moves by 1/31 of the
    // velocity and level 30 by all of it, which gives fine control near the ground.
    h += (h + 1.0f) * m_fHeightVelocity / (fMaxH + 1.0f);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    h = std::clamp(h, fMinH, std::max(fMinH, fMaxH));
    if (m_nMode == MODE_FORMFOLLOW && m_pFollowedForm)
    {
        FollowForm(h, gEye, fEdgeTilt);
        ApplyToCamera();
        return;
    }
    TurnByHeight(h);
    const float fReach = h * 50.0f + 200.0f;
    m_vLookAt.z = (h + 0.1f) * 10.0f + gRef + s;
    m_vEye = D3DXVECTOR3(m_vLookAt.x + fReach * std::cos(m_fYaw), m_vLookAt.y + fReach * std::sin(m_fYaw),
                         (h + 1.0f) * 26.0f + gEye);
    const D3DXVECTOR3 vStep = Normalised(Flat(m_vLookAt - m_vEye)) * ((h + 5.0f) * 0.02f);
    // Runs after the eye has been placed, so a pull on the look-at point reaches the eye when it
    // is rebuilt from that point on the next frame. The forward and strafe moves below shift both
    // by the same amount and keep the view direction.
    PullIntoNet(vStep);
    if (m_nMode == MODE_RANGED)
        PullTowardsForms(vStep);
    m_vEye += vStep * m_fForwardSpeed;
    m_vLookAt += vStep * m_fForwardSpeed;
    if (m_fStrafeInput != 0.0f)
    {
        const D3DXVECTOR3 vSide = Normalised(D3DXVECTOR3(vStep.y, -vStep.x, 0.0f));
        const float fStrafe = ModeConstant(OFFSET_STRAFE_MIN) * (1.0f - C) + ModeConstant(OFFSET_STRAFE_MAX) * C;
        const D3DXVECTOR3 vMove = vSide * (fStrafe * m_fFrameFactor * m_fStrafeInput * -0.02f);
        m_vEye += vMove;
        m_vLookAt += vMove;
    }
    ApplyToCamera();
}

void CCameraMovement::TurnByHeight(float h)
{
    const float fDependence = ModeConstant(OFFSET_ROTATING_DEPENDENCE);
    // Turning is slower close to the ground. With a dependence of 10 and a maximum of 30, level 0
    // turns at 10/40 of the full rate and level 30 at all of it.
    m_fYaw += (fDependence + h) * m_fTurnSpeed * 0.001f / (ModeConstant(OFFSET_MAX_HEIGHT) + fDependence);
    KeepYawInRange();
}

// The look-at point eases towards the form, the eye circles it at the height level's reach and
// climbs with the follow pitch; the forward input moves the eye alone.
void CCameraMovement::FollowForm(float h, float gEye, float fEdgeTilt)
{
    const VECTOR c = m_pFollowedForm->GetCentre();
    // Closes a tenth of the gap per call: from 100 units away it moves 10, then 9, so the view
    // trails a moving form smoothly.
    m_vLookAt = m_vLookAt * 0.9f + D3DXVECTOR3(c.x, c.y, c.z) * 0.1f;
    TurnByHeight(h);
    const float fReach = h * 50.0f + 200.0f;
    // The pitch takes the place of the fixed factor 26 in the normal view. Its lower limit of 0
    // keeps the eye from being placed below the ground height passed in.
    m_fFollowPitch = std::clamp(m_fFollowPitch + fEdgeTilt * m_fFrameFactor * 0.02f, 0.0f, 60.0f);
    m_vEye = D3DXVECTOR3(m_vLookAt.x + fReach * std::cos(m_fYaw), m_vLookAt.y + fReach * std::sin(m_fYaw),
                         (h + 1.0f) * m_fFollowPitch + gEye);
    const D3DXVECTOR3 vStep = Normalised(Flat(m_vLookAt - m_vEye)) * ((h + 20.0f) * 0.0125f);
    m_vEye += vStep * m_fForwardSpeed;
}

void CCameraMovement::PullIntoNet(const D3DXVECTOR3& vStep)
{
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    if (!pNet)
        return;
    // The border test uses the point the coming forward step would reach, while the correction is
    // 15 percent of the current offset from the border. A point 100 units outside is moved back by
    // 15 per call, so the border feels soft.
    const float x = m_vLookAt.x + vStep.x * m_fForwardSpeed;
    const float y = m_vLookAt.y + vStep.y * m_fForwardSpeed;
    if (x < pNet->GetMinX())
        m_vLookAt.x -= (m_vLookAt.x - pNet->GetMinX()) * 0.15f;
    else if (x > pNet->GetMaxX())
        m_vLookAt.x -= (m_vLookAt.x - pNet->GetMaxX()) * 0.15f;
    if (y < pNet->GetMinY())
        m_vLookAt.y -= (m_vLookAt.y - pNet->GetMinY()) * 0.15f;
    else if (y > pNet->GetMaxY())
        m_vLookAt.y -= (m_vLookAt.y - pNet->GetMaxY()) * 0.15f;
}

void CCameraMovement::PullTowardsForms(const D3DXVECTOR3& vStep)
{
    const CPlayer* pPlayer = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    if (!pPlayer)
        return;
    const D3DXVECTOR3 vPoint = m_vLookAt + vStep * m_fForwardSpeed;
    float fDistance = 0.0f;
    const CForm* pNearest = NearestForm(*pPlayer, vPoint, fDistance);
    if (!pNearest || fDistance <= RANGED_PULL_REACH)
        return;
    const VECTOR c = pNearest->GetCentre();
    const D3DXVECTOR3 vToward = Normalised(D3DXVECTOR3(c.x, c.y, c.z) - vPoint);
    // The pull grows with the excess over 2000 units: at 2400 with a frame factor of 32 it is 400
    // * 0.005 * 32 = 64 units. At 2000 or less there is none, so the view can roam freely near the
    // forms.
    m_vLookAt += vToward * ((fDistance - RANGED_PULL_REACH) * 0.005f * m_fFrameFactor);
}

void CCameraMovement::ApplyToCamera(bool bRefresh)
{
    // A frozen view keeps its shown values, the camera and m_bChanged as they were, while the
    // wanted view goes on being updated by the callers.
    if (m_bFrozen)
        return;
    m_bChanged = false;
    // Shares of the gap closed in this frame: a frame factor of 32 gives 0.08 sideways and 0.064
    // for heights, so height changes follow more gently. The cap at 1 prevents a long frame from
    // overshooting, and SetCentre relies on it to snap.
    const float a = std::min(1.0f, m_fFrameFactor * 0.0025f);
    const float b = std::min(1.0f, m_fFrameFactor * 0.002f);
    m_vShownEye.x = m_vShownEye.x * (1.0f - a) + m_vEye.x * a;
    m_vShownEye.y = m_vShownEye.y * (1.0f - a) + m_vEye.y * a;
    m_vShownLookAt.x = m_vShownLookAt.x * (1.0f - a) + m_vLookAt.x * a;
    m_vShownLookAt.y = m_vShownLookAt.y * (1.0f - a) + m_vLookAt.y * a;
    m_vShownUp = m_vShownUp * (1.0f - a) + m_vUp * a;
    m_vShownEye.z = m_vShownEye.z * (1.0f - b) + m_vEye.z * b;
    m_vShownLookAt.z = m_vShownLookAt.z * (1.0f - b) + m_vLookAt.z * b;
    if ((m_nMode == MODE_3SCROLL || m_nMode == MODE_3SCROLL_SM))
    {
        m_fShownFieldOfView = m_fShownFieldOfView * (1.0f - b) + m_fFieldOfView * b;
        if (gpCamera)
            gpCamera->SetFov(m_fShownFieldOfView);
    }
    // Tested after blending, because the eased eye can be above other ground than the wanted eye.
    // It keeps at least 10 units of clearance.
    const float fFloor = GroundOrWater(m_vShownEye.x, m_vShownEye.y) + 10.0f;
    if (m_vShownEye.z < fFloor)
        m_vShownEye.z = fFloor;
    if (gpCamera)
    {
        gpCamera->SetViewParams(m_vShownEye.x, m_vShownEye.y, m_vShownEye.z, m_vShownLookAt.x, m_vShownLookAt.y,
                                m_vShownLookAt.z, m_vShownUp.x, m_vShownUp.y, m_vShownUp.z);
        gpCamera->SetEye(m_vShownEye.x, m_vShownEye.y, m_vShownEye.z);
    }
    const D3DXVECTOR3 dEye = m_vShownEye - m_vLastAppliedEye;
    const D3DXVECTOR3 dAt = m_vShownLookAt - m_vLastAppliedLookAt;
    // The limit is a squared distance, so it means about 0.17 units. The last applied points
    // change only when it is passed, so many tiny moves add up and still trigger an update. The
    // camera has been set above, as the terrain needs the new view.
    if (D3DXVec3Dot(&dEye, &dEye) > 0.03f || D3DXVec3Dot(&dAt, &dAt) > 0.03f || bRefresh)
    {
        m_vLastAppliedEye = m_vShownEye;
        m_vLastAppliedLookAt = m_vShownLookAt;
        if (gpRenderCore && gpRenderCore->m_pTerrain)
            gpRenderCore->m_pTerrain->UpdateVisibility();
        m_bChanged = true;
    }
}

void CCameraMovement::Update3Scroll(float fStep)
{
    C_Mouse* pMouse = gpCamera ? gpCamera->GetMouse() : nullptr;
    const bool bLocked = IsInputLocked();
    const unsigned int nCount = gpConstArray ? gpConstArray->GetUInt(CONST_SCROLL_STEPS_COUNT) : 3u;
    // The constant counts levels, and steps are the gaps between them: three levels give two steps
    // of 0.5 each.
    m_nZoomSteps = nCount > 0 ? nCount - 1 : 0;
    const float S = std::min(fStep, 2000.0f) * 0.03f;
    const float k = std::min(1.0f, ConstFloat(CONST_SCROLL_STEPS_SPEED, 0.1f));
    // The wheel is used up here, or thrown away while input is locked. During an unlocked flight
    // neither branch runs, so the value stays in the mouse object.
    if (pMouse && !bLocked && !m_bPathActive)
    {
        const float w = pMouse->m_fWheel;
        const float fSteps = m_nZoomSteps ? static_cast<float>(m_nZoomSteps) : 1.0f;
        // The cube makes fast scrolling count far more: a wheel value of 120 is one step, 240 is
        // eight and 60 an eighth. The negative branch flips the sign first so that it subtracts a
        // positive amount.
        if (w > 0.0f)
            m_fZoomTarget = std::min(1.0f, m_fZoomTarget + std::pow(w / 120.0f, 3.0f) / fSteps);
        else if (w < 0.0f)
            m_fZoomTarget = std::max(0.0f, m_fZoomTarget - std::pow(-w / 120.0f, 3.0f) / fSteps);
        pMouse->m_fWheel = 0.0f;
    }
    else if (pMouse && bLocked)
        pMouse->m_fWheel = 0.0f;
    // k is the share of the old zoom that remains; at 0.1 a call covers 90 percent of the gap.
    // This must come before the GetLevelValue calls, which all read m_fZoom.
    m_fZoom = (1.0f - k) * m_fZoomTarget + k * m_fZoom;
    const float fRotating = GetLevelValue(LEVEL_ROTATING_SPEED);
    const float fMoving = GetLevelValue(LEVEL_MOVING_SPEED);
    const float fDistance = GetLevelValue(LEVEL_DIST_FROM_ROTCENTER);
    const float fHeight = GetLevelValue(LEVEL_HEIGHT);
    const float fUpDown = GetLevelValue(LEVEL_UPDOWN_ANGLE) * DEGREES;
    m_fFieldOfView = GetLevelValue(LEVEL_VIEW_ANGLE) * DEGREES;
    const float fFollow = GetLevelValue(LEVEL_FOLLOWTERRAIN_RATIO);
    const float fEdgeTurn = bLocked || !pMouse ? 0.0f : EdgeValue(pMouse->m_fX, Width());
    const float fEdgeTilt = bLocked || !pMouse ? 0.0f : -EdgeValue(pMouse->m_fY, Height());
    if (!m_bPathActive)
    {
        const float f = m_fForwardInput * 0.043f;
        const float fAhead = (fEdgeTilt * 5.0f + f) * fMoving * S;
        const float fSide = m_fStrafeInput * 0.085f * fMoving * S;
        m_vLookAt.x -= std::cos(m_fYaw) * fAhead + std::cos(m_fYaw + PI / 2) * fSide;
        m_vLookAt.y -= std::sin(m_fYaw) * fAhead + std::sin(m_fYaw + PI / 2) * fSide;
    }
    SoftBorder(S);
    PullOnLeash();
    m_fYaw += (fEdgeTurn * 0.05f - m_fTurnInput * 0.0005f) * fRotating * S;
    m_fYaw = std::clamp(m_fYaw, -TWO_PI, TWO_PI);
    m_vEye.x = m_vLookAt.x + fDistance * std::cos(m_fYaw);
    m_vEye.y = m_vLookAt.y + fDistance * std::sin(m_fYaw);
    const float gEye = GroundOrWater(m_vEye.x, m_vEye.y);
    m_vEye.z = gEye + fHeight;
    const float gAt = GroundOrWater(m_vLookAt.x, m_vLookAt.y);
    // Uses the finished eye position, so it has to follow the eye's placement. An angle of -45
    // degrees at 100 units of horizontal distance puts the point 100 below the eye; the follow
    // ratio then adds that share of the ground difference between the two.
    m_vLookAt.z = std::tan(fUpDown) * Length3(Flat(m_vEye - m_vLookAt)) + (gAt - gEye) * fFollow + m_vEye.z;
    if (m_bPathActive)
    {
        // The eye was placed with this frame's yaw already; at the last waypoint the heights
        // above stay.
        float fArc = 0.0f;
        if (AdvancePath(GetLevelValue(LEVEL_JUMP_SPEED), fArc, false))
        {
            m_vEye.z = fHeight + fArc;
            m_vLookAt.z = fArc * 0.9090909f;
        }
    }
    ApplyToCamera();
}

void CCameraMovement::SoftBorder(float S)
{
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    if (!pNet)
        return;
    // Each axis is moved back by 20 percent of its overshoot times S, and by no more than 700
    // units per call. With S at 0.48, 100 units outside gives 9.6. Inside the limits the value is
    // unchanged.
    auto pull = [S](float& v, float fMin, float fMax) {
        if (v < fMin)
            v -= std::max(-700.0f, (v - fMin) * S * 0.2f);
        else if (v > fMax)
            v -= std::min(700.0f, (v - fMax) * S * 0.2f);
    };
    pull(m_vLookAt.x, pNet->GetMinX(), pNet->GetMaxX());
    pull(m_vLookAt.y, pNet->GetMinY(), pNet->GetMaxY());
}

void CCameraMovement::PullOnLeash()
{
    const bool bBattleRuns = gpCoreFrameServices &&
                             gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE && gpCore &&
                             gpCore->GetGameState() == CCore::GS_RUNNING;
    // The leash works only in a running battle with a local player. The test on bBattleRuns comes
    // before gpCore is used, since it includes the null check.
    if (m_fFormLeash <= 0.0f || !bBattleRuns || gpCore->GetLocalPlayerIndex() == -1)
        return;
    const CPlayer* pPlayer = gpCore->GetLocalPlayer();
    if (!pPlayer)
        return;
    float L = 0.0f;
    const CForm* pNearest = NearestForm(*pPlayer, m_vShownLookAt, L);
    if (!pNearest || L <= m_fFormLeash)
        return;
    const VECTOR c = pNearest->GetCentre();
    const D3DXVECTOR3 d = D3DXVECTOR3(c.x, c.y, c.z) - m_vShownLookAt;
    // The distance is measured from the shown point, but the wanted point is moved, so the
    // correction is eased in as well. With a leash of 1000, a distance of 1500 and a frame factor
    // of 32 the pull is 80 units. Its height part is lost, as Update3Scroll sets the look-at
    // height afterwards.
    m_vLookAt += Normalised(d) * ((L - m_fFormLeash) * 0.005f * m_fFrameFactor);
}

// Stores the same fields as SerializeArchive, but through typed calls on the buffer instead of one
// raw block. The waypoints are not part of it, so a loaded path flag works with the points this
// object already has.
bool CCameraMovement::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        bool bOk = true;
        ForEachField(*this, [&](void* p, size_t n) {
            // The call stands to the left of bOk so that it runs even after an earlier failure;
            // swapping the operands would skip the remaining fields.
            if (!p)
                bOk = buffer.PutBool(m_bPathActive) && bOk;
            else if (n == sizeof(D3DXVECTOR3))
            {
                const D3DXVECTOR3& v = *static_cast<D3DXVECTOR3*>(p);
                bOk = buffer.PutVector(VECTOR(v.x, v.y, v.z)) && bOk;
            }
            else if (p == &m_nMode || p == &m_nZoomSteps)
                bOk = buffer.PutUInt(*static_cast<UINT*>(p)) && bOk;
            else
                bOk = buffer.PutFloat(*static_cast<float*>(p)) && bOk;
        });
        return bOk;
    }
    // As in the archive version, a failed load must not leave a half-changed camera, so the copy
    // is assigned only after every field was read. Here reading stops at the first failure.
    CCameraMovement loaded = *this;
    bool bOk = true;
    ForEachField(loaded, [&](void* p, size_t n) {
        if (!bOk)
            return;
        if (!p)
            bOk = buffer.GetBool(loaded.m_bPathActive);
        else if (n == sizeof(D3DXVECTOR3))
        {
            VECTOR v;
            bOk = buffer.GetVector(v);
            *static_cast<D3DXVECTOR3*>(p) = D3DXVECTOR3(v.x, v.y, v.z);
        }
        else if (p == &loaded.m_nMode || p == &loaded.m_nZoomSteps)
            bOk = buffer.GetUInt(*static_cast<UINT*>(p));
        else
            bOk = buffer.GetFloat(*static_cast<float*>(p));
    });
    if (!bOk)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CCameraMovement: the camera state in the stream is cut short or damaged");
        return false;
    }
    loaded.m_nMode = std::clamp(loaded.m_nMode, 0, MODE_FORMFOLLOW);
    *this = loaded;
    return true;
}

// Writes a default-constructed camera to memory and loads it back through Serialize. This resets
// exactly the stored fields, and leaves others, such as the replay items, the leash and the
// waypoints, as they are. A new entry in ForEachField is covered without a change here.
void CCameraMovement::ResetStoredState()
{
    CSLMemBuffer out(true, false);
    CCameraMovement().Serialize(out);
    out.Flush();
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    Serialize(in);
}
