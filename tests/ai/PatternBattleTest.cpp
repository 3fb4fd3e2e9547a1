// The pattern chain in a running test battle.

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace
{
class PatternBattleTest : public CTacticFixture
{
};

void Dump(const std::string& sLog)
{
    std::istringstream log(sLog);
    std::string line;
    while (std::getline(log, line))
        if (line.find("AI:") != std::string::npos && line.find("called") == std::string::npos &&
            line.find("arrive time") == std::string::npos && line.find("Updating orders") == std::string::npos)
            std::cerr << line.substr(24) << "\n";
}

TEST_F(PatternBattleTest, ExploreRetreat)
{
    m_battle.AddVictoryLocation(VECTOR(1000.0f, 1000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    m_battle.Core().GetVictoryLocations()[0]->SetOwner(m_pComputer);
    SAIFormSpec strong;
    strong.nStrength = 40;
    for (float x : {2700.0f, 2900.0f, 3100.0f, 3300.0f})
        m_battle.AddForm(m_pHuman, VECTOR(x, 4300.0f, 0.0f), strong);
    Forms(4, VECTOR(700.0f, 1300.0f, 0.0f));
    Forms(1, VECTOR(4000.0f, 3500.0f, 0.0f));
    m_battle.RunFrames(1200);
    Dump(m_battle.Log());
}

TEST_F(PatternBattleTest, ExploreSupport)
{
    m_battle.AddVictoryLocation(VECTOR(500.0f, 500.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    SAIFormSpec strong;
    strong.nStrength = 20;
    for (float x : {2900.0f, 3100.0f})
        m_battle.AddForm(m_pHuman, VECTOR(x, 3000.0f, 0.0f), strong);
    Forms(2, VECTOR(2900.0f, 2500.0f, 0.0f));
    Forms(2, VECTOR(1500.0f, 1500.0f, 0.0f));
    Forms(2, VECTOR(4500.0f, 1500.0f, 0.0f));
    m_battle.RunFrames(1200);
    Dump(m_battle.Log());
}
} // namespace
