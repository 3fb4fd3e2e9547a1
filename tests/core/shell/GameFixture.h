#pragma once
// The surroundings of a whole game under test: a fresh folder with its start-up configuration,
// a registry file of its own, no sound card, a recording presentation, and the host's engine
// object with a device that draws nothing. The facade is made by the test; the tear-down
// destructs a game left constructed.

#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "system/core/PublicFunctionality.h"
#include "tests/core/shell/RecordingPresentation.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The facade with its protected handlers and the direct battle's set-up in reach.
class CTestFacade : public CVarandelsPublicFunctionality
{
public:
    using CPublicFunctionality::HandleAVIRenderMode;
    using CPublicFunctionality::HandleDeploy;
    using CPublicFunctionality::HandleExitAt;
    using CPublicFunctionality::HandleReplayMode;
    using CVarandelsPublicFunctionality::HandleAutoSave;
    CMapData* GetDirectBattleSetup() const { return m_pDirectBattleSetup; }
};

inline void WriteTextFile(const std::string& sPath, const std::string& sText)
{
    const std::filesystem::path path(sPath);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(sPath, std::ios::binary) << sText;
}

// One level on the demo battle's set-up.
constexpr const char* ONE_LEVEL_STARTUP = "LevelCount=1\n"
                                          "Level0Name=Demo\n"
                                          "Level0HaloPath=MAPS\\\n"
                                          "Level0HaloFileName=Demo.KTF\n"
                                          "Level0MapFile=MAPS\\Demo.cfg\n"
                                          "Level0LevelType=0\n"
                                          "Level0LoadingScreen=UI\\Loading.tga\n"
                                          "Level0ItemsToLoad=10\n";

// The demo battle's order set-up (a human side, no AI) in the repository's data folder.
inline std::filesystem::path DemoSetup()
{
    return (std::filesystem::path(VARANDELS_TEST_DATA) / "../../../data/MAPS/DemoOrders.cfg").lexically_normal();
}

class CGameFixture : public ::testing::Test
{
protected:
    CGameFixture()
    {
        ::setenv("VARANDELS_REGISTRY", m_dir.File("registry.ini").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        WriteTextFile("Configuration/startup.cfg", ONE_LEVEL_STARTUP);
        std::filesystem::create_directories("MAPS");
        std::filesystem::copy_file(DemoSetup(), "MAPS/Demo.cfg");
        D3DPRESENT_PARAMETERS parameters;
        parameters.BackBufferWidth = 800;
        parameters.BackBufferHeight = 600;
        m_engine.SetDevice(&m_device, parameters);
        m_display.right = 800;
        m_display.bottom = 600;
    }

    ~CGameFixture() override
    {
        if (m_bConstructed)
            m_facade.DestructGame();
        gReplayFlags = 0;
        gDeployPhase = true;
        gCoreRunning = false;
        ::unsetenv("VARANDELS_REGISTRY");
    }

    bool Construct(const char* pszCommandLine = "")
    {
        m_bConstructed = true;
        return m_facade.ConstructGame(nullptr, nullptr, pszCommandLine, 0, nullptr, &m_engine, m_display);
    }

    void Destruct()
    {
        m_facade.DestructGame();
        m_bConstructed = false;
    }

    CTempDir m_dir;
    CRecordingPresentation m_presentation;
    CNullD3D9Backend m_backend;
    IDirect3DDevice9 m_device{&m_backend};
    C_Engine m_engine;
    RECT m_display;
    CTestFacade m_facade;
    bool m_bConstructed = false;
};
