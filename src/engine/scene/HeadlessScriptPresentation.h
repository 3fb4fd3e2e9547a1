#pragma once
// CHeadlessScriptPresentation: what the mission scripts reach of the screen in a game without
// a window: the camera's movement object, the battle core, the message list, the weather and
// the effects, which keep what they are asked. The weather and effects are the scene's when it
// has made them, else its own; effects are placed on the loaded level's terrain. Registered for
// the scripts when the library is loaded.

#include "engine/effects/EffectManager.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/render/BattleCoreBase.h"
#include "engine/scene/CameraMovement.h"
#include "engine/ui/MessageConsole.h"
#include "system/core/ScriptPresentation.h"

class CTerrain;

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
    void ChangeWeather(int nPreset, DWORD nDurationMs) override
    {
        GetWeather().ChangeTo(nPreset, nDurationMs);
    }
    bool PlayEffect(const SEffectRequest& request, VECTOR* pPlacedAt) override;

    CCameraMovement& GetCameraMovement() { return m_camera; }
    CBattleCoreBase& GetBattleCore() { return m_battleCore; }
    C_MessageConsole& GetMessageConsole() { return m_console; }
    C_WeatherSystem& GetWeather() { return gpWeatherSystem ? *gpWeatherSystem : m_weather; }
    CEffectManager& GetEffectManager() { return gpEffectManager ? *gpEffectManager : m_effects; }
    // The terrain whose placed objects effects stand at; null without a loaded level.
    void SetTerrain(const CTerrain* pTerrain) { m_pTerrain = pTerrain; }
    // All start again as new, for the next battle or test; the terrain stays.
    void Reset();

private:
    CCameraMovement m_camera;
    CBattleCoreBase m_battleCore;
    C_MessageConsole m_console;
    C_WeatherSystem m_weather;
    CEffectManager m_effects;
    const CTerrain* m_pTerrain = nullptr;
};

CHeadlessScriptPresentation& HeadlessScriptPresentation();
