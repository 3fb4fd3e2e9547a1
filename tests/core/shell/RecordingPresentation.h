/*
 * While an instance lives it is the game's presentation, and it turns the calls it gets into
 * strings and counters that a test can read. The flags of the objects made so far steer later
 * calls: log lines are kept only while the engine log exists, and a billboard run notes whether
 * the three skeleton stores do. Creating a screen core also makes the instance the frame services,
 * so frames then arrive at the same object, which can ask the game to quit. Deleting the core or
 * destroying the instance gives that role up again.
 */
#pragma once
// A presentation that writes down what the game asks of it, in order: the scene objects made
// and deleted, the engine log's lines, the screen cores and the loading screens. It can refuse
// one object, and it ends the running screen after a given number of frames, as a screen does
// when the player leaves it.

#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GamePresentation.h"
#include "system/core/GameShell.h"

#include <string>
#include <vector>

inline const char* PresentationObjectName(EPresentationObject eObject)
{
    // The names are indexed by the enum's value, so they must stay in its order and grow with it.
    static const char* const kNames[PO_COUNT] = {
        "EngineLog", "Application", "OverlayTexture", "TextureLoader", "LoadGauge", "Mouse",
        "Console", "MessageConsole", "Selector", "Camera", "WeatherSystem", "EffectManager",
        "EffectMeshManager", "MouseSensitiveManager", "WaveGenerator", "SkeletonMan",
        "SkeletonWoman", "SkeletonHorse"};
    return eObject >= 0 && eObject < PO_COUNT ? kNames[eObject] : "?";
}

inline const char* RenderCoreName(ERenderCoreKind eKind)
{
    // Also indexed by value; eKind must be one of these five kinds, in this order from 0.
    static const char* const kNames[] = {"Menu", "HeroSelector", "Management", "Deploy", "Battle"};
    return kNames[eKind];
}

class CRecordingPresentation : public IGamePresentation, public ICoreFrameServices
{
public:
    CRecordingPresentation()
    {
        // The former presentation is kept and put back by the destructor, so nested instances must
        // end in the reverse order of their making.
        m_pPrevious = gpGamePresentation;
        gpGamePresentation = this;
    }
    ~CRecordingPresentation() override
    {
        gpGamePresentation = m_pPrevious;
        // Cleared only if it still points here, so that frame services set by someone else in the
        // meantime stay.
        if (gpCoreFrameServices == this)
            gpCoreFrameServices = nullptr;
    }
    // The globals hold this object's address, and a copy's destructor would put the former
    // presentation back too early.
    CRecordingPresentation(const CRecordingPresentation&) = delete;
    CRecordingPresentation& operator=(const CRecordingPresentation&) = delete;

    bool CreateObject(EPresentationObject eObject) override
    {
        // Recorded before the refusal, so a refused object shows up as a create event without ever
        // being present.
        m_aEvents.push_back(std::string("create ") + PresentationObjectName(eObject));
        if (eObject == m_eRefused)
            return false;
        m_abObjects[eObject] = true;
        return true;
    }
    void DeleteObject(EPresentationObject eObject) override
    {
        // Deleting an object that is not there leaves no event, so each delete event matches an
        // object that existed.
        if (!m_abObjects[eObject])
            return;
        m_abObjects[eObject] = false;
        // Whether the game's core still lived shows where the scene's tear-down stands.
        m_aEvents.push_back(std::string("delete ") + PresentationObjectName(eObject) + (gpCore ? "" : " (no core)"));
    }
    bool HasObject(EPresentationObject eObject) const override { return m_abObjects[eObject]; }
    void LogEngine(const char* pszText) override
    {
        if (m_abObjects[PO_ENGINE_LOG])
            m_aLog.push_back(pszText);
    }
    void CreateRenderCore(ERenderCoreKind eKind) override
    {
        m_aEvents.push_back(std::string("core ") + RenderCoreName(eKind));
        m_aCores.push_back(RenderCoreName(eKind));
        // Menu, HeroSelector and Management all count as the menu type; only battle and deployment
        // have their own.
        m_nCoreType = eKind == RCK_BATTLE ? CORE_TYPE_BATTLE : eKind == RCK_DEPLOY ? CORE_TYPE_DEPLOY : CORE_TYPE_MENU;
        gpCoreFrameServices = this;
    }
    void DeleteRenderCore() override
    {
        // ReleaseRenderCore comes here as well, so a core released and then deleted gives one
        // event and not two.
        if (m_nCoreType == CORE_TYPE_NONE)
            return;
        m_aEvents.push_back("delete core");
        m_nCoreType = CORE_TYPE_NONE;
        if (gpCoreFrameServices == this)
            gpCoreFrameServices = nullptr;
    }
    void ShowLoadingScreen(const char* pszImage, int nSteps) override { m_aLoadingScreens.push_back(pszImage); }
    void SetLoadingScreenText(int nBox, const char* pszText) override
    {
        m_aLoadingScreenTexts.push_back(std::to_string(nBox) + ": " + pszText);
    }
    void ClearSharedObjects() override { m_aEvents.push_back("clear shared objects"); }
    void ReleaseSharedObjects() override { m_aEvents.push_back("release shared objects"); }
    int GetLaunchMode() const override { return m_nLaunchMode; }
    void OnDeviceLost() override { m_aEvents.push_back("device lost"); }
    void OnDeviceRestored() override { m_aEvents.push_back("device restored"); }

    int GetCoreType() const override { return m_nCoreType; }
    void RenderFrame(bool, int) override
    {
        ++m_nFrames;
        // Zero means that frames never end the screen. With 3, frames 1 and 2 pass and the third
        // asks for the exit. The count goes on across cores, so a later core would be ended at its
        // first frame.
        if (m_nFramesToExit > 0 && m_nFrames >= m_nFramesToExit && gpGameShell && gpCore)
        {
            // Both are needed: the mode ends the shell's loop, the state ends the running screen.
            gpGameShell->SetMode(GSM_EXIT);
            gpCore->SetGameStateDirect(CCore::GS_QUIT);
        }
    }
    void ReleaseRenderCore() override { DeleteRenderCore(); }
    // The run counts with the skeleton stores it found.
    void GenerateUnitBillboards() override
    {
        ++m_nBillboardRuns;
        m_bStoresAtBillboardRun = HasObject(PO_SKELETON_STORE_MAN) && HasObject(PO_SKELETON_STORE_WOMAN) &&
                                  HasObject(PO_SKELETON_STORE_HORSE);
    }

    std::vector<std::string> m_aEvents;
    std::vector<std::string> m_aLog;
    std::vector<std::string> m_aCores;
    std::vector<std::string> m_aLoadingScreens;
    std::vector<std::string> m_aLoadingScreenTexts;
    // PO_COUNT is no object, so by default nothing is refused.
    EPresentationObject m_eRefused = PO_COUNT;
    int m_nLaunchMode = 0;
    int m_nFrames = 0;
    int m_nFramesToExit = 0;
    int m_nBillboardRuns = 0;
    bool m_bStoresAtBillboardRun = false;

private:
    IGamePresentation* m_pPrevious = nullptr;
    bool m_abObjects[PO_COUNT] = {};
    int m_nCoreType = CORE_TYPE_NONE;
};
