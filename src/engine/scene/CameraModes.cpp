// The camera's special ways of moving: movie mode's slow orbit about the followed point, the
// editor's free view under the mouse and the modifier keys, and the recording and playback of
// the camera's replay items by the game's time.

#include "engine/render/BattleCoreBase.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mouse.h"
#include "platform/win32/KeyState.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/commands/CameraReplayItem.h"
#include "system/forces/forms/Form.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int CONST_ADVENTURE_VIEWHEIGHT_MIN = 620;
constexpr int CONST_ADVENTURE_VIEWHEIGHT_MAX = 621;
constexpr int KEY_LEFT_SHIFT = 0xA0;
constexpr int KEY_RIGHT_SHIFT = 0xA1;
constexpr int KEY_LEFT_CONTROL = 0xA2;
constexpr int KEY_RIGHT_CONTROL = 0xA3;
constexpr float MOVIE_TARGET_LIFT = 20.0f;
constexpr float LEAVING_MOVIE_FRAME_MS = 25.0f;
constexpr int EDITOR_SLOT = 6;

// Positions in an item's aflValues for orbit items. Recording and playback share them, so a new
// order would make items recorded earlier play back wrongly.
enum EReplayValue
{
    VALUE_DISTANCE,
    VALUE_YAW,
    VALUE_PITCH,
    VALUE_CENTRE_X,
    VALUE_CENTRE_Y
};

float Constant(int nIndex, float fDefault)
{
    return gpConstArray ? gpConstArray->GetFloat(nIndex) : fDefault;
}

bool IsKeyDown(int nKey)
{
    return (GetKeyState(nKey) & 0x8000) != 0;
}

// Without frame services the core counts as running, so recording and playback are not held up.
bool IsCorePaused()
{
    return gpCoreFrameServices && gpCoreFrameServices->IsPaused();
}

// The battle core of the current scene, null under any other core.
CBattleCoreBase* BattleCore()
{
    if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() != ICoreFrameServices::CORE_TYPE_BATTLE)
        return nullptr;
    return dynamic_cast<CBattleCoreBase*>(gpRenderCore);
}

float Lerp(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

bool IsFiniteReplayItem(const CCameraReplayItem& item)
{
    bool bFinite = std::isfinite(item.flExtra);
    for (float f : item.aflValues)
        bFinite = bFinite && std::isfinite(f);
    for (const VECTOR& v : item.avVectors)
        bFinite = bFinite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    return bFinite;
}
} // namespace

// The item is copied. The orbit queue owns its copies and PlayOrbitReplay deletes them as they are
// played. New items go to the end without sorting, and playback looks only at the front, so they
// must arrive in time order.
void C_Camera::AddReplayItem(const CCameraReplayItem& item)
{
    // The items come from replay files: a value that is not finite would carry the camera off.
    if (!IsFiniteReplayItem(item))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "C_Camera: a camera replay item at %lu ms holds a value that is not finite",
                static_cast<unsigned long>(item.dwTime));
        return;
    }
    if (m_bMovementDrives)
        m_pMovement->AddReplayItem(item);
    else
        m_aReplayItems.Add(new CCameraReplayItem(item));
}

bool C_Camera::IsRecording() const
{
    return (gReplayFlags & REPLAY_RECORD_CAMERA) && m_motion.bReplayEnabled && !IsCorePaused();
}

bool C_Camera::IsPlayingBack() const
{
    return (gReplayFlags & REPLAY_PLAY_CAMERA) && m_motion.bReplayEnabled && m_aReplayItems.GetCount() > 0 &&
           !IsCorePaused();
}

