#pragma once
// CCameraMovement: the camera's movement object. It holds the goal and shown views that SetView
// places, the key inputs, the flight path along waypoints, the input lock and frozen flag that
// the scripted camera movements set, the form leash, and the state block the map carries,
// stored and loaded through the class library's archive (145 bytes, each value in its native
// size). A block too short for the state is refused whole and changes nothing.

#include "platform/d3d9/Math.h"
#include "platform/mfc/Archive.h"
#include "system/core/commands/CameraReplayItem.h"
#include "system/foundation/stream/AArray.h"

#include <vector>

class CForm;
class CSLBuffer;

class CCameraMovement
{
public:
    static constexpr UINT ARCHIVE_BYTES = 145;

    static constexpr int MODE_NORMAL = 0;
    static constexpr int MODE_3SCROLL = 1;
    static constexpr int MODE_3SCROLL_SM = 2;
    static constexpr int MODE_RANGED = 3;
    static constexpr int MODE_FORMFOLLOW = 4;

    // The 3Scroll parameters, each a triple of levels interpolated by the zoom.
    enum ELevelParameter
    {
        LEVEL_HEIGHT,
        LEVEL_DIST_FROM_ROTCENTER,
        LEVEL_UPDOWN_ANGLE,
        LEVEL_VIEW_ANGLE,
        LEVEL_FOLLOWTERRAIN_RATIO,
        LEVEL_MOVING_SPEED,
        LEVEL_ROTATING_SPEED,
        LEVEL_JUMP_HEIGHT,
        LEVEL_JUMP_SPEED,
        LEVEL_PARAMETER_COUNT
    };

    virtual ~CCameraMovement() = default;

    // Key inputs (-1, 0 or +1), scaled by the frame factor; 0 while the input is locked.
    void Turn(float v) { m_fTurnInput = IsInputLocked() ? 0.0f : v * m_fFrameFactor * 2.1f; }
    void MoveForward(float v) { m_fForwardInput = IsInputLocked() ? 0.0f : v * m_fFrameFactor * -2.9f; }
    void Strafe(float v) { m_fStrafeInput = IsInputLocked() ? 0.0f : v * m_fFrameFactor; }
    // One zoom step towards 1 (in) or 0.
    void Zoom(bool bIn);
    // Stops the camera's motion, then sets or clears the lock.
    void SetInputLocked(bool bLocked);
    bool IsInputLocked() const { return m_fInputLock != 0.0f; }
    // While frozen the movement object leaves the camera alone.
    void SetFrozen(bool bFrozen) { m_bFrozen = bFrozen; }
    bool IsFrozen() const { return m_bFrozen; }
    void SetFrameFactor(float f) { m_fFrameFactor = f; }
    float GetFrameFactor() const { return m_fFrameFactor; }
    void SetTime(float fMs) { m_fTime = fMs; }
    float GetTime() const { return m_fTime; }
    // Replay: a copy of the item waits until the time reaches its own; FillReplayItem gives
    // the time and the shown view, and answers whether the view moved when last applied.
    void AddReplayItem(const CCameraReplayItem& item) { m_aReplayItems.push_back(item); }
    bool FillReplayItem(CCameraReplayItem& item) const;
    const std::vector<CCameraReplayItem>& GetReplayItems() const { return m_aReplayItems; }
    const CCameraReplayItem& GetLastReplayItem() const { return m_lastReplayItem; }
    // The form FormFollow follows in this frame; null outside it or without one.
    CForm* GetFollowedForm() const { return m_pFollowedForm; }
    int GetMode() const { return m_nMode; }
    // Under a render core of type 1 only mode 2 is taken; 5 or more becomes 0 ("Invalid
    // CameraType").
    void SetMode(int nMode);
    // One frame of frame step S: the mode's goal view, then the shown view applied.
    void Update(float fStep);
    // The shown view moved towards the goal and handed to the camera, unless frozen.
    void ApplyToCamera(bool bRefresh = false);
    bool HasChanged() const { return m_bChanged; }
    // A parameter's value at the current zoom in the 3Scroll modes; 0 in the others.
    float GetLevelValue(ELevelParameter eParameter) const;
    // The mode's maximum height and jump height (Normal's triple for the 3Scroll modes).
    float GetMaxHeight() const;
    float GetJumpHeight() const;
    // A flight along waypoints from the shown look-at point to the target; one shorter than 5
    // does not start, and the mode and the form leash may refuse it.
    void StartFlyTo(const D3DXVECTOR3& vTarget, const float* pYaw);
    bool IsPathActive() const { return m_bPathActive; }
    const AArray<D3DXVECTOR3>& GetPathPoints() const { return m_aPathPoints; }
    const AArray<float>& GetPathArc() const { return m_aPathArc; }
    float GetViewDistance() const;
    float GetEyeHeight() const { return m_vEye.z; }

