#pragma once
// The demo battle of the data folder, started through the facade with a fixed frame time on the
// library's own headless presentation, which loads the map with its battle net and obstacles as
// the host runs it.

#include "engine/scene/HeadlessPresentation.h"
#include "system/core/Core.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/core/shell/GameFixture.h"

#include <filesystem>

class CDemoBattleFixture : public CGameFixture
{
protected:
    static constexpr int FRAME_MS = 20;

    CDemoBattleFixture()
    {
        const std::filesystem::path data =
            (std::filesystem::path(VARANDELS_TEST_DATA) / "../../../data").lexically_normal();
        std::filesystem::copy(data, ".",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all("Logs");
        m_pRecording = gpGamePresentation;
        gpGamePresentation = &HeadlessPresentation();
    }
    ~CDemoBattleFixture() override
    {
        if (m_bConstructed)
            Destruct();
        gpGamePresentation = m_pRecording;
    }

    // "repSys" plays the demo orders of the battle's system replay; "" leaves the orders to the test.
    // The order set-up has no battle AI, so that the orders are all the battle gets.
    void StartBattle(const char* pszCommandLine = "repSys", const char* pszSetup = "MAPS\\DemoOrders.cfg")
    {
        CRandomGenerator::GetInstance().Restart();
        ASSERT_TRUE(Construct(pszCommandLine));
        m_facade.SetFrameTime(FRAME_MS);
        m_facade.InitializeMainMenu();
        m_facade.RunBattleMap(pszSetup, "Demo.KTF", "MAPS\\Demo\\");
        ASSERT_NE(gpCore, nullptr);
    }

    // Steps the battle; fn(frame) after every frame.
    template <typename TFn> void RunFrames(int nFrames, TFn fn)
    {
        for (int nFrame = 1; nFrame <= nFrames; ++nFrame)
        {
            ASSERT_TRUE(m_facade.RunOneFrame()) << "frame " << nFrame;
            fn(nFrame);
        }
    }

    IGamePresentation* m_pRecording = nullptr;
};
