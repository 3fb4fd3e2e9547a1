#pragma once
// CBattleCoreBase: the render core of a battle. This holds what the mission scripts ask of it:
// camera scripts with their subtitles, the countdown window, the banner list of the living
// forms, the sight ring, the message line and the notice windows. Headless nothing is drawn:
// each request is kept in order as a line of text, and the countdown's and sight ring's state.

#include "engine/render/RenderCore.h"
#include "system/core/ScriptPresentation.h"

#include <string>
#include <vector>

class CBattleCoreBase : public C_RenderCore
{
public:
    // Starts the script unless one is playing; a headless core plays none, so none is dropped.
    void PlayCameraScript(const SCameraScriptRequest& request);
    bool IsCameraScriptPlaying() const { return m_bCameraScriptPlaying; }
    void StartCountdown(DWORD nDurationMs, int nLabelText, bool bRestart);
    void StopCountdown();
    bool IsCountdownSet() const { return m_bCountdownSet; }
    DWORD GetCountdownDuration() const { return m_nCountdownMs; }
    void RebuildFormFlags();
    void SetSightRingShown(bool bShown);
    bool IsSightRingShown() const { return m_bSightRing; }
    void AddMessage(int nText, int nShowMs, int nSound);
    void AddNotice(int nTitleText, int nBodyText, int nPicture);

    // Every request so far, oldest first, e.g. "PlayCameraScript CameraScripts//m01_1.KSCF 0:1901".
    const std::vector<std::string>& GetRequests() const { return m_aRequests; }
    void ClearRequests() { m_aRequests.clear(); }

private:
    void Note(std::string sLine) { m_aRequests.push_back(std::move(sLine)); }

    bool m_bCameraScriptPlaying = false;
    bool m_bCountdownSet = false;
    DWORD m_nCountdownMs = 0;
    int m_nCountdownLabel = 0;
    bool m_bSightRing = true;
    std::vector<std::string> m_aRequests;
};
