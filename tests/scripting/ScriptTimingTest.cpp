// When the core runs its scripts: the set-up's scripts are made at the map load and run at the
// end of the level initialisation, again in the first frame, then every period of the game
// clock, twenty in turn; a paused battle runs none.

#include "tests/scripting/ScriptTestSupport.h"

#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/ScriptingModule.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class ScriptTiming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_battle.AddPlayer(false);
        m_battle.AddPlayer(true);
        m_battle.AddForm(0, {"Guards", 8, 1000, 1000});
        m_battle.AddForm(1, {"Raiders", 8, 3000, 3000});
    }

    // The game times at which the named script ran.
    std::vector<DWORD> TimesOf(const std::string& sName) const
    {
        std::vector<DWORD> aTimes;
        for (size_t i = 0; i < m_steps.size(); ++i)
            if (m_steps[i] == sName)
                aTimes.push_back(m_times[i]);
        return aTimes;
    }

    // A script that notes the game time of each of its steps.
    class CTimedScript : public CNotingScript
    {
    public:
        CTimedScript(ScriptTiming& test, std::string sName)
            : CNotingScript(test.m_steps, std::move(sName), SOTID_MISSION01_ALLY), m_test(test)
        {
        }
        bool Run() override
        {
            m_test.m_times.push_back(gpCore->GetTimeLog() ? m_test.m_battle.GameTime() : 0);
            return CNotingScript::Run();
        }

    private:
        ScriptTiming& m_test;
    };

    CScriptBattle m_battle;
    std::vector<std::string> m_steps;
    std::vector<DWORD> m_times;
};
} // namespace

TEST_F(ScriptTiming, TheSetUpsScriptsAreMadeAtTheMapLoadAndRunAtTheEndOfTheLevelSetUp)
{
    m_battle.AddScriptKey("SOTID_MISSION14_LOADER");
    m_battle.AddScriptKey("SOTID_NO_SUCH_SCRIPT");
    m_battle.AddScriptKey("SOTID_MISSION14_WIN");
    ASSERT_TRUE(m_battle.Start());
    const std::string sLog = m_battle.Log();
    size_t nAt = 0;
    for (const char* pszLine : {" Adding scripts...", "Script SOTID_MISSION14_LOADER added", "SCRIPTING ERROR! Script not found!",
                                "Script SOTID_MISSION14_WIN added", "Running scripts the first time",
                                "SOTID_MISSION14_LOADER not built yet", "Script deleted, name: SOTID_MISSION14_LOADER",
                                "SOTID_MISSION14_WIN not built yet"})
    {
        const size_t nFound = sLog.find(pszLine, nAt);
        ASSERT_NE(nFound, std::string::npos) << pszLine;
        nAt = nFound;
    }
    EXPECT_EQ(m_battle.Core().GetScriptingModule().GetScriptCount(), 0);
}

TEST_F(ScriptTiming, ScriptsRunInTheFirstFrameThenEveryPeriodOfGameTime)
{
    ASSERT_TRUE(m_battle.Start());
    m_battle.Core().GetScriptingModule().AddScript(new CTimedScript(*this, "s"));
    m_battle.RunUntil(3000);
    // The first at the first frame, before its clock moved.
    EXPECT_EQ(TimesOf("s"), (std::vector<DWORD>{0, 1000, 2000, 3000}));
    EXPECT_NE(m_battle.Log().find("Running scripts in the first frame"), std::string::npos);

    // A shorter period from the constant table.
    m_battle.Core().GetScriptingModule().Clear();
    m_steps.clear();
    m_times.clear();
    gpConstArray->SetByName("CORE_SCRIPTINGMODULE_ISMETLES_MSEC", 250u);
    m_battle.Core().GetScriptingModule().AddScript(new CTimedScript(*this, "t"));
    m_battle.RunUntil(4000);
    EXPECT_EQ(TimesOf("t"), (std::vector<DWORD>{3250, 3500, 3750, 4000}));
}

TEST_F(ScriptTiming, APausedBattleRunsNoScriptAndItsTimerWaits)
{
    ASSERT_TRUE(m_battle.Start());
    m_battle.Core().GetScriptingModule().AddScript(new CTimedScript(*this, "s"));
    m_battle.RunUntil(1600);
    ASSERT_EQ(m_steps.size(), 2u);
    m_battle.Core().SetGameState(CCore::GS_PAUSED);
    m_battle.RunFrames(100);
    EXPECT_EQ(m_steps.size(), 2u);
    EXPECT_EQ(m_battle.GameTime(), 1600u);
    m_battle.Core().SetGameState(CCore::GS_RUNNING);
    m_battle.RunUntil(2000);
    EXPECT_EQ(TimesOf("s"), (std::vector<DWORD>{0, 1000, 2000}));
}

TEST_F(ScriptTiming, TheFrameRateStaysUnmeasuredSoTwentyRunInTurn)
{
    ASSERT_TRUE(m_battle.Start());
    m_battle.RunFrames(1); // past the first frame, which runs them all
    for (int i = 0; i < 25; ++i)
        m_battle.Core().GetScriptingModule().AddScript(new CTimedScript(*this, std::to_string(i)));
    m_battle.RunUntil(1000);
    EXPECT_EQ(m_battle.Core().GetFrameRate(), 0.0f);
    ASSERT_EQ(m_steps.size(), 20u);
    EXPECT_EQ(m_steps.front(), "0");
    EXPECT_EQ(m_steps.back(), "19");
    m_battle.RunUntil(2000);
    ASSERT_EQ(m_steps.size(), 40u);
    EXPECT_EQ(m_steps[20], "21");
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "20"), 0);
}
