#pragma once
// CManagementCamera: the camera of the campaign's management screens. It holds eleven key
// views, glides between them with an eased transition whose look-at point rises towards the
// eye half-way, smooths what it shows and sets the scene camera every frame.

#include "platform/d3d9/Math.h"

struct SManagementView
{
    D3DXVECTOR3 m_vEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vLookAt{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vUp{0.0f, 0.0f, 1.0f};
    float m_fFov = 0.7853982f;
    float m_fDuration = 1.0f; // seconds of the transition into this view
};

class CManagementCamera
{
public:
    static constexpr int VIEW_COUNT = 11;

    // View 0 is also shown at once. An index outside 0 to 10 is ignored.
    void SetView(const SManagementView& view, int nIndex);
    // Glides to the view: from what is shown while a glide runs, else from the view reached.
    void GoToView(int nIndex);
    // One frame of the given milliseconds (the render core's frame time).
    void Update(float fFrameMs);

    const SManagementView& GetView(int i) const { return m_aViews[i]; }
    int GetTargetView() const { return m_nTargetView; }
    int GetReachedView() const { return m_nReachedView; }
    float GetElapsed() const { return m_fElapsed; }
    const D3DXVECTOR3& GetShownEye() const { return m_vShownEye; }
    const D3DXVECTOR3& GetShownLookAt() const { return m_vShownLookAt; }
    const D3DXVECTOR3& GetShownUp() const { return m_vShownUp; }
    float GetShownFov() const { return m_fShownFov; }

private:
    SManagementView Wanted() const;
    void SetCamera() const;

    SManagementView m_aViews[VIEW_COUNT];
    int m_nTargetView = 0;
    int m_nReachedView = 0;
    float m_fElapsed = 0.0f;
    SManagementView m_FromView;
    D3DXVECTOR3 m_vShownEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vShownLookAt{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vShownUp{0.0f, 0.0f, 1.0f};
    float m_fShownFov = 0.7853982f;
};
