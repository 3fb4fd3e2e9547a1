#pragma once
// CBattleCoreBase: the render core of a battle. This holds what the mission scripts ask of it:
// camera scripts with their subtitles, the countdown window, the banner list of the living
// forms, the sight ring, the message line and the notice windows. Headless nothing is drawn:
// each request is kept in order as a line of text, and the countdown's and sight ring's state.

#include "engine/render/RenderCore.h"
#include "platform/win32/WindowHandle.h"
#include "system/core/ScriptPresentation.h"

#include <memory>
#include <string>
#include <vector>

class CCameraScript;
class CForm;

class CBattleCoreBase : public C_RenderCore
{
public:
    // Starts the script from the request's file unless one is playing, which drops it; the
    // subtitles are kept with the request's line.
    void PlayCameraScript(const SCameraScriptRequest& request);
    bool IsCameraScriptPlaying() const { return m_pCameraScript != nullptr; }
    // One render frame of the playing script; it ends when it has handed the camera back.
    void AdvanceCameraScript(float fFrameMs);
    // Skips the rest of the playing script, which hands the camera back.
    void StopCameraScript();
    void StartCountdown(DWORD nDurationMs, int nLabelText, bool bRestart);
    void StopCountdown();
    bool IsCountdownSet() const { return m_bCountdownSet; }
    DWORD GetCountdownDuration() const { return m_nCountdownMs; }
    void RebuildFormFlags();
    void SetSightRingShown(bool bShown);
    bool IsSightRingShown() const { return m_bSightRing; }
    void AddMessage(int nText, int nShowMs, int nSound);
    void AddNotice(int nTitleText, int nBodyText, int nPicture);

    // The scene's input: the lock that keeps the cursor off the world, and the selection of
    // forms the screen keeps (the battle's orders are what the core queues from it).
    virtual bool IsWorldInputAllowed() const { return !m_bInputLock; }
    void SetInputLock(bool bLocked) { m_bInputLock = bLocked; }
    virtual int GetSelectedFormCount() const { return static_cast<int>(m_aSelectedForms.size()); }
    virtual CForm* GetSelectedForm(int i) const;
    void ClearSelection() { m_aSelectedForms.clear(); }
    void AddFormToSelection(CForm* pForm);
    // The local player's forms with a living soldier drawn inside the rectangle (back-buffer
    // pixels, bounds included); the selection is cleared first unless the mouse holds Control,
    // under which a form already selected is taken out again.
    virtual void SelectInRect(RECT rect);

    // The form the camera follows (not owned), null without one.
    void SetFollowedForm(CForm* pForm) { m_pFollowedForm = pForm; }
    CForm* GetFollowedForm() const { return m_pFollowedForm; }
    // The form-rotation key: commits a pending rotation of the one selected form. Until the
    // battle input makes such rotations, each call is counted.
    void OnKeyRotateSelectedForm() { ++m_nRotateKeyCalls; }
    int GetRotateKeyCallCount() const { return m_nRotateKeyCalls; }

    // Every request so far, oldest first, e.g. "PlayCameraScript CameraScripts//m01_1.KSCF 0:1901".
    const std::vector<std::string>& GetRequests() const { return m_aRequests; }
    void ClearRequests() { m_aRequests.clear(); }

private:
    void Note(std::string sLine) { m_aRequests.push_back(std::move(sLine)); }

    std::shared_ptr<CCameraScript> m_pCameraScript;
    bool m_bCountdownSet = false;
    DWORD m_nCountdownMs = 0;
    int m_nCountdownLabel = 0;
    bool m_bSightRing = true;
    std::vector<std::string> m_aRequests;
    bool m_bInputLock = false;
    std::vector<CForm*> m_aSelectedForms; // not owned
    CForm* m_pFollowedForm = nullptr;      // not owned
    int m_nRotateKeyCalls = 0;
};
