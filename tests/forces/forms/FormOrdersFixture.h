#pragma once
// A headless battle for the orders of players and forms: the forms' battle with a logger that
// writes every channel, a battle screen, a shell whose sound manager logs the sounds it is
// asked for, and a step that serves route searches and runs the players' updates.

#include "tests/forces/forms/FormTestSupport.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/LogCapture.h"

#include "platform/win32/Time.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/gamedata/FormationLayout.h"

#include <string>

// The sound manager is never initialised: every sound it is asked to play is logged as one it
// has no descriptor for, which is how a test sees it.
class CLoggingShell final : public IShellServices
{
public:
    explicit CLoggingShell(CLogger* pLogger) : m_sounds(nullptr, pLogger) {}
    C_Engine* GetEngine() const override { return nullptr; }
    CQBSoundManager* GetSoundManager() const override { return const_cast<CQBSoundManager*>(&m_sounds); }
    CHero* GetHeroByUnitType(int) const override { return nullptr; }

    CQBSoundManager m_sounds;
};

class FormOrdersTest : public FormBattleTest
{
protected:
    static constexpr DWORD FRAME_MS = 50;

    void SetUp() override
    {
        {
            CLogAllScope logAll;
            m_pLogger = std::make_unique<CLogger>();
        }
        FormBattleTest::SetUp();
        m_pCore->SetLogger(m_pLogger.get());
        gpCoreFrameServices = &m_screen;
        m_pShell = std::make_unique<CLoggingShell>(m_pLogger.get());
        gpShell = m_pShell.get();
        SetShellServicesHook([]() -> IShellServices* { return gpShell; });
    }
    void TearDown() override
    {
        SetShellServicesHook(nullptr);
        gpShell = nullptr;
        gpCoreFrameServices = nullptr;
        FormBattleTest::TearDown();
        delete gpRouteGraph;
        gpRouteGraph = nullptr;
        m_pShell.reset();
    }

    // A form of soldiers standing in formation 0 at (x, y), facing the direction.
    CForm* MakeStanding(CPlayer* pPlayer, int nUnits, float x, float y, VECTOR vFacing = VECTOR(0.0f, 1.0f, 0.0f))
    {
        CForm* pForm = MakeTroop(pPlayer, nUnits, x, y);
        // Close ranks, so that every soldier's slot lies on the net.
        pForm->m_fSpacingA = pForm->m_fSpacingB = 2.0f;
        pForm->Rearrange(0, false);
        pForm->SetInitialPosition(SPositionDir(x, y, 0.0f, vFacing.x, vFacing.y, vFacing.z));
        return pForm;
    }

    CCommandItem Order(CForm* pForm, ULONG nType)
    {
        CCommandItem item;
        item.pPlayer = pForm->GetPlayer();
        item.pSourceForm = pForm;
        item.cmdType = nType;
        return item;
    }
    CCommandItem MoveTo(CForm* pForm, float x, float y, VECTOR vFacing = VECTOR())
    {
        CCommandItem item = Order(pForm, CT_FORMMOVE);
        item.aTargetPlaces.Add(m_net.GetCellAt(x, y));
        item.vDirection = vFacing;
        return item;
    }

    // One game step of the forces: the clock, a route search every third step, the players.
    void RunFrame()
    {
        Step(FRAME_MS);
        if (++m_nFrames % 3 == 0)
            m_pCore->ProcessPathSearchRequest();
        for (int p = 0; p < m_pCore->GetPlayerCount(); ++p)
        {
            m_pCore->GetPlayer(p)->UpdateMagic();
            m_pCore->GetPlayer(p)->Update();
        }
    }
    void RunFrames(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            RunFrame();
    }

    static bool Logged(const std::string& sLine) { return ReadSystemLog().find(sLine) != std::string::npos; }
    static size_t CountLogged(const std::string& sLine)
    {
        const std::string sLog = ReadSystemLog();
        size_t nCount = 0;
        for (size_t at = sLog.find(sLine); at != std::string::npos; at = sLog.find(sLine, at + 1))
            ++nCount;
        return nCount;
    }

    static inline IShellServices* gpShell = nullptr;
    CManualClock m_clock;
    CSystemClockScope m_clockScope{m_clock};
    std::unique_ptr<CLogger> m_pLogger;
    std::unique_ptr<CLoggingShell> m_pShell;
    CBattleScreen m_screen;
    int m_nFrames = 0;
};
