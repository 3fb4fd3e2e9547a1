#pragma once
// C_Camera: the one scene camera, reached through gpCamera. It holds the view and projection
// every pass draws with and hands them to the device and the engine's shaders, keeps its
// orthonormal basis, and casts the pick ray through the mouse's cursor. It also carries the
// state its movement drives (the orbit, flights, movie mode, the editor view, the replay) and
// owns the movement object. The camera reads the battle net and never changes the battle.

#include "engine/scene/CameraMovement.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/Ring.h"

#include <memory>

class C_Halo;
class C_Mouse;
class CCameraReplayItem;

class C_Camera : public CDeviceRestorable
{
public:
    static constexpr int EDITOR_VIEW_COUNT = 7;
    static constexpr int RING_SIZE = 10;
    static constexpr int SCENE_KIND_MENU = 0;
    static constexpr int SCENE_KIND_BATTLE = 1;

    // What the camera's movement drives from frame to frame: the flight towards a target, the
    // orbit's motion and requests, movie mode, the camera's time and its flags.
    struct SMotionState
    {
        D3DXVECTOR3 vFlightTarget;
        D3DXVECTOR3 vFlightStep;
        float fTargetDistance = 0.0f;
        float fTargetYaw = 0.0f;
        float fTargetPitch = 0.0f;
        float fTargetHeight = 0.0f;
        float fDistanceDelta = 0.0f;
        float fYawDelta = 0.0f;
        float fPitchDelta = 0.0f;
        float fHeightDelta = 0.0f;
        float fStepsLeft = 0.0f;
        bool bFlightActive = false;
        bool bFlightFollowsNet = false;
        bool bMovieTargetChanged = false;
        D3DXVECTOR3 vFrameMove;
        D3DXVECTOR3 vMovieTarget;
        D3DXVECTOR3 vVelocity;
        D3DXVECTOR3 vRequestedMove;
        float fMovieDistance = 500.0f;
        float fMovieYaw = 0.0f;
        float fMoviePitch = 0.7f;
        float fYawVelocity = 0.0f;
        float fTurnRequest = 0.0f;
        float fZoomRequest = 0.0f;
        float fTime = 0.0f;
        DWORD dwEdgeScrollTime = 0;
        bool bMovieMode = false;
        bool bChanged = false;
        bool bReplayEnabled = false;
        bool bContinuousCropping = false;
        bool abEditorTuning[2] = {true, false};
    };

    struct SEditorView
    {
        float fPitch = 1.5707964f;
        float fYaw = 0.0f;
        bool bPrepared = false;
        bool bEnabled = true;
    };

    // The mouse is not owned; without one the pick ray stays where it was.
    explicit C_Camera(C_Mouse* pMouse);
    ~C_Camera() override;
    C_Camera(const C_Camera&) = delete;
    C_Camera& operator=(const C_Camera&) = delete;

