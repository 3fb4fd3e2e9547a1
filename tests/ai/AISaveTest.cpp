// The AI in the battle save: at the current version it round-trips inside a whole battle (same
// state hash, same bytes, the same battle afterwards), older records load at every version
// gate with the start values of what they lack, and broken records fail the load with the
// class's text.

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "fuzz/FuzzBattleSave.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
class AISaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
        m_battle.AddVictoryLocation(VECTOR(1000.0f, 3000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        m_battle.AddDeployZone(1, 20, 80, 100, 110, 1000.0f);
        m_battle.AddForm(m_pHuman, VECTOR(2000.0f, 1000.0f, 0.0f));
        m_battle.AddForm(m_pHuman, VECTOR(4000.0f, 1000.0f, 0.0f));
        for (int i = 0; i < 3; ++i)
            m_battle.AddForm(m_pComputer, VECTOR(1000.0f + 500.0f * static_cast<float>(i), 5000.0f, 0.0f));
    }
    // An AI with every field away from its start value.
    void MakeAIBusy()
    {
        m_pAI->SetDeployZoneArray(1);
        int nZone = -1;
        CArmy* pArmy = nullptr;
        AArray<CForm*> aGroup;
        aGroup.Add(m_pComputer->GetForm(2));
        ASSERT_TRUE(m_pAI->DeployForms(aGroup, nZone, pArmy));
        m_pAI->SetTrapsEnabled(false);
        m_pAI->SetSpellsEnabled(false);
        m_pAI->SetGuardingFormsMaxRatios(0.25f, 0.5f);
        m_pAI->SetCautionBaseValue(1.1f);
        m_pAI->SetRangeFightEnabled(true);
        m_pAI->SetStayPut(true);
        m_pAI->KeepAllVLs();
        m_pAI->GetNextSeregId();
        m_pAI->Do();
        m_pAI->Do();
    }
    CLevel0AI* LoadedAI() { return CAIBattle::AIOf(m_battle.Core().GetPlayer(1)); }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
};

TEST_F(AISaveTest, TheAIRoundTripsInsideAWholeBattleSave)
{
    MakeAIBusy();
    const std::vector<BYTE> aSave = m_battle.Save();
    ASSERT_FALSE(aSave.empty());
    const std::uint64_t nHash = m_battle.StateHash();

    ASSERT_TRUE(m_battle.Load(aSave));
    EXPECT_EQ(m_battle.StateHash(), nHash);
    CLevel0AI* pLoaded = LoadedAI();
    ASSERT_NE(pLoaded, nullptr);
    CPlayer* pComputer = m_battle.Core().GetPlayer(1);
    EXPECT_EQ(pLoaded->GetPlayer(), pComputer);
    EXPECT_EQ(pLoaded->GetDeployZoneArray(), 1);
    ASSERT_EQ(pLoaded->GetDeployedForms().GetCount(), 1);
    EXPECT_EQ(pLoaded->GetDeployedForms()[0], pComputer->GetForm(2));
    ASSERT_EQ(pLoaded->GetControlledForms().GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pLoaded->GetControlledForm(i), pComputer->GetForm(i)) << i;
    EXPECT_FALSE(pLoaded->AreTrapsEnabled());
    EXPECT_FALSE(pLoaded->AreSpellsEnabled());
    EXPECT_EQ(pLoaded->GetGuardingRatioOffense(), 0.25f);
    EXPECT_EQ(pLoaded->GetGuardingRatioDefense(), 0.5f);
    EXPECT_TRUE(pLoaded->IsRangeFightEnabled());
    EXPECT_TRUE(pLoaded->GetStayPut());
    EXPECT_FALSE(pLoaded->IsVLLeavable(1));
    EXPECT_EQ(pLoaded->GetStateInfo(0), CString("No AI error"));
    ASSERT_NE(pLoaded->GetTactic(), nullptr);
    EXPECT_EQ(pLoaded->GetTactic()->GetSeregCount(), 2);
    EXPECT_EQ(pLoaded->GetFightCommander()->GetNextFightId(), 222);
    // The lists and candidates are made again from the loaded forms, the ratios too.
    EXPECT_EQ(pLoaded->GetEnemyFormCount(), 2);
    EXPECT_EQ(pLoaded->GetOwnSeregTests().GetCount(), 1);
    EXPECT_EQ(pLoaded->GetEnemySeregTests().GetCount(), 2);
    EXPECT_EQ(pLoaded->GetOwnStrength(), 300.0f);
    EXPECT_EQ(pLoaded->GetEnemyStrength(), 200.0f);
    // Stored again before any frame, the battle gives the same bytes.
    EXPECT_EQ(m_battle.Save(), aSave);
    // One identifier drawn by the test, then the candidate army's army and the form its first
    // targets detached from it for a near location.
    EXPECT_EQ(pLoaded->GetNextSeregId(), 47);
}

