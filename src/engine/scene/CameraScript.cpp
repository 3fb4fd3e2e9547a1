/*
 * Loads a list of camera keys and plays them over the player's view. The first Advance saves the
 * current view and locks the movement object; each step then interpolates the path by elapsed
 * time, blends it with the saved view near both ends and sets the camera. When time runs out, or
 * there are too few keys for a segment, the saved view is put back. The net height and terrain
 * visibility are read through the render core, which may be null.
 */
#include "engine/scene/CameraScript.h"

#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/Terrain.h"
#include "platform/mfc/FileException.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr float PI = 3.1415927f;
constexpr UINT KEY_FLOATS = 10;

D3DXVECTOR3 Mix(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t)
{
    return a * (1.0f - t) + b * t;
}

void RefreshVisibility()
{
    if (gpRenderCore && gpRenderCore->m_pTerrain)
        gpRenderCore->m_pTerrain->UpdateVisibility();
}
} // namespace

CCameraScript::CCameraScript(const CString& sPath)
{
    Load(sPath);
}

void CCameraScript::Load(const CString& sPath)
{
    CCryptedFile file;
    if (!file.Open(sPath, 1))
        return;
    try
    {
        DWORD nCount = 0;
        file.ReadInt(m_nBlendIn);
        file.ReadInt(m_nBlendOutStart);
        file.ReadDWord(nCount);
        // Checked before a key is read, in 64 bits so that a huge count cannot wrap round to a
        // small size. A key takes 10 floats, 40 bytes, so a count of 3 needs 120 bytes left in the
        // file.
        if (static_cast<unsigned long long>(nCount) * KEY_FLOATS * sizeof(float) > file.GetSize() - file.GetPosition())
            throw CFileException(CFileException::endOfFile, -1, sPath.GetString());
        for (DWORD i = 0; i < nCount; ++i)
        {
            SCameraData key;
            for (float* p : {&key.m_vEye.x, &key.m_vEye.y, &key.m_vEye.z, &key.m_vLookAt.x, &key.m_vLookAt.y,
                             &key.m_vLookAt.z, &key.m_vUp.x, &key.m_vUp.y, &key.m_vUp.z, &key.m_fFov})
                file.ReadFloat(*p);
            m_aKeys.Add(key);
        }
    }
    catch (const CFileException&)
    {
        m_aKeys.RemoveAll();
        CoreLog(LOG_GRAPHENGINE, 0, "CCameraScript: %s ends inside its keys; the script is empty", sPath.GetString());
    }
}

// Runs on the first step rather than at loading, so the view kept is the one shown when playback
// begins.
void CCameraScript::SaveCamera()
{
    if (gpCamera)
    {
        m_vSavedEye = gpCamera->GetEye();
        m_vSavedLookAt = gpCamera->GetLookAt();
        m_vSavedUp = gpCamera->GetCameraUp();
        m_fSavedFov = gpCamera->GetFov();
        gpCamera->GetMovement().SetInputLocked(true);
        gpCamera->GetMovement().SetFrozen(true);
    }
    m_bStarting = false;
}

void CCameraScript::SetCamera(const SCameraData& view)
{
    if (!gpCamera)
        return;
    gpCamera->SetViewParams(view.m_vEye.x, view.m_vEye.y, view.m_vEye.z, view.m_vLookAt.x, view.m_vLookAt.y,
                            view.m_vLookAt.z, view.m_vUp.x, view.m_vUp.y, view.m_vUp.z);
    gpCamera->SetFov(view.m_fFov);
    gpCamera->SetEye(view.m_vEye.x, view.m_vEye.y, view.m_vEye.z);
}

void CCameraScript::RestoreCamera() const
{
    if (gpCamera)
    {
        gpCamera->GetMovement().SetFrozen(false);
        gpCamera->GetMovement().SetInputLocked(false);
    }
    SetCamera(SCameraData{m_vSavedEye, m_vSavedLookAt, m_vSavedUp, m_fSavedFov});
}

// Needs key i + 1 to exist, which Advance checks first. At 100 ms, i is 2 and f is (100 - 80) *
// 0.025 = 0.5. The factor 0.025 is 1 / KEY_MS, so the two must change together.
SCameraData CCameraScript::PathView() const
{
    const int i = static_cast<int>(m_nTime / KEY_MS);
    const float f = static_cast<float>(m_nTime - static_cast<UINT>(i * KEY_MS)) * 0.025f;
    const SCameraData& a = m_aKeys[i];
    const SCameraData& b = m_aKeys[i + 1];
    return SCameraData{Mix(a.m_vEye, b.m_vEye, f), Mix(a.m_vLookAt, b.m_vLookAt, f), Mix(a.m_vUp, b.m_vUp, f),
                       a.m_fFov * (1.0f - f) + b.m_fFov * f};
}

SCameraData CCameraScript::Blend(const SCameraData& path, float t) const
{
    SCameraData view{Mix(m_vSavedEye, path.m_vEye, t), Mix(m_vSavedLookAt, path.m_vLookAt, t),
                     Mix(m_vSavedUp, path.m_vUp, t), t * path.m_fFov + (1.0f - t) * m_fSavedFov};
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    if (pNet)
    {
        // The least height over the net fades from 2 at the saved view (t = 0) to 0 on the path (t
        // = 1).
        const float fFloor = pNet->GetHeightClamped(view.m_vEye.x, view.m_vEye.y) + 2.0f * (1.0f - t);
        if (view.m_vEye.z < fFloor)
            view.m_vEye.z = fFloor;
    }
    return view;
}

bool CCameraScript::Advance(UINT nMs)
{
    if (m_bStarting)
        SaveCamera();
    m_nTime += nMs;
    const int nTime = static_cast<int>(m_nTime);
    const int nEnd = EndTime();
    const int i = static_cast<int>(m_nTime / KEY_MS);
    bool bPlaying = nTime < nEnd && i + 1 < m_aKeys.GetCount();
    if (bPlaying)
    {
        SCameraData view = PathView();
        // The cosine eases the weight from 0 to 1: with a blend-in of 1000 ms, 250 ms gives about
        // 0.15 and 500 ms gives 0.5. The divisor is above 0 here because it exceeds the elapsed
        // time.
        if (nTime < m_nBlendIn)
            view = Blend(view, 0.5f - 0.5f * std::cos(PI * static_cast<float>(nTime) / static_cast<float>(m_nBlendIn)));
        if (m_nBlendOutStart < nTime)
        {
            // A file's blend-out start may lie far before the script: the spans are taken wide.
            const std::int64_t nOutStart = m_nBlendOutStart;
            const float fOut = static_cast<float>(nTime - nOutStart) / static_cast<float>(nEnd - nOutStart);
            // The weight falls back to 0 towards the end, so the restored view follows without a
            // jump. If the spans overlap, this blends the already blended view.
            view = Blend(view, 0.5f - 0.5f * std::cos(PI * (1.0f - fOut)));
        }
        SetCamera(view);
    }
    else
        RestoreCamera();
    RefreshVisibility();
    return bPlaying;
}

// Count * 40 lies past EndTime, so the step takes the restoring branch and the answer is false. A
// script that never started saves the view first and restores that same view.
bool CCameraScript::Finish()
{
    m_nTime = static_cast<UINT>(m_aKeys.GetCount() * KEY_MS);
    return Advance(1);
}
