// The camera from frame to frame: the movement type, the frame step, the orbit camera's mouse
// and key control in the battle scene and in the menu scenes, the centre kept on the net, and
// the key operations that switch the movement type.

#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/Terrain.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int CONST_TURN_FACTOR = 471;        // CAMERA_FORGASISEBESSEG_SZORZO
constexpr int CONST_VIEWHEIGHT_OVERRIDE = 496; // CAMERA_VIEWHEIGHT_OVERRIDE
constexpr int CONST_ADVENTURE_VIEWHEIGHT_MIN = 620;
constexpr int CONST_ADVENTURE_VIEWHEIGHT_MAX = 621;
constexpr int CONST_ADVENTURE_RADIUS_MIN = 622;
constexpr int CONST_ADVENTURE_RADIUS_MAX = 623;
constexpr int CONST_STEP_FACTOR = 1399;        // CAMERA_SEBESSEG_SZORZO
constexpr int CONST_MOVEMENT_TYPE = 1605;      // CM_STARTTYPEINDEX
constexpr int CONST_MOUSE_RATIO = 2150;        // CAMERA_MOUSE_SENSITIVITY_RATIO
constexpr int CONST_KEYBOARD_RATIO = 2151;     // CAMERA_KEYBOARD_SENSITIVITY_RATIO
// Types 0 to 4 are the movement object's own modes; 5 stands for the orbit control in
// UpdateOrbitInput.
constexpr int TYPE_ORBIT = 5;
constexpr float PI = 3.1415927f;
constexpr float DEGREE = 0.017453292f;

float Constant(int nIndex, float fDefault)
{
    return gpConstArray ? gpConstArray->GetFloat(nIndex) : fDefault;
}

// Never 0, because the menu's edge strips divide by it.
float Width()
{
    return gPresentParameters.BackBufferWidth ? static_cast<float>(gPresentParameters.BackBufferWidth) : 1.0f;
}

float Height()
{
    return gPresentParameters.BackBufferHeight ? static_cast<float>(gPresentParameters.BackBufferHeight) : 1.0f;
}