    // View and projection setters rebuild their matrix only; UpdateMatrices derives the rest.
    void SetEye(float x, float y, float z);
    void SetLookAt(float x, float y, float z);
    void SetViewParams(float fEyeX, float fEyeY, float fEyeZ, float fAtX, float fAtY, float fAtZ, float fUpX,
                       float fUpY, float fUpZ);
    void SetFov(float fFov);
    void SetNearPlane(float fNear);
    void SetFarPlane(float fFar);
    void UpdateMatrices();
    void UpdateBasis();
    // The ray through a back-buffer pixel: from the eye, a unit direction.
    void ComputePickRay(int x, int y, D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const;
    // The eye on the orbit around the centre; the limited distance and pitch are written back.
    void PlaceAroundCentre(D3DXVECTOR3 vCentre, float& fDistance, float fYaw, float& fPitch);
    // Stores the given values (null keeps one) and places the camera; snap lifts the centre
    // onto the net under the eye.
    void SetView(const D3DXVECTOR3* pCentre, const float* pDistance, const float* pYaw, const float* pPitch,
                 const float* pHeight, bool bSnap);
    // A flight of the centre and the orbit values to the given ones (null keeps the current);
    // with snap a target off the net walks back towards the centre onto it. While the movement
    // object drives, it flies to the target and yaw instead.
    void StartFlyTo(const D3DXVECTOR3* pTarget, const float* pDistance, const float* pYaw, const float* pPitch,
                    const float* pHeight, bool bSnap);
    // One frame of the flight (frame time in ms); true while it goes on.
    bool AdvanceFlight(float fFrameMs);
    // One frame of the given milliseconds: the movement type, the time, the frame step, the
    // input of the scene kind, the centre moved on the net, and the orbit applied.
    void Update(float fFrameMs);
    // Steps to the next movement type (Normal, 3Scroll, 3Scroll_SM, Ranged, FormFollow, the
    // orbit camera); SetMovementType sets one of the first five.
    void ChangeMovementType();
    void SetMovementType(int nType);
    // The segment from a to b sampled against the net at 99 inner points: true at the first
    // point without a cell (written to pFirstOutside when given); every point with a cell
    // before it is written to vLastInside.
    bool TestNetPath(const D3DXVECTOR3& a, const D3DXVECTOR3& b, D3DXVECTOR3* pFirstOutside,
                     D3DXVECTOR3& vLastInside) const;
    float GetFrameStep() const { return m_fFrameStep; }
    float GetSpeedFactor() const { return m_fSpeedFactor; }
    // -1 closer, +1 further.
    void Zoom(float v);
    // The key operations: -1, 0 or +1; the movement object takes them while it drives.
    void MoveForward(float v);
    void Strafe(float v);
    void Turn(float v);
    void StopMotion();
    // The strafe keys' release: the strafe stops, then a battle core commits the selected
    // form's pending rotation.
    void ReleaseStrafeKey();
    // Forwards to the movement object's goal view.
    void SetMovementView(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vHeadingPoint, const D3DXVECTOR3& vUp,
                         const float* pFieldOfView, bool bSnap)
    {
        m_pMovement->SetView(vEye, vHeadingPoint, vUp, pFieldOfView, bSnap);
    }
    bool IsMovementDriving() const { return m_bMovementDrives; }
    void SetMovementDriving(bool bDrives) { m_bMovementDrives = bDrives; }
    void SetEditorView(bool bOn) { m_bEditorView = bOn; }
    // The editor's free view: the mouse with Shift and Control orbits, pans, pushes and
    // distances it, in slot 6 of the editor views.
    void UpdateEditorView(float fStep);
    // The editor tuning flags; the battle core clears both when it sets up its scene.
    void SetEditorTuning(int i, bool bOn)
    {
        if (i == 0 || i == 1)
            m_motion.abEditorTuning[i] = bOn;
    }
    // Movie mode: a slow orbit about the smoothed followed point. Leaving it when off does
    // nothing.
    void SetMovieMode(bool bOn);
    bool IsMovieMode() const { return m_motion.bMovieMode; }
    // In movie mode, the followed point at the net's height + 20 joins the smoothing ring.
    void SetMovieTarget(float x, float y);
    const D3DXVECTOR3& GetMovieTarget() const { return m_motion.vMovieTarget; }
    // Replay: the render core enables it with the battle scene; items to play are queued by
    // their time (the movement object's while it drives).
    void SetReplayEnabled(bool bOn) { m_motion.bReplayEnabled = bOn; }
    bool IsReplayEnabled() const { return m_motion.bReplayEnabled; }
    void AddReplayItem(const CCameraReplayItem& item);
    bool IsEditorView() const { return m_bEditorView; }
    bool IsAdventureMode() const { return m_bAdventureMode; }
    void SetAdventureMode(bool bOn) { m_bAdventureMode = bOn; }

    // Links: the battle net of the current battle, null outside one; the scene kind.
    void SetNet(C_Halo* pNet) { m_pNet = pNet; }
    C_Halo* GetNet() const { return m_pNet; }
    C_Mouse* GetMouse() const { return m_pMouse; }
    void SetSceneKind(int nKind) { m_nSceneKind = nKind; }
    int GetSceneKind() const { return m_nSceneKind; }
    // The movie renderer's sub-pixel offsets, in projection units.
    void SetSubPixelOffset(float x, float y)
    {
        m_fSubPixelX = x;
        m_fSubPixelY = y;
    }

    const D3DXVECTOR3& GetEye() const { return m_vEye; }
    const D3DXVECTOR3& GetLookAt() const { return m_vLookAt; }
    const D3DXVECTOR3& GetUp() const { return m_vUp; }
    const D3DXVECTOR3& GetForward() const { return m_vForward; }
    const D3DXVECTOR3& GetSide() const { return m_vSide; }
    const D3DXVECTOR3& GetCameraUp() const { return m_vCameraUp; }
    const D3DXVECTOR3& GetPickOrigin() const { return m_vPickOrigin; }
    const D3DXVECTOR3& GetPickDirection() const { return m_vPickDirection; }
    const D3DXVECTOR3& GetCentre() const { return m_vCentre; }
    float GetFov() const { return m_fFov; }
    float GetAspect() const { return m_fAspect; }
    float GetNearPlane() const { return m_fNear; }
    float GetFarPlane() const { return m_fFar; }
    float GetDistance() const { return m_fDistance; }
    float GetYaw() const { return m_fYaw; }
    float GetPitch() const { return m_fPitch; }
    float GetHeight() const { return m_fHeight; }
    float GetPitchMin() const { return m_fPitchMin; }
    float GetPitchMax() const { return m_fPitchMax; }
    float GetHeightMin() const { return m_fHeightMin; }
    float GetHeightMax() const { return m_fHeightMax; }
    const D3DXMATRIX& GetView() const { return m_mView; }
    // A view or projection given whole (a picture camera's); UpdateMatrices derives the rest.
    void SetViewMatrix(const D3DXMATRIX& m) { m_mView = m; }
    void SetProjectionMatrix(const D3DXMATRIX& m)
    {
        m_mProjection = m;
        m_mBaseProjection = m;
    }
    const D3DXMATRIX& GetProjection() const { return m_mProjection; }
    const D3DXMATRIX& GetBaseProjection() const { return m_mBaseProjection; }
    const D3DXMATRIX& GetViewProjection() const { return m_mViewProjection; }
    const D3DXMATRIX& GetInverseView() const { return m_mInverseView; }
    const D3DXMATRIX& GetInverseProjection() const { return m_mInverseProjection; }
    const D3DXMATRIX& GetInverseViewProjection() const { return m_mInverseViewProjection; }
    // The view-projection with the far plane moved; the camera itself is unchanged.
    D3DXMATRIX GetViewProjectionWithFarPlane(float fFar) const;
    const SEditorView& GetEditorViewRecord(int i) const { return m_aEditorViews[i < 0 || i >= EDITOR_VIEW_COUNT ? 6 : i]; }
    const CRing<float, RING_SIZE>& GetStepRing() const { return m_stepRing; }
    const CRing<D3DXVECTOR3, RING_SIZE>& GetMovieTargetRing() const { return m_movieTargetRing; }
    const AArray<CCameraReplayItem*>& GetReplayItems() const { return m_aReplayItems; }
    const CCameraReplayItem& GetLastReplayItem() const { return *m_pLastReplayItem; }
    SMotionState& GetMotion() { return m_motion; }
    const SMotionState& GetMotion() const { return m_motion; }
    CCameraMovement& GetMovement() { return *m_pMovement; }
    const CCameraMovement& GetMovement() const { return *m_pMovement; }

private:
    void RequestMove(float& fAxis, float v);
    void RebuildView();
    void RebuildProjection();
    void HandMatricesToDevice() const;
    D3DXVECTOR3 SnapFlightTarget(const D3DXVECTOR3& vTarget, C_Halo& net) const;
    // The camera's own net link, else the current render core's.
    C_Halo* FlightNet() const;
    static void RefreshTerrainVisibility();
    void ApplyMovementType();
    void UpdateMenuInput();
    void UpdateOrbitInput();
    void UpdateOrbitZoom();
    void MoveCentre();
    D3DXVECTOR3 CandidateCentre(const D3DXVECTOR3& vMove, float k) const;
    void ApplyOrbit();
    // Movie mode's frame; true when it ended the update.
    bool UpdateMovie();
    void PlaceAroundMovieTarget();
    void UpdateReplay();
    // Plays the queued orbit items into the values given; true when one changed.
    bool PlayOrbitReplay(float& fDistance, float& fYaw, float& fPitch, float& fCentreX, float& fCentreY);
    void RecordOrbitItem(float fDistance, float fYaw, float fPitch, float fCentreX, float fCentreY) const;
    bool IsRecording() const;
    bool IsPlayingBack() const;
    void EditorMouse(float fStep, float k);
    // The battle core's form-rotation key handler; nothing under another core.
    static void RotateSelectedForm();

    SMotionState m_motion;
    bool m_bAdventureMode = false;
    // Links
    C_Mouse* m_pMouse;       // not owned
    C_Halo* m_pNet = nullptr; // not owned
    // View and basis
    D3DXVECTOR3 m_vEye{0.0f, -100.0f, 0.0f};
    D3DXVECTOR3 m_vLookAt;
    D3DXVECTOR3 m_vUp{0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 m_vForward;
    D3DXVECTOR3 m_vSide;
    D3DXVECTOR3 m_vCameraUp;
    // Orbit
    D3DXVECTOR3 m_vCentre;
    D3DXVECTOR3 m_vLastCentre;
    // Pick ray
    D3DXVECTOR3 m_vPickOrigin;
    D3DXVECTOR3 m_vPickDirection;
    // Projection
    float m_fFov = 0.78539819f;
    float m_fAspect = 1.0f;
    float m_fNear = 100.0f;
    float m_fFar = 5000.0f;
    // Orbit values and their last-applied copies
    float m_fDistance = 200.0f;
    float m_fYaw = 0.0f;
    float m_fPitch = 0.0f;
    float m_fHeight = 10.0f;
    float m_fLastDistance = 0.0f;
    float m_fLastYaw = 0.0f;
    float m_fLastPitch = 0.0f;
    float m_fLastHeight = 0.0f;
    // Limits
    float m_fPitchMin = 0.4f;
    float m_fPitchMax = 0.8f;
    float m_fHeightMin = 30.0f;
    float m_fHeightMax = 500.0f;
    // Flags
    bool m_bEditorView = false;
    bool m_bMovementDrives = true;
    int m_nSceneKind = SCENE_KIND_BATTLE;
    // Editor
    int m_nEditorView = 6;
    SEditorView m_aEditorViews[EDITOR_VIEW_COUNT];
    // Smoothing
    CRing<float, RING_SIZE> m_stepRing;
    CRing<D3DXVECTOR3, RING_SIZE> m_movieTargetRing;
    // Replay: owned items
    AArray<CCameraReplayItem*> m_aReplayItems;
    std::unique_ptr<CCameraReplayItem> m_pLastReplayItem;
    std::unique_ptr<CCameraMovement> m_pMovement;
    // Matrices
    D3DXMATRIX m_mView;
    D3DXMATRIX m_mProjection;
    D3DXMATRIX m_mBaseProjection;
    D3DXMATRIX m_mViewProjection;
    D3DXMATRIX m_mInverseView;
    D3DXMATRIX m_mInverseProjection;
    D3DXMATRIX m_mInverseViewProjection;
    float m_fSubPixelX = 0.0f;
    float m_fSubPixelY = 0.0f;
    // Per frame
    unsigned int m_nLastMovementType = 65000;
    float m_fFrameStep = 40.0f;
    float m_fTurnFactor = 1.0f;
    float m_fMouseFactor = 1.0f;
    float m_fKeyboardFactor = 1.0f;
    float m_fSpeedFactor = 1.0f;
};

// Made by the game construction, deleted by its tear-down; null outside them. Not owned here.
inline C_Camera* gpCamera = nullptr;
