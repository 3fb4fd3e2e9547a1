#pragma once
// A battle for the movement and route tests: the constant table, a core with a logger that
// writes every channel, a regular net with a spacing of 50 (x and y are column and row x 50),
// the battle core's obstacle set with box obstacles, each tied to a closed road of net cells,
// and a clock that stands still so that the logged times are 0.

#include "platform/win32/Time.h"
#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class CRouteTest : public ::testing::Test
{
protected:
    static constexpr float SPACING = 50.0f;

    void SetUp() override
    {
        {
            CLogAllScope logAll;
            m_pLogger = std::make_unique<CLogger>();
        }
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        m_pCore->SetLogger(m_pLogger.get());
        MakeNet(81, 81);
        m_screen.m_pRock = &m_rock;
        gpCoreFrameServices = &m_screen;
    }
    void TearDown() override
    {
        delete gpRouteGraph;
        gpRouteGraph = nullptr;
        gpCoreFrameServices = nullptr;
        m_pCore.reset();
        gpCore = nullptr;
        gpConstArray = nullptr;
    }

    // A fresh net of the size, made the battle's.
    void MakeNet(int nColumns, int nRows, float fSpacing = SPACING)
    {
        m_pNet = std::make_unique<C_Halo>();
        MakeRegularNet(*m_pNet, nColumns, nRows, fSpacing);
        m_pCore->SetBattleNet(m_pNet.get());
    }

    // The cell at world (x, y).
    SHaloCell* At(int x, int y) { return m_pNet->GetCellAtInt(x, y); }

    // A closed road through the cells at the points, in order; its id.
    int AddRoad(std::initializer_list<std::pair<int, int>> points, bool bClosed = true)
    {
        CByPassRoad* pRoad = new CByPassRoad(m_pNet.get());
        for (const auto& [x, y] : points)
            pRoad->Insert(At(x, y), -1);
        pRoad->SetClosed(bClosed);
        const int nId = static_cast<int>(pRoad->GetId());
        m_pNet->AddByPassRoad(std::unique_ptr<CByPassRoad>(pRoad));
        return nId;
    }

    // A box obstacle tied to the road.
    void AddBox(float x0, float y0, float x1, float y1, int nRoadId)
    {
        AArray<D3DXVECTOR2> a;
        a.Add(D3DXVECTOR2(x0, y0));
        a.Add(D3DXVECTOR2(x0, y1));
        a.Add(D3DXVECTOR2(x1, y1));
        a.Add(D3DXVECTOR2(x1, y0));
        CObstacle obstacle;
        obstacle.SetOutline(a);
        obstacle.SetRoadId(nRoadId);
        m_rock.AddObstacle(obstacle);
    }

    // Two walls across the way from (400, 2000) to (3600, 2000): A, open below y 800, with a
    // road round its foot; B, open above y 3200, with a road round its head.
    void BuildTwoWalls()
    {
        m_nRoadA = AddRoad({{700, 500}, {1100, 500}, {1500, 500}, {1500, 2000}, {700, 2000}});
        m_nRoadB = AddRoad({{2100, 3500}, {2500, 3500}, {2900, 3500}, {2900, 2000}, {2100, 2000}});
        AddBox(1000, 800, 1200, 4000, m_nRoadA);
        AddBox(2400, 0, 2600, 3200, m_nRoadB);
    }

    static std::string Log() { return ReadSystemLog(); }
    static bool Logged(const std::string& sLine) { return ReadSystemLog().find(sLine) != std::string::npos; }

    CTempDir m_dir;
    CManualClock m_clock;
    CSystemClockScope m_clockScope{m_clock};
    std::unique_ptr<CLogger> m_pLogger;
    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CCore> m_pCore;
    std::unique_ptr<C_Halo> m_pNet;
    CRock m_rock;
    CBattleScreen m_screen;
    int m_nRoadA = -1;
    int m_nRoadB = -1;
};

// Owns a route array for the length of a test.
struct SRoute
{
    SHaloCell** pp = nullptr;
    int n = 0;

    ~SRoute() { delete[] pp; }
    std::string Text() const
    {
        std::string s;
        for (int i = 0; i < n; ++i)
        {
            if (i)
                s += ' ';
            s += std::to_string(pp[i]->x);
            s += ',';
            s += std::to_string(pp[i]->y);
        }
        return s;
    }
};