bool IsZero(const D3DXVECTOR3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Turns about the z axis and keeps z: (1, 0) turned by 90 degrees becomes (0, 1).
D3DXVECTOR3 Turned(const D3DXVECTOR3& v, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    return D3DXVECTOR3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

// Writes the movement type unless its slot is locked.
void StoreMovementType(int nType)
{
    if (gpConstArray)
        gpConstArray->SetIntByIndex(CONST_MOVEMENT_TYPE, nType);
}

// Sensitivity relative to the ratio constant: 66 against 33 gives 2. A ratio of 0 gives 1 instead
// of a division by zero.
float UserFactor(bool bMouse)
{
    const CUserOptions* pOptions = CUserOptions::GetInstance();
    const float fSensitivity =
        static_cast<float>(bMouse ? pOptions->GetMouseSensitivity() : pOptions->GetKeyboardSensitivity());
    const float fRatio = Constant(bMouse ? CONST_MOUSE_RATIO : CONST_KEYBOARD_RATIO, 33.0f);
    return fRatio != 0.0f ? fSensitivity / fRatio : 1.0f;
}
} // namespace

// Polls the constant each frame but acts only when it differs from the last value seen, so a mode
// is not set again every frame. A type above 5 is remembered and otherwise changes nothing.
void C_Camera::ApplyMovementType()
{
    const unsigned int nType = gpConstArray ? gpConstArray->GetUInt(CONST_MOVEMENT_TYPE) : 0u;
    if (nType == m_nLastMovementType)
        return;
    m_nLastMovementType = nType;
    if (nType < TYPE_ORBIT)
    {
        m_bMovementDrives = true;
        m_pMovement->SetMode(static_cast<int>(nType));
    }
    else if (nType == TYPE_ORBIT)
    {
        m_bMovementDrives = false;
        m_pMovement->SetMode(0);
    }
}

void C_Camera::Update(float fFrameMs)
{
    ApplyMovementType();
    // Without a game clock the time stays where it was.
    if (const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr)
        m_motion.fTime = static_cast<float>(pClock->GetGameTime());
    m_pMovement->SetTime(m_motion.fTime);
    // With a factor of 1, a 16 ms frame gives a step of 10. The mean over the ring evens out
    // single long or short frames, and the speeds below scale with it.
    m_stepRing.Push(Constant(CONST_STEP_FACTOR, 1.0f) * fFrameMs * 0.625f);
    float fSum = 0.0f;
    for (int i = 0; i < m_stepRing.GetCount(); ++i)
        fSum += m_stepRing.GetAt(i);
    m_fFrameStep = m_stepRing.GetCount() ? fSum / static_cast<float>(m_stepRing.GetCount()) : 0.0f;
    m_fTurnFactor = Constant(CONST_TURN_FACTOR, 1.0f);
    if (m_bEditorView)
    {
        UpdateEditorView(m_fFrameStep);
        return;
    }
    if (!gpRenderCore || !gpRenderCore->m_pTerrain || !FlightNet())
        return;
    if (m_motion.bMovieMode && UpdateMovie())
        return;
    // Cleared before input is read; the input methods and MoveCentre set it again, and only then
    // is the orbit placed anew.
    m_motion.bChanged = false;
    m_fSpeedFactor = 1.0f;
    m_fMouseFactor = UserFactor(true);
    m_fKeyboardFactor = UserFactor(false);
    if (m_nSceneKind == SCENE_KIND_MENU)
        UpdateMenuInput();
    else if (m_nSceneKind == SCENE_KIND_BATTLE && m_bMovementDrives)
    {
        m_pMovement->Update(m_fFrameStep);
        // The camera's own distance follows the movement object's, so the orbit zoom starts from
        // the distance last in use when control passes to it.
        m_fDistance = m_pMovement->GetViewDistance();
        m_fHeight = m_pMovement->GetEyeHeight();
    }
    else if (m_nSceneKind == SCENE_KIND_BATTLE)
        UpdateOrbitInput();
    // Must follow the input methods, which fill the frame move it reads.
    MoveCentre();
    UpdateReplay();
    if (m_motion.bChanged)
        ApplyOrbit();
    else if (m_motion.bContinuousCropping)
        RefreshTerrainVisibility();
    // UpdateOrbitInput writes the frame move only while there is speed left; without this reset
    // the centre would drift on after the motion had died out.
    m_motion.vFrameMove = D3DXVECTOR3(0, 0, 0);
}

void C_Camera::UpdateMenuInput()
{
    SMotionState& m = m_motion;
    m.vFrameMove = m.vRequestedMove;
    m_fDistance = 1.0f;
    if (!m_pMouse)
        return;
    C_Mouse& mouse = *m_pMouse;
    const float S = m_fFrameStep;
    if (!mouse.m_bLeftButtonDown && !mouse.m_bRightButtonDown && !mouse.m_bMiddleButtonDown)
    {
        // Counts whole steps while no button is held. Up to 800 it ramps the turning speed, so 400
        // gives half the keyboard factor. The fallback to 801 keeps the counter bounded without
        // replaying the ramp.
        m.dwEdgeScrollTime += static_cast<DWORD>(S);
        if (m.dwEdgeScrollTime > 1000000)
            m.dwEdgeScrollTime = 801;
        if (m.dwEdgeScrollTime < 800)
            m_fSpeedFactor = static_cast<float>(m.dwEdgeScrollTime) * m_fKeyboardFactor * 0.00125f;
        const float W = Width();
        float v = 0.0f;
        bool bEdge = false;
        // The strip is 2 percent of the width, and the turn grows towards the rim. At a width of
        // 1000 it is 20 wide: x = 5 gives 0.75 * -0.16 * S, and x = 995 the same with the opposite
        // sign.
        if (mouse.m_fX < 0.02f * W)
        {
            v = (1.0f - mouse.m_fX / (0.02f * W)) * S * -0.16f;
            bEdge = true;
        }
        else if (mouse.m_fX > 0.98f * W)
        {
            v = (1.0f - (W - mouse.m_fX) / (0.02f * W)) * S * 0.16f;
            bEdge = true;
        }
        // Dividing by the keyboard factor cancels the one contained in the ramped speed factor. At
        // 0 there is no turn, which also avoids the division by zero.
        if (bEdge && m_fKeyboardFactor != 0.0f)
        {
            m_fYaw -= (v / m_fKeyboardFactor) * m_fMouseFactor * m_fSpeedFactor * 0.014285714f;
            m.bChanged = true;
        }
        const float w = m_fMouseFactor * mouse.m_fWheel * 3.3333333e-05f;
        if (w != 0.0f)
        {
            m_fPitch = std::clamp(m_fPitch + w, m_fPitchMin, m_fPitchMax);
            // The wheel travel is used up here; left in place it would tilt the view again next
            // frame.
            mouse.m_fWheel = 0.0f;
            m.bChanged = true;
        }
    }
    if (mouse.m_bMiddleButtonDown && (mouse.m_fX != mouse.m_fPrevX || mouse.m_fY != mouse.m_fPrevY))
    {
        m_fHeight = std::clamp(m_fHeight + (mouse.m_fY - mouse.m_fPrevY) * m_fMouseFactor, m_fHeightMin, m_fHeightMax);
        // Moving the previous position up makes the next frame measure only new travel. Sideways
        // movement is consumed too, though it does not alter the height.
        mouse.m_fPrevX = mouse.m_fX;
        mouse.m_fPrevY = mouse.m_fY;
        m.bChanged = true;
    }
}

void C_Camera::UpdateOrbitZoom()
{
    SMotionState& m = m_motion;
    const float fWheel = m_pMouse ? m_pMouse->m_fWheel : 0.0f;
    if (fWheel == 0.0f && m.fZoomRequest == 0.0f)
        return;
    // Wheel travel counts as it is, while a key request scales with the frame step. Negative
    // amounts bring the camera closer.
    m_fDistance += m_fMouseFactor * fWheel + 2.0f * (m_fKeyboardFactor * m.fZoomRequest * m_fFrameStep);
    if (m_pMouse)
        m_pMouse->m_fWheel = 0.0f;
    // The zoom keys have no release: one press is one step.
    m.fZoomRequest = 0.0f;
    if (!m_bAdventureMode)
    {
        m_fDistance = std::clamp(m_fDistance, 100.0f, 1200.0f);
        // The pitch follows the distance: 100 gives 0.55 and 1200 gives about 0.65.
        m_fPitch = (m_fDistance - 100.0f) * 9.090906e-05f + 0.55f;
    }
    else
    {
        const float fMin = Constant(CONST_ADVENTURE_RADIUS_MIN, 50.0f);
        const float fMax = Constant(CONST_ADVENTURE_RADIUS_MAX, 200.0f);
        const float fLow = Constant(CONST_ADVENTURE_VIEWHEIGHT_MIN, 0.65f);
        const float fHigh = Constant(CONST_ADVENTURE_VIEWHEIGHT_MAX, 0.8f);
        // The inner max keeps the clamp's bounds in order if the constants are reversed, which
        // pins the distance to fMin. With the defaults, a distance of 125 lies halfway and gives a
        // pitch of 0.725; equal bounds give fLow without dividing by zero.
        m_fDistance = std::clamp(m_fDistance, fMin, std::max(fMin, fMax));
        m_fPitch = fMax != fMin ? fLow + (m_fDistance - fMin) / (fMax - fMin) * (fHigh - fLow) : fLow;
    }
    const float fOverride = Constant(CONST_VIEWHEIGHT_OVERRIDE, -1.0f);
    // A negative constant means no override; 0 already counts as one and replaces the pitch in
    // both modes.
    if (fOverride >= 0.0f)
        m_fPitch = fOverride;
    SetNearPlane(m_fDistance * 0.5f);
    m.bChanged = true;
}

void C_Camera::UpdateOrbitInput()
{
    SMotionState& m = m_motion;
    const float S = m_fFrameStep;
    m_fHeight = 0.0f;
    UpdateOrbitZoom();
    // Without a mouse the cursor counts as centred, so that no screen edge scrolls.
    const float x = m_pMouse ? m_pMouse->m_fX : Width() / 2;
    const float y = m_pMouse ? m_pMouse->m_fY : Height() / 2;
    const bool bLeftUp = !m_pMouse || !m_pMouse->m_bLeftButtonDown;
    // The edges win over a turn request and are ignored while the left button is held. The speed
    // is set, not added to; when no case applies, the old speed remains and runs down below.
    if (x <= 5.0f && bLeftUp)
        m.fYawVelocity = m_fMouseFactor * m_fTurnFactor * S * 0.002f;
    else if (x >= Width() - 5.0f && bLeftUp)
        m.fYawVelocity = m_fMouseFactor * m_fTurnFactor * S * -0.002f;
    else if (m.fTurnRequest != 0.0f)
        m.fYawVelocity = m_fKeyboardFactor * m.fTurnRequest * m_fTurnFactor * S * 0.002f;
    // A requested move wins over the top and bottom edges.
    if (!IsZero(m.vRequestedMove))
        m.vVelocity = m.vRequestedMove * m_fKeyboardFactor;
    else if (y <= 5.0f && bLeftUp)
        m.vVelocity = D3DXVECTOR3(0, -15.0f * m_fMouseFactor, 0);
    else if (y >= Height() - 5.0f && bLeftUp)
        m.vVelocity = D3DXVECTOR3(0, 15.0f * m_fMouseFactor, 0);
    // Below a quarter of a degree per frame the view no longer turns, which ends the slow tail of
    // the decay. At S = 10 each frame divides the speed by 1.075.
    if (std::fabs(m.fYawVelocity) > 0.004363323f)
    {
        m_fYaw += m.fYawVelocity;
        m.fYawVelocity /= S * 0.0075f + 1.0f;
        m.bChanged = true;
    }
    if (Length(m.vVelocity) >= 0.1f)
    {
        // The frame uses the speed before its decay. A rest of 0.1 or less is set to zero, so the
        // motion comes to a full stop.
        m.vFrameMove = m.vVelocity;
        m.vVelocity *= 1.0f / (S * 0.006f + 1.0f);
        if (Length(m.vVelocity) <= 0.1f)
            m.vVelocity = D3DXVECTOR3(0, 0, 0);
    }
    // The adventure mode scales by the view-height constant, not the radius, as it always has.
    const float fBase = m_bAdventureMode ? Constant(CONST_ADVENTURE_VIEWHEIGHT_MIN, 0.65f) : 100.0f;
    // Movement is faster from further away: outside adventure mode a distance of 380 gives a
    // factor of 1, and 100 about 0.07. The added 20 keeps the centre movable at the closest zoom.
    m.vFrameMove *= ((m_fDistance - fBase) + 20.0f) * 0.0033333334f;
}

// True when the way from a to b leaves the net. It samples 99 points from 1 to 99 percent, so b
// itself is not tested. vLastInside keeps the caller's value if the very first sample is outside,
// and MoveCentre relies on that. Without a net it answers false.
bool C_Camera::TestNetPath(const D3DXVECTOR3& a, const D3DXVECTOR3& b, D3DXVECTOR3* pFirstOutside,
                           D3DXVECTOR3& vLastInside) const
{
    C_Halo* pNet = FlightNet();
    if (!pNet)
        return false;
    for (int i = 1; i <= 99; ++i)
    {
        const D3DXVECTOR3 p = a + (b - a) * (static_cast<float>(i) * 0.01f);
        MovementVertex* pCell = nullptr;
        pNet->GetCellRef(pCell, p.x, p.y);
        if (!pCell)
        {
            if (pFirstOutside)
                *pFirstOutside = D3DXVECTOR3(p.x, p.y, 0.0f);
            return true;
        }
        vLastInside = D3DXVECTOR3(p.x, p.y, 0.0f);
    }
    return false;
}

// Where the centre would go; nothing is changed. The y part of the move runs along the yaw and the
// x part at right angles to it, so at yaw 0 they map straight to world y and x. The start is the
// member m_vCentre.
D3DXVECTOR3 C_Camera::CandidateCentre(const D3DXVECTOR3& vMove, float k) const
{
    const float f = m_fSpeedFactor * k * m_fFrameStep * 0.04f;
    const float fSideYaw = m_fYaw - PI / 2;
    return D3DXVECTOR3(m_vCentre.x + (std::sin(m_fYaw) * vMove.y - std::sin(fSideYaw) * vMove.x) * f,
                       m_vCentre.y + (std::cos(m_fYaw) * vMove.y - std::cos(fSideYaw) * vMove.x) * f, m_vCentre.z);
}

void C_Camera::MoveCentre()
{
    const D3DXVECTOR3 vMove = m_motion.vFrameMove;
    if (!IsZero(vMove))
        m_motion.bChanged = true;
    const float k = m_nSceneKind == SCENE_KIND_BATTLE ? 1.0f : 3.0f;
    const D3DXVECTOR3 vCandidate = CandidateCentre(vMove, k);
    // A marker for "no sample inside": TestNetPath overwrites it as soon as one point lies on the
    // net.
    const D3DXVECTOR3 vUnset(1e6f, 0.0f, 0.0f);
    D3DXVECTOR3 vLastInside = vUnset;
    D3DXVECTOR3 vResult = vCandidate;
    if (TestNetPath(m_vCentre, vCandidate, nullptr, vLastInside))
    {
        // The way starts on the net and then leaves it, so the centre stops at the last sample
        // inside.
        if (vLastInside != vUnset)
            vResult = vLastInside;
        else
        {
            // Straight into the border: the move turned by up to 89 degrees either way slides
            // along it; when none fits the centre stays.
            vResult = m_vCentre;
            bool bFound = false;
            for (int nSign : {1, -1})
            {
                // Small angles come first, so the slide stays close to the wanted direction.
                // Negative angles are tried only when no positive one fits. The turned moves use a
                // factor of 1, a third of the normal step outside battle.
                for (int nDegree = 0; nDegree < 90 && !bFound; ++nDegree)
                {
                    const D3DXVECTOR3 vTurned =
                        CandidateCentre(Turned(vMove, static_cast<float>(nSign * nDegree) * DEGREE), 1.0f);
                    D3DXVECTOR3 vInside = vUnset;
                    if (!TestNetPath(m_vCentre, vTurned, nullptr, vInside))
                    {
                        vResult = vTurned;
                        bFound = true;
                    }
                }
            }
            if (bFound && !IsZero(vMove))
            {
                const D3DXVECTOR3 vSlid = vResult;
                const D3DXVECTOR3 vSaved = m_vCentre;
                // CandidateCentre starts from m_vCentre, so the slid position is swapped in for
                // the call and the old one put back. If the original move leads out of the net
                // from there, the centre goes on to the last point inside and so keeps close to
                // the border.
                m_vCentre = vSlid;
                const D3DXVECTOR3 vFurther = CandidateCentre(vMove, 1.0f);
                m_vCentre = vSaved;
                D3DXVECTOR3 vInside = vUnset;
                if (TestNetPath(vSlid, vFurther, nullptr, vInside) && vInside != vUnset)
                    vResult = vInside;
            }
        }
    }
    // Only x and y are taken; ApplyOrbit works out the height.
    m_vCentre.x = vResult.x;
    m_vCentre.y = vResult.y;
}

void C_Camera::ApplyOrbit()
{
    C_Halo* pNet = FlightNet();
    if (!pNet)
        return;
    float fDistance = m_fDistance;
    float fPitch = m_fPitch;
    if (m_nSceneKind == SCENE_KIND_MENU)
        m_vCentre.z = pNet->GetHeightClamped(m_vCentre.x, m_vCentre.y) + m_fHeight;
    else if (m_nSceneKind == SCENE_KIND_BATTLE)
    {
        m_vCentre.z = m_fHeight;
        // A trial placement that finds where the eye will stand, because the height comes from the
        // ground under the eye, not under the centre. With a height of 0, a trial eye at 300 and
        // ground at 50, the centre goes to 350.
        PlaceAroundCentre(m_vCentre, fDistance, m_fYaw, fPitch);
        m_vCentre.z = pNet->GetHeightClamped(m_vEye.x, m_vEye.y) + (m_vEye.z - m_vCentre.z) + m_vCentre.z;
    }
    fPitch = m_fPitch;
    PlaceAroundCentre(m_vCentre, m_fDistance, m_fYaw, fPitch);
    const float fFloor = pNet->GetHeightClamped(m_vEye.x, m_vEye.y) + 20.0f;
    if (m_vEye.z < fFloor)
    {
        // The centre rises by what the eye lacks and the view is placed again, so the eye is
        // lifted without tilting the view. With a floor of 120 and the eye at 105, both go up by
        // 15.
        m_vCentre.z += fFloor - m_vEye.z;
        fPitch = m_fPitch;
        PlaceAroundCentre(m_vCentre, m_fDistance, m_fYaw, fPitch);
    }
    m_vLastCentre = m_vCentre;
    m_fLastDistance = m_fDistance;
    m_fLastYaw = m_fYaw;
    m_fLastPitch = m_fPitch;
    m_fLastHeight = m_fHeight;
    UpdateMatrices();
    RefreshTerrainVisibility();
}

// Serves both controls: the orbit keeps the amount until its next UpdateOrbitZoom, while the
// movement object gets only the direction, in when v is below 0.
void C_Camera::Zoom(float v)
{
    m_motion.fZoomRequest = v;
    m_pMovement->Zoom(v < 0.0f);
}

// Steps through 0, 1, 2, 3, 4, orbit and back to 0. Mode 0 alone does not tell normal from orbit,
// since the orbit also leaves the movement object in mode 0; m_bMovementDrives does. The type is
// stored as well because ApplyMovementType reads it on the next frame.
void C_Camera::ChangeMovementType()
{
    const int m = m_pMovement->GetMode();
    if (m == CCameraMovement::MODE_FORMFOLLOW)
    {
        m_pMovement->SetMode(0);
        m_bMovementDrives = false;
        StoreMovementType(TYPE_ORBIT);
    }
    else if (m != 0 || m_bMovementDrives)
    {
        m_pMovement->SetMode(m + 1);
        StoreMovementType(m + 1);
    }
    else
    {
        m_bMovementDrives = true;
        // Without snap only the goal view is set, so the shown view is not moved there at once.
        m_pMovement->SetView(m_vCentre, m_vLookAt, m_vCameraUp, nullptr, false);
        StoreMovementType(0);
    }
}

void C_Camera::SetMovementType(int nType)
{
    // Other values, the orbit's 5 included, are ignored and change nothing.
    if (nType < 0 || nType > 4)
        return;
    m_bMovementDrives = nType != 0;
    m_pMovement->SetMode(nType);
    StoreMovementType(nType);
}