// Takes at most one due item per call, then blends from the last item taken towards the next one
// by the camera's time. With items at 1000 and 1200 ms and the time at 1050, t is 0.25, so
// distances 200 and 400 give 250. The references are written only when it returns true.
bool C_Camera::PlayOrbitReplay(float& fDistance, float& fYaw, float& fPitch, float& fCentreX, float& fCentreY)
{
    if (!IsPlayingBack())
        return false;
    const ULONG nTime = static_cast<ULONG>(m_motion.fTime);
    bool bChanged = false;
    auto take = [&](const CCameraReplayItem& item) {
        fDistance = item.aflValues[VALUE_DISTANCE];
        fYaw = item.aflValues[VALUE_YAW];
        fPitch = item.aflValues[VALUE_PITCH];
        fCentreX = item.aflValues[VALUE_CENTRE_X];
        fCentreY = item.aflValues[VALUE_CENTRE_Y];
    };
    if (m_aReplayItems[0]->dwTime <= nTime)
    {
        CCameraReplayItem* pItem = m_aReplayItems[0];
        m_aReplayItems.RemoveAt(0);
        take(*pItem);
        *m_pLastReplayItem = *pItem;
        delete pItem;
        bChanged = true;
    }
    // With no next item the values stay at the one just taken. Equal times would make the divisor
    // below zero.
    if (m_aReplayItems.GetCount() == 0 || m_pLastReplayItem->dwTime == m_aReplayItems[0]->dwTime)
        return bChanged;
    const CCameraReplayItem& last = *m_pLastReplayItem;
    const CCameraReplayItem& next = *m_aReplayItems[0];
    const float t = static_cast<float>(nTime - last.dwTime) / static_cast<float>(next.dwTime - last.dwTime);
    // The next item is overdue as well: the values just taken stand, and the next call takes that
    // item.
    if (t > 1.0f)
        return bChanged;
    fDistance = Lerp(last.aflValues[VALUE_DISTANCE], next.aflValues[VALUE_DISTANCE], t);
    fYaw = Lerp(last.aflValues[VALUE_YAW], next.aflValues[VALUE_YAW], t);
    fPitch = Lerp(last.aflValues[VALUE_PITCH], next.aflValues[VALUE_PITCH], t);
    fCentreX = Lerp(last.aflValues[VALUE_CENTRE_X], next.aflValues[VALUE_CENTRE_X], t);
    fCentreY = Lerp(last.aflValues[VALUE_CENTRE_Y], next.aflValues[VALUE_CENTRE_Y], t);
    return true;
}

void C_Camera::RecordOrbitItem(float fDistance, float fYaw, float fPitch, float fCentreX, float fCentreY) const
{
    if (!gpCore)
        return;
    CCameraReplayItem item;
    item.dwTime = static_cast<ULONG>(m_motion.fTime);
    item.aflValues[VALUE_DISTANCE] = fDistance;
    item.aflValues[VALUE_YAW] = fYaw;
    item.aflValues[VALUE_PITCH] = fPitch;
    item.aflValues[VALUE_CENTRE_X] = fCentreX;
    item.aflValues[VALUE_CENTRE_Y] = fCentreY;
    gpCore->AddCameraReplayItem(item);
}

// Playback runs before recording, so an item played back is recorded again when both are on.
void C_Camera::UpdateReplay()
{
    if (PlayOrbitReplay(m_fDistance, m_fYaw, m_fPitch, m_vCentre.x, m_vCentre.y))
        m_motion.bChanged = true;
    if (!IsRecording() || !gpCore)
        return;
    CCameraReplayItem item;
    // When the movement object drives but has no item to give, control falls through to the orbit
    // item, which is recorded only if something changed, playback included.
    if (m_bMovementDrives && m_pMovement->FillReplayItem(item))
        gpCore->AddCameraReplayItem(item);
    else if (m_motion.bChanged)
        RecordOrbitItem(m_fDistance, m_fYaw, m_fPitch, m_vCentre.x, m_vCentre.y);
}

// Works on the movie values alone, and the limited distance and pitch are written back into them.
// The ordinary orbit's distance, yaw and pitch stay untouched for when movie mode ends.
void C_Camera::PlaceAroundMovieTarget()
{
    PlaceAroundCentre(m_motion.vMovieTarget, m_motion.fMovieDistance, m_motion.fMovieYaw, m_motion.fMoviePitch);
    UpdateMatrices();
    RefreshTerrainVisibility();
}

void C_Camera::SetMovieMode(bool bOn)
{
    if (bOn)
    {
        m_motion.bMovieMode = true;
        PlaceAroundMovieTarget();
        return;
    }
    if (!m_motion.bMovieMode)
        return;
    // Cleared before Update, so that one 25 ms frame already runs with movie mode off.
    m_motion.bMovieMode = false;
    Update(LEAVING_MOVIE_FRAME_MS);
    UpdateMatrices();
    RefreshTerrainVisibility();
}

