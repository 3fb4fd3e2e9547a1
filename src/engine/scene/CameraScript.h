#pragma once
// CCameraScript: a recorded camera path that a mission plays as a short cinematic. Its keys
// are 40 ms apart; the path takes over from the player's camera over the blend-in time and
// hands back from the blend-out start. While it plays the camera movement is locked and
// frozen; when it ends the camera stands exactly where it stood before.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

struct SCameraData
{
    D3DXVECTOR3 m_vEye;
    D3DXVECTOR3 m_vLookAt;
    D3DXVECTOR3 m_vUp;
    float m_fFov = 0.0f;
};

class CCameraScript
{
public:
    static constexpr int KEY_MS = 40;

    // A file that does not open, or ends early (logged), gives an empty script, which hands
    // the camera back on its first step.
    explicit CCameraScript(const CString& sPath);

    void Load(const CString& sPath);
    // One step of the given milliseconds; false once the path has ended and the camera is back.
    bool Advance(UINT nMs);
    // Skips the rest of the path and restores the camera.
    bool Finish();
    int GetBlendInTime() const { return m_nBlendIn; }
    int GetBlendOutStart() const { return m_nBlendOutStart; }
    int GetKeyCount() const { return m_aKeys.GetCount(); }

private:
    void SaveCamera();
    void RestoreCamera() const;
    SCameraData PathView() const;
    SCameraData Blend(const SCameraData& path, float t) const;
    static void SetCamera(const SCameraData& view);
    int EndTime() const { return (m_aKeys.GetCount() - 1) * KEY_MS; }

    AArray<SCameraData> m_aKeys;
    int m_nBlendIn = 0;
    int m_nBlendOutStart = 0;
    UINT m_nTime = 0;
    D3DXVECTOR3 m_vSavedEye;
    D3DXVECTOR3 m_vSavedLookAt;
    D3DXVECTOR3 m_vSavedUp;
    float m_fSavedFov = 0.0f;
    bool m_bStarting = true;
};