TEST_F(AISaveTest, ALoadedBattleGoesOnAsTheUninterruptedOne)
{
    MakeAIBusy();
    m_battle.RunFrames(10);
    const std::vector<BYTE> aSave = m_battle.Save();
    m_battle.RunFrames(40);
    const std::uint64_t nRunOn = m_battle.StateHash();
    ASSERT_TRUE(m_battle.Load(aSave));
    m_battle.RunFrames(40);
    EXPECT_EQ(m_battle.StateHash(), nRunOn);
}

// An AI record as a save of the version writes it: the base, then the level-0 part, with the
// fields each version has.
std::vector<BYTE> OldRecord(int nVersion)
{
    CSLMemBuffer buffer(true, false);
    WriteSerializeMarker(buffer);
    buffer.PutBool(true); // side
    if (nVersion < 68)
    {
        buffer.PutFloat(3.5f);
        buffer.PutBool(true);
    }
    buffer.PutBool(false); // reserved
    buffer.PutUInt(2);     // zone array
    AArray<SFormPlayerIndex> aDeployed;
    aDeployed.Add(SFormPlayerIndex(1, 1));
    aDeployed.Serialize(buffer);
    if (nVersion >= 159 && nVersion <= 176)
        buffer.PutBool(true);
    WriteSerializeMarker(buffer);

    WriteSerializeMarker(buffer);
    buffer.PutBool(true);  // enabled
    buffer.PutBool(false); // traps
    if (nVersion >= 32)
        buffer.PutBool(false); // spells
    if (nVersion >= 102)
        buffer.PutInt(7);
    else
        buffer.PutBool(true);
    buffer.PutString("Old status");
    buffer.PutInt(50);
    AArray<SFormPlayerIndex> aControlled;
    aControlled.Add(SFormPlayerIndex(0, 1));
    aControlled.Add(SFormPlayerIndex(2, 1));
    aControlled.Serialize(buffer);
    if (nVersion < 70)
        buffer.PutBool(true);
    buffer.PutBool(false); // no tactic
    WriteSerializeMarker(buffer);
    buffer.PutInt(230);
    buffer.PutInt(0);
    WriteSerializeMarker(buffer);
    buffer.PutBool(true);  // deployed
    buffer.PutBool(false); // option B
    buffer.PutBool(false); // option A
    AArray<int> aKept;
    aKept.Add(1);
    aKept.Serialize(buffer);
    if (nVersion >= 150)
    {
        buffer.PutFloat(0.3f);
        buffer.PutFloat(0.4f);
        buffer.PutFloat(0.9f);
        buffer.PutBool(true);
    }
    if (nVersion >= 153)
        buffer.PutBool(true);
    WriteSerializeMarker(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Loads the bytes as a save of the version; the failure text, or "no failure".
CString LoadRecord(CLevel0AI& ai, const std::vector<BYTE>& aBytes, int nVersion)
{
    gpCore->SetSaveVersion(nVersion);
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    CString sFailure("no failure");
    try
    {
        ai.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        sFailure = sText;
    }
    gpCore->SetSaveVersion(CCore::SAVE_VERSION);
    return sFailure;
}

TEST_F(AISaveTest, OlderRecordsLoadAtEveryVersionGateWithTheStartValuesOfWhatTheyLack)
{
    const struct
    {
        int nVersion;
        bool bSpells;
        int nFrame;
        float fOffense;
        bool bRangeFight;
        bool bStayPut;
    } cases[] = {
        {31, true, 0, 0.2f, false, false},   // no spell switch, no frame counter
        {32, false, 0, 0.2f, false, false},
        {67, false, 0, 0.2f, false, false},  // the base's two dropped values
        {69, false, 0, 0.2f, false, false},  // the dropped bool after the controlled forms
        {101, false, 0, 0.2f, false, false},
        {102, false, 7, 0.2f, false, false},
        {149, false, 7, 0.2f, false, false}, // settings from 150
        {150, false, 7, 0.3f, true, false},
        {152, false, 7, 0.3f, true, false},  // stay-put from 153
        {153, false, 7, 0.3f, true, true},
        {159, false, 7, 0.3f, true, true},   // the base's extra bool, 159 to 176
        {176, false, 7, 0.3f, true, true},
        {177, false, 7, 0.3f, true, true},
        {CCore::SAVE_VERSION, false, 7, 0.3f, true, true},
    };
    for (const auto& c : cases)
    {
        CLevel0AI ai(m_pComputer);
        ASSERT_EQ(LoadRecord(ai, OldRecord(c.nVersion), c.nVersion), CString("no failure")) << c.nVersion;
        EXPECT_EQ(ai.GetSide(), 1) << c.nVersion;
        EXPECT_EQ(ai.GetDeployZoneArray(), 2) << c.nVersion;
        ASSERT_EQ(ai.GetDeployedFormIndices().GetCount(), 1) << c.nVersion;
        EXPECT_FALSE(ai.AreTrapsEnabled()) << c.nVersion;
        EXPECT_EQ(ai.AreSpellsEnabled(), c.bSpells) << c.nVersion;
        EXPECT_EQ(ai.GetStateInfo(0), CString("Old status")) << c.nVersion;
        EXPECT_EQ(ai.GetNextSeregId(), 50) << c.nVersion;
        ASSERT_EQ(ai.GetControlledFormIndices().GetCount(), 2) << c.nVersion;
        EXPECT_EQ(ai.GetControlledFormIndices()[1], SFormPlayerIndex(2, 1)) << c.nVersion;
        EXPECT_EQ(ai.GetFightCommander()->GetNextFightId(), 230) << c.nVersion;
        EXPECT_TRUE(ai.IsDeployed()) << c.nVersion;
        EXPECT_FALSE(ai.GetAIFlag3()) << c.nVersion;
        EXPECT_FALSE(ai.IsVLLeavable(1)) << c.nVersion;
        EXPECT_EQ(ai.GetGuardingRatioOffense(), c.fOffense) << c.nVersion;
        EXPECT_EQ(ai.IsRangeFightEnabled(), c.bRangeFight) << c.nVersion;
        EXPECT_EQ(ai.GetStayPut(), c.bStayPut) << c.nVersion;
        // The frame counter: without a stored one the next call is the first and does nothing;
        // after call 7 the next is a full step, which groups the AI's three forms.
        ai.Do();
        EXPECT_EQ(ai.GetOwnSeregTests().GetCount(), c.nFrame == 0 ? 0 : 1) << c.nVersion;
    }
}

TEST_F(AISaveTest, BrokenRecordsFailWithTheClassesTexts)
{
    const std::vector<BYTE> aGood = OldRecord(CCore::SAVE_VERSION);
    // Every cut of the record fails, with the text of the class whose part was cut.
    for (size_t n = 0; n < aGood.size(); ++n)
    {
        CLevel0AI ai(m_pComputer);
        const std::string sFailure = LoadRecord(ai, std::vector<BYTE>(aGood.begin(), aGood.begin() + n), CCore::SAVE_VERSION)
                                         .GetString();
        const bool bKnown = sFailure.rfind("Mission0AI::", 0) == 0 || sFailure.rfind("Level0AI::", 0) == 0 ||
                            sFailure.rfind("BattleAIFightCommander::", 0) == 0;
        EXPECT_TRUE(bKnown) << n << ": " << sFailure;
    }
    CLevel0AI ai(m_pComputer);
    std::vector<BYTE> aBadMarker = aGood;
    aBadMarker[0] ^= 0xFF;
    EXPECT_EQ(LoadRecord(ai, aBadMarker, CCore::SAVE_VERSION), CString("Mission0AI::286"));
    std::vector<BYTE> aBadClose = aGood;
    aBadClose[aBadClose.size() - 1] ^= 0xFF;
    EXPECT_EQ(LoadRecord(ai, aBadClose, CCore::SAVE_VERSION), CString("Level0AI::1581"));
}

TEST_F(AISaveTest, AStoredTacticOrFightThatCannotBeReadFailsTheLoad)
{
    // The record of a save with a tactic, and one that claims a fight where none is stored: the
    // tactic's kind is the commander's marker, which no tactic has, the fight reads past its
    // data, and neither has a stored length to skip it by.
    std::vector<BYTE> aGood = OldRecord(CCore::SAVE_VERSION);
    CLevel0AI stored(m_pComputer);
    ASSERT_EQ(LoadRecord(stored, aGood, CCore::SAVE_VERSION), CString("no failure"));
    // Rewrite the flag and the count in the good record's place: find the fight commander's next
    // id (230) and step back over the tactic flag.
    const BYTE aNextId[4] = {230, 0, 0, 0};
    const auto it = std::search(aGood.begin(), aGood.end(), aNextId, aNextId + 4);
    ASSERT_NE(it, aGood.end());
    const size_t nAt = static_cast<size_t>(it - aGood.begin());
    std::vector<BYTE> aTactic = aGood;
    aTactic[nAt - 4 - 1] = 1; // the tactic flag before the commander's opening marker
    CLevel0AI withTacticAI(m_pComputer);
    const CString sTactic = LoadRecord(withTacticAI, aTactic, CCore::SAVE_VERSION);
    EXPECT_EQ(std::string(sTactic.GetString()).rfind("Level0AI::", 0), 0u) << sTactic.GetString();
    std::vector<BYTE> aFight = aGood;
    aFight[nAt + 4] = 1; // one fight
    CLevel0AI withFightAI(m_pComputer);
    const CString sFight = LoadRecord(withFightAI, aFight, CCore::SAVE_VERSION);
    EXPECT_EQ(std::string(sFight.GetString()).rfind("BattleAIFight::", 0), 0u) << sFight.GetString();
}

TEST_F(AISaveTest, ATruncatedAIRecordFailsTheBattleLoad)
{
    MakeAIBusy();
    // A network battle's save is not packed, so the AI's status text stands in it byte for byte.
    gpGameShell->SetNetworkRole(NR_HOST);
    const std::vector<BYTE> aSave = m_battle.Save();
    gpGameShell->SetNetworkRole(NR_NONE);
    const std::string sStatus = "No AI error";
    const auto it = std::search(aSave.begin(), aSave.end(), sStatus.begin(), sStatus.end());
    ASSERT_NE(it, aSave.end());
    const std::vector<BYTE> aCut(aSave.begin(), it + static_cast<long>(sStatus.size()));
    EXPECT_FALSE(m_battle.Load(aCut));
    EXPECT_NE(m_battle.Log().find("Serialization error -  Level0AI::"), std::string::npos);
    EXPECT_EQ(m_battle.Core().GetGameState(), CCore::GS_QUIT);
}
} // namespace

// The battle-save fuzz target starts from seeds that hold an AI record, so its inputs reach the
// AI's loaders; both load into the fuzz battle.
TEST(AIFuzzSeeds, TheBattleSaveSeedsCarryTheComputerPlayersAI)
{
    for (const char* pszSeed : {"single.sav", "network.sav"})
    {
        // The repository root is three levels above this folder's data folder.
        const std::filesystem::path root = std::filesystem::path(VARANDELS_TEST_DATA).parent_path().parent_path().parent_path();
        const std::string sPath = (root / "fuzz" / "seeds" / "BattleSave" / pszSeed).string();
        FILE* pFile = std::fopen(sPath.c_str(), "rb");
        ASSERT_NE(pFile, nullptr) << sPath;
        std::vector<BYTE> aBytes;
        for (int c = std::fgetc(pFile); c != EOF; c = std::fgetc(pFile))
            aBytes.push_back(static_cast<BYTE>(c));
        std::fclose(pFile);
        CFuzzBattle battle;
        ASSERT_TRUE(battle.Core().LoadAll(aBytes.data(), static_cast<ULONG>(aBytes.size()))) << pszSeed;
        const CLevel0AI* pAI = CAIBattle::AIOf(battle.Core().GetPlayer(1));
        ASSERT_NE(pAI, nullptr) << pszSeed;
        EXPECT_EQ(pAI->GetControlledFormIndices().GetCount(), 0) << pszSeed;
        EXPECT_EQ(pAI->GetStateInfo(0), CString("No AI error")) << pszSeed;
        EXPECT_EQ(pAI->GetFightCommander()->GetNextFightId(), 222) << pszSeed;
    }
}