// The target is the mean of the points in the ring, at most ten. While it fills, the sum is
// divided by the number held: x of 0 and then 100 gives 50. Once it is full, a jump of 100 shifts
// the target by 10 per call. UpdateMovie picks the change up through bMovieTargetChanged.
void C_Camera::SetMovieTarget(float x, float y)
{
    if (!m_motion.bMovieMode)
        return;
    C_Halo* pNet = FlightNet();
    const float z = (pNet ? pNet->GetHeight(x, y) : 0.0f) + MOVIE_TARGET_LIFT;
    m_movieTargetRing.Push(D3DXVECTOR3(x, y, z));
    D3DXVECTOR3 vSum(0, 0, 0);
    for (int i = 0; i < m_movieTargetRing.GetCount(); ++i)
        vSum += m_movieTargetRing.GetAt(i);
    m_motion.vMovieTarget = vSum / static_cast<float>(m_movieTargetRing.GetCount());
    m_motion.bMovieTargetChanged = true;
}

// Has two separate paths. While the movement object drives, it is sent to the mean centre of the
// selected forms, and false lets the normal update go on. Otherwise mouse and replay change the
// movie orbit here, and true ends the update even when nothing changed.
bool C_Camera::UpdateMovie()
{
    SMotionState& m = m_motion;
    if (m_bMovementDrives)
    {
        CBattleCoreBase* pCore = BattleCore();
        const int nSelected = pCore ? pCore->GetSelectedFormCount() : 0;
        D3DXVECTOR3 vSum(0, 0, 0);
        int nCounted = 0;
        for (int i = 0; i < nSelected; ++i)
            if (const CForm* pForm = pCore->GetSelectedForm(i))
            {
                const VECTOR c = pForm->GetCentre();
                vSum += D3DXVECTOR3(c.x, c.y, c.z);
                ++nCounted;
            }
        if (nCounted > 0)
            m_pMovement->StartFlyTo(vSum / static_cast<float>(nCounted), nullptr);
        return false;
    }
    const float S = m_fFrameStep;
    bool bChanged = m.bMovieTargetChanged;
    m.bMovieTargetChanged = false;
    if (m_pMouse)
    {
        C_Mouse& mouse = *m_pMouse;
        // A width of 0 counts as 1, because the edge zones below divide by it.
        const float W = gPresentParameters.BackBufferWidth ? static_cast<float>(gPresentParameters.BackBufferWidth) : 1.0f;
        float v = 0.0f;
        // The outer 2% on each side turns the orbit, faster nearer the edge. With a width of 1000
        // and a frame step of 40, x = 5 gives v = 0.75 * 40 * -0.16 = -4.8, and the yaw grows by
        // 0.024; x = 995 lowers it by the same.
        if (mouse.m_fX < 0.02f * W)
            v = (1.0f - mouse.m_fX / (0.02f * W)) * S * -0.16f;
        else if (mouse.m_fX > 0.98f * W)
            v = (1.0f - (W - mouse.m_fX) / (0.02f * W)) * S * 0.16f;
        if (v != 0.0f)
        {
            m.fMovieYaw -= v * 0.005f;
            bChanged = true;
        }
        if (mouse.m_fWheel != 0.0f)
        {
            const float fLow = m_bAdventureMode ? Constant(CONST_ADVENTURE_VIEWHEIGHT_MIN, 0.65f) : m_fPitchMin;
            const float fHigh = m_bAdventureMode ? Constant(CONST_ADVENTURE_VIEWHEIGHT_MAX, 0.8f) : m_fPitchMax;
            // std::clamp needs its low bound not above the high one, which values from the
            // constant array do not guarantee; hence the max.
            m.fMoviePitch = std::clamp(m.fMoviePitch + mouse.m_fWheel * 3.3333333e-05f, fLow, std::max(fLow, fHigh));
            // The wheel value is used up here, so one turn is not applied again next frame.
            mouse.m_fWheel = 0.0f;
            bChanged = true;
        }
        // One pixel of vertical drag is one unit of distance. Storing the position makes the next
        // frame count only new movement.
        if (mouse.m_bMiddleButtonDown && mouse.m_fY != mouse.m_fPrevY)
        {
            m.fMovieDistance = std::clamp(m.fMovieDistance + (mouse.m_fY - mouse.m_fPrevY), 10.0f, 5000.0f);
            mouse.m_fPrevX = mouse.m_fX;
            mouse.m_fPrevY = mouse.m_fY;
            bChanged = true;
        }
    }
    if (PlayOrbitReplay(m.fMovieDistance, m.fMovieYaw, m.fMoviePitch, m.vMovieTarget.x, m.vMovieTarget.y))
    {
        C_Halo* pNet = FlightNet();
        // Orbit items carry only x and y of the centre, so the height is taken from the net again.
        m.vMovieTarget.z = (pNet ? pNet->GetHeight(m.vMovieTarget.x, m.vMovieTarget.y) : 0.0f) + MOVIE_TARGET_LIFT;
        bChanged = true;
    }
    if (bChanged)
    {
        // Recorded before the placing, so the item holds the values as they were before
        // PlaceAroundCentre limits them.
        if (IsRecording())
            RecordOrbitItem(m.fMovieDistance, m.fMovieYaw, m.fMoviePitch, m.vMovieTarget.x, m.vMovieTarget.y);
        PlaceAroundMovieTarget();
    }
    return true;
}

