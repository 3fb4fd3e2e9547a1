#pragma once
// CHeadlessScriptPresentation: what the mission scripts reach of the screen in a game without
// a window: the camera's movement object, the battle core and the message list, which keep
// what they are asked.
// Registered for the scripts when the library is loaded.

#include "engine/render/BattleCoreBase.h"
#include "engine/scene/CameraMovement.h"
#include "engine/ui/MessageConsole.h"
#include "system/core/ScriptPresentation.h"

class CHeadlessScriptPresentation : public IScriptPresentation
{
public:
    ~CHeadlessScriptPresentation() override;

    void SetFormLeashDistance(float fDistance) override;
    void PlayCameraScript(const SCameraScriptRequest& request) override { m_battleCore.PlayCameraScript(request); }
    void StartCountdown(DWORD nDurationMs, int nLabelText, bool bRestart) override
    {
        m_battleCore.StartCountdown(nDurationMs, nLabelText, bRestart);
    }
    void StopCountdown() override { m_battleCore.StopCountdown(); }
    void RebuildFormFlags() override { m_battleCore.RebuildFormFlags(); }
    void SetSightRingShown(bool bShown) override { m_battleCore.SetSightRingShown(bShown); }
    void ShowMessage(int nText, int nShowMs, int nSound) override { m_battleCore.AddMessage(nText, nShowMs, nSound); }
    void QueueNotice(int nTitleText, int nBodyText, int nPicture) override
    {
        m_battleCore.AddNotice(nTitleText, nBodyText, nPicture);
    }
    void AddConsoleMessage(const CString& sText) override { m_console.AddMessage(sText); }

    CCameraMovement& GetCameraMovement() { return m_camera; }
    CBattleCoreBase& GetBattleCore() { return m_battleCore; }
    C_MessageConsole& GetMessageConsole() { return m_console; }
    // All start again as new, for the next battle or test.
    void Reset();

private:
    CCameraMovement m_camera;
    CBattleCoreBase m_battleCore;
    C_MessageConsole m_console;
};

CHeadlessScriptPresentation& HeadlessScriptPresentation();