    // Centres the view on a point at the mode's greatest height and the middle zoom: the goal
    // and shown look-at points take it, a given yaw replaces the heading, and one long frame
    // places the goal view, which is shown at once.
    void SetCentre(const D3DXVECTOR3& vPoint, const float* pYaw);
    // The goal view: eye and up as given, the look-at point along the heading from the eye to
    // the heading point at the mode's distance; with snap the shown view takes it at once.
    void SetView(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vHeadingPoint, const D3DXVECTOR3& vUp,
                 const float* pFieldOfView, bool bSnap);
    // False, logged, when a load finds fewer bytes than the state takes.
    bool SerializeArchive(CArchive& ar);
    // The same state through the save/load stream, without markers; a load that fails keeps
    // the state as it was and answers false. The followed form, the path's points, the replay
    // items, the time, the leash and the frozen flag are not stored.
    bool Serialize(CSLBuffer& buffer);
    // The stored state becomes a fresh movement object's; what is not stored stays.
    void ResetStoredState();
    // A positive radius keeps the camera within it of the local player's nearest form; -1 lets
    // it go.
    void SetFormLeash(float fRadius) { m_fFormLeash = fRadius; }
    float GetFormLeash() const { return m_fFormLeash; }

    int m_nMode = 0;
    float m_fHeightVelocity = 0.0f;
    float m_fTurnSpeed = 0.0f;
    float m_fForwardSpeed = 0.0f;
    float m_fTurnInput = 0.0f;
    float m_fForwardInput = 0.0f;
    float m_fStrafeInput = 0.0f;
    float m_fHeightLevel = 0.0f;
    float m_fYaw = 0.0f;
    D3DXVECTOR3 m_vEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vLookAt{0.0f, 100.0f, 0.0f};
    D3DXVECTOR3 m_vUp{0.0f, 0.0f, 1.0f};
    float m_fFieldOfView = 0.78539819f;
    D3DXVECTOR3 m_vShownEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vShownLookAt{0.0f, 100.0f, 0.0f};
    D3DXVECTOR3 m_vShownUp{0.0f, 0.0f, 1.0f};
    float m_fShownFieldOfView = 0.78539819f;
    float m_fFollowPitch = 10.0f;
    bool m_bPathActive = false;
    float m_fPathPosition = 0.0f;
    float m_fPathYaw = 0.0f;
    float m_fZoomTarget = 0.5f;
    float m_fZoom = 0.5f;
    UINT m_nZoomSteps = 3;
    float m_fInputLock = 0.0f;
    // Not part of the map's state block
    float m_fFormLeash = -1.0f;
    bool m_bFrozen = false;
    float m_fFrameFactor = 0.0f;
    float m_fTime = 0.0f;
    AArray<float> m_aPathArc;
    AArray<D3DXVECTOR3> m_aPathPoints;
    CForm* m_pFollowedForm = nullptr; // not owned
    std::vector<CCameraReplayItem> m_aReplayItems;
    CCameraReplayItem m_lastReplayItem;

    bool m_bChanged = false;

private:
    // The mode's constant triple (Normal's for the 3Scroll modes), by offset from its first.
    float ModeConstant(int nOffset) const;
    bool IsFlightAllowed(const D3DXVECTOR3& vTarget) const;
    void UpdateNormal(float fStep);
    // The followed form's frame of FormFollow from the height level and the ground under the eye.
    void FollowForm(float h, float gEye, float fEdgeTilt);
    void TurnByHeight(float h);
    // Replay playback; true when it set the camera, which ends the frame.
    bool PlayReplay();
    void ShowReplayedView();
    void Update3Scroll(float fStep);
    // Moves along the path; true when it interpolated between two waypoints. At the last one
    // the look-at point takes it when asked.
    bool AdvancePath(float fJumpSpeed, float& fArc, bool bAtLastPoint);
    void PullIntoNet(const D3DXVECTOR3& vStep);
    void PullTowardsForms(const D3DXVECTOR3& vStep);
    void SoftBorder(float S);
    void PullOnLeash();
    void KeepYawInRange();
    D3DXVECTOR3 m_vLastAppliedEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vLastAppliedLookAt{0.0f, 0.0f, 0.0f};
};
