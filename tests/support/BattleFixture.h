#pragma once
// A small battle for the core's frame and step: the core of CCoreFixture with two players of
// three forms each, enemies of each other, a battle screen that notes every frame it is asked
// to draw, and the orders the core carried out as its log tells them.

#include "tests/support/CoreFixture.h"

#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/UnitTemplates.h"
#include "tests/support/LogCapture.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// The screen as the core sees it: a render core of a chosen type that remembers its frames.
class CRecordingScreen : public ICoreFrameServices
{
public:
    struct SFrame
    {
        bool bSkipDraw;
        int nFrameTime;
    };

    int GetCoreType() const override { return m_nCoreType; }
    void RenderFrame(bool bSkipDraw, int nFrameTime) override { m_aFrames.push_back({bSkipDraw, nFrameTime}); }
    void UnloadLevel() override { ++m_nLevelUnloads; }
    void ReleaseRenderCore() override { m_nCoreType = CORE_TYPE_NONE; }
    void RefreshManagementButtons() override { ++m_nManagementRefreshes; }

    int m_nCoreType = CORE_TYPE_BATTLE;
    std::vector<SFrame> m_aFrames;
    int m_nLevelUnloads = 0;
    int m_nManagementRefreshes = 0;
};

class CBattleFixture : public CCoreFixture
{
protected:
    static constexpr int FORMS_PER_PLAYER = 3;
    static constexpr int FRAME_MS = 50;
    static constexpr EGYSEGTIPUS SOLDIER_TYPE = 13;

    void SetUp() override
    {
        CCoreFixture::SetUp();
        gpCoreFrameServices = &m_screen;
        // The core's line for each order it carries out is written at level 1.
        m_nKernelThreshold = CLogger::GetThreshold(LOG_KERNEL);
        CLogger::SetThreshold(LOG_KERNEL, 1);
        AddPlayers(2);
        Core().SetRunSystem(true);
        Core().SetGameStateDirect(CCore::GS_RUNNING);
    }

    void TearDown() override
    {
        CLogger::SetThreshold(LOG_KERNEL, m_nKernelThreshold);
        gpCoreFrameServices = nullptr;
        CCoreFixture::TearDown();
    }

    void AddPlayers(int nCount)
    {
        for (int p = 0; p < nCount; ++p)
        {
            auto* pPlayer = new CPlayer();
            pPlayer->SetComputer(p > 0);
            Core().AddPlayer(pPlayer);
            // Forms without soldiers, with morale so that they stay in the fight.
            for (int f = 0; f < FORMS_PER_PLAYER; ++f)
            {
                CForm* pForm = pPlayer->CreateForm();
                pForm->m_nMorale = pForm->m_nMaxMorale = 1000;
            }
            pPlayer->CreateArmy()->AddForm(pPlayer->GetForm(0));
        }
        for (int p = 0; p < Core().GetPlayerCount(); ++p)
            for (int q = 0; q < Core().GetPlayerCount(); ++q)
                if (p != q)
                    Core().GetPlayer(p)->AddEnemy(Core().GetPlayer(q));
    }

    // A soldier for the form, so that its update keeps it among the living.
    void GiveSoldier(int p, int f)
    {
        CUnit* pSoldier = new CUnit();
        pSoldier->m_Properties = *GetUnitTypeProperties(SOLDIER_TYPE);
        Form(p, f)->AddUnit(pSoldier);
    }
    void GiveEveryFormASoldier()
    {
        for (int p = 0; p < Core().GetPlayerCount(); ++p)
            for (int f = 0; f < Player(p)->GetFormCount(); ++f)
                GiveSoldier(p, f);
    }

    CPlayer* Player(int p) { return Core().GetPlayer(p); }
    CForm* Form(int p, int f) { return Player(p)->GetForm(f); }

    // Frames with the fixed frame time until the game time has reached the given one.
    void RunUntil(DWORD nGameMs, int nFrameMs = FRAME_MS)
    {
        while (Core().GetTimeLog()->GetGameTime() < nGameMs)
            Core().RunOneFrame(nFrameMs);
    }

    // An order the core carried out: the frame it ran in and its type ("CT_FORMSTOP").
    struct SExecutedOrder
    {
        unsigned int nFrame;
        std::string sType;
        bool operator==(const SExecutedOrder& o) const { return nFrame == o.nFrame && sType == o.sType; }
    };

    // Every order carried out so far, oldest first, read from the core's execution lines.
    std::vector<SExecutedOrder> ExecutedOrders()
    {
        Shell().GetLogger()->Flush();
        std::istringstream log(ReadSystemLog());
        std::vector<SExecutedOrder> aOrders;
        std::string sLine;
        while (std::getline(log, sLine))
        {
            const size_t nAt = sLine.find("Command executing: SysFrame: ");
            unsigned int nFrame = 0;
            unsigned int nCmdFrame = 0;
            char szType[64] = {};
            if (nAt != std::string::npos &&
                std::sscanf(sLine.c_str() + nAt, "Command executing: SysFrame: %u, CmdFrame: %u, CmdType: %63s", &nFrame,
                            &nCmdFrame, szType) == 3)
                aOrders.push_back({nFrame, szType});
        }
        return aOrders;
    }

    // The types of the orders carried out so far, oldest first.
    std::vector<std::string> ExecutedTypes()
    {
        std::vector<std::string> aTypes;
        for (const SExecutedOrder& order : ExecutedOrders())
            aTypes.push_back(order.sType);
        return aTypes;
    }

    DWORD GameTime() { return Core().GetTimeLog()->GetGameTime(); }

    CRecordingScreen m_screen;
    unsigned char m_nKernelThreshold = CLogger::CHANNEL_OFF;
};
