#pragma once
// CCameraMovement: the camera's movement object. This holds what the map's start camera needs
// of it: the goal and shown views that SetView places, and the state block the map carries,
// stored and loaded through the class library's archive (145 bytes, each value in its native
// size). A block too short for the state is refused whole and changes nothing.

#include "platform/d3d9/Math.h"
#include "platform/mfc/Archive.h"

class CCameraMovement
{
public:
    static constexpr UINT ARCHIVE_BYTES = 145;

    virtual ~CCameraMovement() = default;

    // Centres the view on a point: the goal and shown look-at points take it, a given yaw
    // replaces the heading.
    void SetCentre(const D3DXVECTOR3& vPoint, const float* pYaw);
    // The goal view: eye and up as given, the look-at point along the heading from the eye to
    // the heading point at the mode's distance; with snap the shown view takes it at once.
    void SetView(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vHeadingPoint, const D3DXVECTOR3& vUp,
                 const float* pFieldOfView, bool bSnap);
    // False, logged, when a load finds fewer bytes than the state takes.
    bool SerializeArchive(CArchive& ar);
    // A positive distance keeps the camera within it of the local player's nearest form; -1
    // lets it go.
    void SetFormLeashDistance(float fDistance) { m_fFormLeashDistance = fDistance; }
    float GetFormLeashDistance() const { return m_fFormLeashDistance; }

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
    float m_fFormLeashDistance = -1.0f; // not part of the map's state block
};