// Needs a mouse; UpdateEditorView checks for one before calling. Only the centre, distance and
// view angles change here, and bChanged tells the caller to place the camera again.
void C_Camera::EditorMouse(float S, float k)
{
    C_Mouse& mouse = *m_pMouse;
    SEditorView& view = m_aEditorViews[EDITOR_SLOT];
    const float dx = mouse.m_fX - mouse.m_fPrevX;
    const float dy = mouse.m_fY - mouse.m_fPrevY;
    const bool bMoved = dx != 0.0f || dy != 0.0f;
    if (bMoved && (mouse.m_bLeftButtonDown || mouse.m_bRightButtonDown))
    {
        const bool bShift = IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
        const bool bControl = IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
        const bool bTuned = m_motion.abEditorTuning[0];
        // Control with Shift moves the centre along the view direction, and so does Control alone
        // while tuning flag 0 is off. With the flag on, Control alone reaches the distance branch
        // below.
        if (bControl && (bShift || !bTuned))
            m_vCentre -= m_vForward * ((dx + dy) * S * 0.05f * k);
        else if (bShift)
            m_vCentre += m_vSide * (dx * S * 0.025f * k) + m_vCameraUp * (dy * S * 0.025f * k);
        else if (bControl)
            m_fDistance += dy * k * S * 0.1f;
        else
        {
            view.fYaw -= dx * S * 0.000125f;
            view.fPitch += dy * S * 0.0001f;
        }
        m_motion.bChanged = true;
    }
    // The position is followed without a button too, so a drag starts from where the button went
    // down and does not jump.
    if (bMoved)
    {
        mouse.m_fPrevX = mouse.m_fX;
        mouse.m_fPrevY = mouse.m_fY;
    }
    mouse.m_fWheel = 0.0f;
}

void C_Camera::UpdateEditorView(float S)
{
    // The speed scales with the ground mesh's model, which the terrain does not load yet: the
    // editor moves at its plain speed.
    const float k = 1.0f;
    if (!m_motion.abEditorTuning[1])
        RebuildProjection();
    // Cleared first so that afterwards it means the mouse changed the view in this call. If it did
    // not, the work below is skipped, except on the first call, when the slot is not yet prepared.
    m_motion.bChanged = false;
    if (m_pMouse)
        EditorMouse(S, k);
    SEditorView& view = m_aEditorViews[EDITOR_SLOT];
    if (!m_motion.bChanged && view.bPrepared)
        return;
    const D3DXVECTOR3 d = m_vLookAt - m_vEye;
    // With tuning flag 1 on, the near plane follows the distance from eye to look-at point as they
    // stand before the new placing: 200 gives 30.
    const float fNear = m_motion.abEditorTuning[1] ? std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 0.1f + 10.0f : 1.0f;
    SetNearPlane(fNear);
    UpdateMatrices();
    // A copy, because PlaceAroundCentre writes the limited pitch back: the slot keeps the pitch as
    // dragged, while m_fDistance does take its limited value.
    float fPitch = view.fPitch;
    PlaceAroundCentre(m_vCentre, m_fDistance, view.fYaw, fPitch);
    UpdateMatrices();
    view.bPrepared = true;
    RefreshTerrainVisibility();
}
