/*
 * Checks how a battle set-up file of key=value lines becomes a CMapData. Most tests start from
 * CompleteSetup, change some keys, write the result to a file in a temporary directory and load
 * it, then look at the players, forms, armies and unit counts, and at the log for what was skipped
 * or refused. The recurring rule is that a failed load leaves the holder as it was, while a bad
 * enemy, army or preload entry is dropped and the load goes on. Tests that load twice rely on the
 * fixture keeping one holder throughout.
 */
#include "system/gamedata/MapData.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/SetupNames.h"
#include "system/scripting/ScriptDifficultyLevel.h"
#include "tests/gamedata/RecordStreamSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace
{
using SetupKeys = std::map<std::string, std::string>;

// Two players, one human and one computer, each other's enemies; armies, heroes, scripts,
// bonus parameters and preload entries.
SetupKeys CompleteSetup()
{
    // Some entries are there to be dropped: an unknown unit among the preloads and enemy 0 named
    // twice for player 1. Form numbers have two digits, as in Form00, because the version is 2,
    // and the second form leaves out the optional keys so that their defaults show.
    return {
        {"Version", "2"},
        {"MapName", "MAPS\\Mission3\\Mission3.map"},
        {"ScriptNum", "2"},
        {"Script0", "Mission03"},
        {"Script1", "MissionLoader"},
        {"BonusParamNum", "2"},
        {"BonusParam0Name", "Gold"},
        {"BonusParam0Value", "500"},
        {"BonusParam1Name", "Weather"},
        {"BonusParam1Value", " rain"},
        {"UnitsToPreloadNum", "3"},
        {"UnitsToPreload0", "c_archers"},
        {"UnitsToPreload1", "c_archers"},
        {"UnitsToPreload2", "no_such_unit"},
        {"PlayerNum", "2"},

        {"Player0IsComputer", "0"},
        {"Player0AIID", "4"},
        {"Player0Name", "Crusaders"},
        {"Player0EnemyNum", "1"},
        {"Player0Enemy0", "1"},
        {"Player0FormNum", "2"},
        {"Player0Form00Name", "Left archers"},
        {"Player0Form00UnitType", "c_archers"},
        {"Player0Form00UnitNumber", "30"},
        {"Player0Form00UnitRang", "RANG3"},
        {"Player0Form00UnitFegyver1", "f_c_archers_ij"},
        {"Player0Form00UnitFegyver2", "f_c_archers_tor"},
        {"Player0Form00Alakzat", "pajzsfal"},
        {"Player0Form00HeroName", "gpC_Hadrel"},
        {"Player0Form00HeroFegyver", "f_c_x_hadrel"},
        {"Player0Form00HumanHasControl", "1"},
        {"Player0Form00Visible", "1"},
        {"Player0Form00Moral", "80"},
        {"Player0Form00PositionX", "-1500"},
        {"Player0Form00PositionY", "2400"},
        {"Player0Form00DirectionX", "1"},
        {"Player0Form00DirectionY", "-1"},
        {"Player0Form00FormFlag", "flag_red"},
        {"Player0Form01UnitType", "c_vassals"},
        {"Player0Form01UnitNumber", "48"},
        {"Player0Form01Alakzat", "zart_tomb"},
        {"Player0Form01PositionX", "0"},
        {"Player0Form01PositionY", "0"},
        {"Player0Form01DirectionX", "0"},
        {"Player0Form01DirectionY", "0"},
        {"Player0ArmyNum", "1"},
        {"Player0Army0Name", "Vanguard"},
        {"Player0Army0Alakzat", "sa_kor"},
        {"Player0Army0FormNum", "2"},
        {"Player0Army0Form0", "1"},
        {"Player0Army0Form1", "0"},

        {"Player1IsComputer", "1"},
        {"Player1AIID", "3"},
        {"Player1AIDeploy", "1"},
        {"Player1Name", "Saracens"},
        {"Player1EnemyNum", "2"},
        {"Player1Enemy0", "0"},
        {"Player1Enemy1", "0"},
        {"Player1FormNum", "1"},
        {"Player1Form00UnitType", "c_seljuk_archers"},
        {"Player1Form00UnitNumber", "40"},
        {"Player1Form00UnitRang", "RANG10"},
        {"Player1Form00Alakzat", "ek"},
        {"Player1Form00HeroName", "gpC_Bakhtal"},
        {"Player1Form00PositionX", "5000"},
        {"Player1Form00PositionY", "6000"},
        {"Player1Form00DirectionX", "0"},
        {"Player1Form00DirectionY", "1"},
        {"Player1ArmyNum", "1"},
        {"Player1Army0Alakzat", "sa_felkor"},
        {"Player1Army0FormNum", "1"},
        {"Player1Army0Form0", "0"},
    };
}

// The map is sorted, so the lines come out in key order and not in the order of the list above;
// the complete set-up begins with BonusParam0Name=Gold. The leading comment line means that each
// load also has to pass over a line without a key.
void WriteSetup(const std::string& sPath, const SetupKeys& keys)
{
    std::string sText = "# battle set-up\n";
    for (const auto& [sKey, sValue] : keys)
        sText.append(sKey).append(1, '=').append(sValue).append(1, '\n');
    WriteTextFile(sPath, sText);
}

// Loads go into the same m_mapData, so a test can load a second file over the first and see what
// is replaced and what is kept.
class MapDataLoad : public testing::Test
{
protected:
    // Overwrites the same file at each call, so nothing of an earlier set-up remains on disk.
    bool LoadSetup(const SetupKeys& keys)
    {
        WriteSetup("setup.cfg", keys);
        return m_mapData.LoadBattleMapSetup("setup.cfg");
    }
    // Starts from a new complete set-up at each call, so changes from one case do not add up with
    // those of the next. This is the way to remove a key, which LoadWith cannot do.
    bool LoadChanged(const std::function<void(SetupKeys&)>& change)
    {
        SetupKeys keys = CompleteSetup();
        change(keys);
        return LoadSetup(keys);
    }
    // The complete set-up with these keys set to these values.
    bool LoadWith(const SetupKeys& overrides)
    {
        return LoadChanged(
            [&](SetupKeys& k)
            {
                // Adds the key if the complete set-up lacks it, so further armies or enemies can
                // be given this way too.
                for (const auto& [sKey, sValue] : overrides)
                    k[sKey] = sValue;
            });
    }

    CTempDir m_dir;
    CLoggingCore m_core;
    // Declared last, so it is destroyed first, while the logging core and the directory still
    // exist.
    CMapData m_mapData;
};
} // namespace

TEST_F(MapDataLoad, ACompleteSetupFillsPlayersFormsArmiesAndCounts)
{
    ASSERT_TRUE(LoadSetup(CompleteSetup()));
    EXPECT_EQ(m_mapData.m_sMapName, "MAPS\\Mission3\\Mission3.map");
    ASSERT_EQ(m_mapData.m_aScriptNames.GetCount(), 2);
    EXPECT_EQ(m_mapData.m_aScriptNames[0], "Mission03");
    EXPECT_EQ(m_mapData.m_aScriptNames[1], "MissionLoader");
    EXPECT_EQ(m_mapData.m_mapBonusParams["Gold"], "500");
    EXPECT_EQ(m_mapData.m_mapBonusParams["Weather"], " rain"); // nothing is trimmed
    // Three entries give two: the unknown name is dropped without failing the load, but the
    // repeated c_archers, type 2, is kept twice.
    ASSERT_EQ(m_mapData.m_aUnitsToPreload.GetCount(), 2);
    EXPECT_EQ(m_mapData.m_aUnitsToPreload[0], 2);
    EXPECT_EQ(m_mapData.m_aUnitsToPreload[1], 2);
    // Loading reads the script names but creates no script objects.
    EXPECT_EQ(m_mapData.m_aScripts.GetCount(), 0);
    ASSERT_EQ(m_mapData.m_aPlayers.GetCount(), 2);

    const SPlayerMapData& human = m_mapData.m_aPlayers[0];
    EXPECT_FALSE(human.m_bComputer);
    EXPECT_EQ(human.m_nSide, 0);
    EXPECT_EQ(human.m_nAIID, -1); // read only for a computer player
    EXPECT_FALSE(human.m_bAIDeploy);
    EXPECT_EQ(human.m_sName, "Crusaders");
    ASSERT_EQ(human.m_aEnemies.GetCount(), 1);
    EXPECT_EQ(human.m_aEnemies[0], 1);
    ASSERT_EQ(human.m_aForms.GetCount(), 2);

    const SFormMapData& archers = human.m_aForms[0];
    EXPECT_EQ(archers.m_sName, "Left archers");
    EXPECT_EQ(archers.m_nUnitNumber, 30);
    ASSERT_TRUE(archers.m_pUnitProperties);
    EXPECT_EQ(archers.m_pUnitProperties->m_eType, 2u);
    // The rank name RANG3 ends up as rank 3 in the form's own unit record.
    EXPECT_EQ(archers.m_pUnitProperties->m_nRank, 3u);
    EXPECT_EQ(archers.m_eFormationType, 2);
    // The hero is the shared record of type 26 itself, so the pointers are compared; the weapons
    // below are checked in the same way.
    EXPECT_EQ(archers.m_pHeroTemplate, GetUnitTypeProperties(26));
    EXPECT_EQ(archers.m_pHeroWeapon, FindWeaponTemplateByName("f_c_x_hadrel"));
    EXPECT_EQ(archers.m_pWeapon1, FindWeaponTemplateByName("f_c_archers_ij"));
    EXPECT_EQ(archers.m_pWeapon2, FindWeaponTemplateByName("f_c_archers_tor"));
    EXPECT_TRUE(archers.m_bHumanHasControl);
    EXPECT_TRUE(archers.m_bVisible);
    EXPECT_EQ(archers.m_nMorale, 80);
    // The set-up has no key for this, so the value stays at -1, as does the morale of the second
    // form.
    EXPECT_EQ(archers.m_nTiredness, -1);
    EXPECT_EQ(archers.m_nPositionX, -1500);
    EXPECT_EQ(archers.m_nPositionY, 2400);
    EXPECT_EQ(archers.m_nDirectionX, 1);
    EXPECT_EQ(archers.m_nDirectionY, -1);
    EXPECT_EQ(archers.m_sFormFlag, "flag_red");

    const SFormMapData& vassals = human.m_aForms[1];
    // From here on the defaults of absent keys show: rank RANG0, no hero, no weapon, and control
    // left to the human player.
    EXPECT_EQ(vassals.m_sRankName, "RANG0");
    EXPECT_EQ(vassals.m_pHeroTemplate, nullptr);
    EXPECT_EQ(vassals.m_pWeapon1, nullptr);
    EXPECT_EQ(vassals.m_nDirectionX, 0);
    EXPECT_EQ(vassals.m_nDirectionY, 0);
    EXPECT_EQ(vassals.m_nMorale, -1);
    EXPECT_TRUE(vassals.m_bHumanHasControl);

    ASSERT_EQ(human.m_aArmies.GetCount(), 1);
    const SSeregMapData& vanguard = human.m_aArmies[0];
    EXPECT_EQ(vanguard.m_sName, "Vanguard");
    EXPECT_EQ(vanguard.m_sLineTypeName, "sa_kor");
    EXPECT_EQ(vanguard.m_nLineType, 1);
    ASSERT_EQ(vanguard.m_aFormIndices.GetCount(), 2);
    // The form numbers keep the order of the file, 1 before 0, and are not sorted.
    EXPECT_EQ(vanguard.m_aFormIndices[0], 1);
    EXPECT_EQ(vanguard.m_aFormIndices[1], 0);

    const SPlayerMapData& computer = m_mapData.m_aPlayers[1];
    EXPECT_TRUE(computer.m_bComputer);
    EXPECT_EQ(computer.m_nSide, 1);
    EXPECT_EQ(computer.m_nAIID, 3);
    EXPECT_TRUE(computer.m_bAIDeploy);
    // The file names enemy 0 twice, and it is taken once.
    ASSERT_EQ(computer.m_aEnemies.GetCount(), 1);
    EXPECT_EQ(computer.m_aEnemies[0], 0);
    ASSERT_EQ(computer.m_aForms.GetCount(), 1);
    EXPECT_EQ(computer.m_aForms[0].m_pUnitProperties->m_nRank, 10u);
    EXPECT_EQ(computer.m_aForms[0].m_eFormationType, 1);
    EXPECT_EQ(computer.m_aArmies[0].m_nLineType, 2);

    // The heroes count under their own types.
    EXPECT_EQ(m_mapData.GetUnitCountOfType(2), 29);
    // The hero takes the place of one soldier instead of joining them: 30 archers led by a hero of
    // type 26 count as 29 of type 2 and one of type 26. In the same way the 40 of player 1 become
    // 39 and one.
    EXPECT_EQ(m_mapData.GetUnitCountOfType(26), 1);
    EXPECT_EQ(m_mapData.GetUnitCountOfType(10), 48);
    EXPECT_EQ(m_mapData.GetUnitCountOfType(1), 39);
    EXPECT_EQ(m_mapData.GetUnitCountOfType(5), 1);
    // Types 0 to 120 have an entry each, even those with a count of zero.
    EXPECT_EQ(m_mapData.m_mapUnitCounts.GetCount(), 121);
    int nTotal = 0;
    for (const auto& [nType, nCount] : m_mapData.m_mapUnitCounts)
        nTotal += nCount;
    // The sum equals the soldier numbers in the file, which shows that the heroes are not added on
    // top.
    EXPECT_EQ(nTotal, 30 + 48 + 40);
}

// These three keys are enough for a load; the version, the bonus parameters and the preload list
// may be absent. The count map is still filled with a zero for each type.
TEST_F(MapDataLoad, AMinimalSetupLoadsWithAllCountsZero)
{
    ASSERT_TRUE(LoadSetup({{"MapName", "m.map"}, {"ScriptNum", "0"}, {"PlayerNum", "0"}}));
    EXPECT_EQ(m_mapData.m_aPlayers.GetCount(), 0);
    EXPECT_EQ(m_mapData.m_aScriptNames.GetCount(), 0);
    EXPECT_EQ(m_mapData.m_mapUnitCounts.GetCount(), 121);
    for (int t = 0; t <= 120; ++t)
        EXPECT_EQ(m_mapData.GetUnitCountOfType(t), 0);
}

// The flags lean different ways. An empty text or "no" still makes a computer player, while "true"
// does not make a form visible and "yes" takes control from the human, although leaving that key
// out grants it.
TEST_F(MapDataLoad, FlagsTakeOnlyTheirExactValues)
{
    ASSERT_TRUE(LoadWith({
        {"Player0IsComputer", ""},
        {"Player1IsComputer", "no"},
        {"Player0Form00Visible", "true"},
        {"Player0Form00HumanHasControl", "yes"},
        {"Player1AIDeploy", "0"},
    }));
    EXPECT_TRUE(m_mapData.m_aPlayers[0].m_bComputer);
    // The AIID is read this time, because player 0 now counts as a computer player; in the
    // unchanged set-up it stays at -1.
    EXPECT_EQ(m_mapData.m_aPlayers[0].m_nAIID, 4);
    EXPECT_TRUE(m_mapData.m_aPlayers[1].m_bComputer);
    EXPECT_FALSE(m_mapData.m_aPlayers[1].m_bAIDeploy);
    EXPECT_FALSE(m_mapData.m_aPlayers[0].m_aForms[0].m_bVisible);
    EXPECT_FALSE(m_mapData.m_aPlayers[0].m_aForms[0].m_bHumanHasControl);
}

// Version 1 numbers the forms with one digit, as in Player0Form0UnitType, and version 2 with two,
// as in Player0Form00UnitType. The complete set-up marked as version 1 therefore fails, since its
// two-digit form keys are not the ones looked up.
TEST_F(MapDataLoad, FormKeysTakeTheWidthOfTheFileVersion)
{
    ASSERT_TRUE(LoadSetup({{"MapName", "m.map"},
                           {"Version", "1"},
                           {"ScriptNum", "0"},
                           {"PlayerNum", "1"},
                           {"Player0FormNum", "1"},
                           {"Player0Form0UnitType", "c_archers"},
                           {"Player0Form0UnitNumber", "10"},
                           {"Player0Form0Alakzat", "ek"},
                           {"Player0Form0PositionX", "1"},
                           {"Player0Form0PositionY", "2"},
                           {"Player0Form0DirectionX", "0"},
                           {"Player0Form0DirectionY", "1"}}));
    EXPECT_EQ(m_mapData.GetUnitCountOfType(2), 10);
    // Built by count rather than from a literal: g++ 12 at -O3 misreads the short literal copy.
    EXPECT_FALSE(LoadChanged([](SetupKeys& k) { k["Version"] = std::string(1, '1'); }));
}

TEST_F(MapDataLoad, ArmiesOutsideTheirPlayersFormsAreSkipped)
{
    // Army 0 stays as in the complete set-up. Army 1 claims three forms where the player has two
    // and is left out whole; army 2 loses just its bad form number.
    ASSERT_TRUE(LoadWith({
        {"Player0ArmyNum", "3"},
        {"Player0Army1Alakzat", "sa_vonal"},
        {"Player0Army1FormNum", "3"}, // the player has two forms
        {"Player0Army2Alakzat", "unknown_line"},
        {"Player0Army2FormNum", "2"},
        {"Player0Army2Form0", "7"}, // no such form: dropped
        {"Player0Army2Form1", "1"},
    }));
    const auto& armies = m_mapData.m_aPlayers[0].m_aArmies;
    // The kept armies close up, so index 1 is army 2 of the file. Its unknown line name gives line
    // type 0 and does not fail the load.
    ASSERT_EQ(armies.GetCount(), 2);
    EXPECT_EQ(armies[1].m_nLineType, 0);
    ASSERT_EQ(armies[1].m_aFormIndices.GetCount(), 1);
    EXPECT_EQ(armies[1].m_aFormIndices[0], 1);
    EXPECT_NE(m_core.Log().find("Player0Army2Form0=7"), std::string::npos);
}

// Hero and soldiers are both of type 26 here, so the hero must not raise the count to 11.
TEST_F(MapDataLoad, AHeroOfTheSoldiersOwnTypeCountsOnce)
{
    ASSERT_TRUE(LoadWith({
        {"Player0Form00UnitType", "c_x_hadrel"},
        {"Player0Form00UnitNumber", "10"},
    }));
    EXPECT_EQ(m_mapData.GetUnitCountOfType(26), 10);
}

TEST_F(MapDataLoad, EveryFailureLeavesTheHolderAsItWas)
{
    ASSERT_TRUE(LoadSetup(CompleteSetup()));
    // The address is kept so that the loop can tell an untouched holder from one rebuilt with
    // equal content.
    const CEgysegtulajdonsag* pRecord = m_mapData.m_aPlayers[0].m_aForms[0].m_pUnitProperties.Get();

    struct SCase
    {
        const char* pszWhat;
        std::function<void(SetupKeys&)> change;
    };
    // The cases cover missing keys, unknown names, and numbers that are negative, too large for
    // the form or too large for an int. Names are matched by case, so "C_archers" is unknown, and
    // 49 soldiers are one more than the 48 slots of the formation "ek".
    const SCase aCases[] = {
        {"no map name", [](SetupKeys& k) { k.erase("MapName"); }},
        {"no script count", [](SetupKeys& k) { k.erase("ScriptNum"); }},
        {"no player count", [](SetupKeys& k) { k.erase("PlayerNum"); }},
        {"missing script entry", [](SetupKeys& k) { k.erase("Script1"); }},
        {"missing bonus value", [](SetupKeys& k) { k.erase("BonusParam1Value"); }},
        {"missing preload entry", [](SetupKeys& k) { k.erase("UnitsToPreload2"); }},
        {"form without unit type", [](SetupKeys& k) { k.erase("Player1Form00UnitType"); }},
        {"form without unit number", [](SetupKeys& k) { k.erase("Player1Form00UnitNumber"); }},
        {"form without formation", [](SetupKeys& k) { k.erase("Player0Form01Alakzat"); }},
        {"form without position x", [](SetupKeys& k) { k.erase("Player0Form01PositionX"); }},
        {"form without position y", [](SetupKeys& k) { k.erase("Player0Form01PositionY"); }},
        {"form without direction x", [](SetupKeys& k) { k.erase("Player0Form01DirectionX"); }},
        {"form without direction y", [](SetupKeys& k) { k.erase("Player0Form01DirectionY"); }},
        {"empty unit type", [](SetupKeys& k) { k["Player1Form00UnitType"] = ""; }},
        {"unknown unit type", [](SetupKeys& k) { k["Player1Form00UnitType"] = "C_archers"; }},
        {"unknown formation", [](SetupKeys& k) { k["Player1Form00Alakzat"] = "Proba"; }},
        {"more soldiers than slots", [](SetupKeys& k) { k["Player1Form00UnitNumber"] = "49"; }},
        {"negative soldiers", [](SetupKeys& k) { k["Player1Form00UnitNumber"] = "-4"; }},
        {"huge soldiers", [](SetupKeys& k) { k["Player1Form00UnitNumber"] = "99999999999999"; }},
        {"huge player count", [](SetupKeys& k) { k["PlayerNum"] = "2147483647"; }},
        {"huge script count", [](SetupKeys& k) { k["ScriptNum"] = "4000000000"; }},
        {"huge form count", [](SetupKeys& k) { k["Player0FormNum"] = "1000000"; }},
        {"huge enemy count", [](SetupKeys& k) { k["Player0EnemyNum"] = "1000000"; }},
        {"huge army count", [](SetupKeys& k) { k["Player0ArmyNum"] = "1000000"; }},
        {"negative player count", [](SetupKeys& k) { k["PlayerNum"] = "-1"; }},
        {"negative form count", [](SetupKeys& k) { k["Player0FormNum"] = "-3"; }},
        {"negative bonus count", [](SetupKeys& k) { k["BonusParamNum"] = "-1"; }},
    };
    // The holder is loaded once before the loop, so its content has to survive all the failures in
    // a row, not just one.
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_FALSE(LoadChanged(c.change));
        EXPECT_EQ(m_mapData.m_sMapName, "MAPS\\Mission3\\Mission3.map");
        // Fatal, because the next line indexes the player list.
        ASSERT_EQ(m_mapData.m_aPlayers.GetCount(), 2);
        EXPECT_EQ(m_mapData.m_aPlayers[0].m_aForms[0].m_pUnitProperties.Get(), pRecord);
        EXPECT_EQ(m_mapData.m_aScriptNames.GetCount(), 2);
        EXPECT_EQ(m_mapData.GetUnitCountOfType(2), 29);
    }
    EXPECT_NE(m_core.Log().find("Battle set-up"), std::string::npos);
}

// With two players the valid numbers are 0 and 1, so both 2 and -1 are dropped and enemy 1
// remains. Unlike a negative count, a bad entry does not fail the load.
TEST_F(MapDataLoad, OutOfRangeEnemiesAreSkippedWithALogLine)
{
    ASSERT_TRUE(LoadWith({
        {"Player0EnemyNum", "3"},
        {"Player0Enemy1", "2"},
        {"Player0Enemy2", "-1"},
    }));
    ASSERT_EQ(m_mapData.m_aPlayers[0].m_aEnemies.GetCount(), 1);
    EXPECT_NE(m_core.Log().find("Player0Enemy1=2 names no player"), std::string::npos);
}

TEST_F(MapDataLoad, UnreadableOrJunkFilesFailCleanly)
{
    EXPECT_FALSE(m_mapData.LoadBattleMapSetup("missing.cfg"));
    EXPECT_FALSE(m_mapData.LoadBattleMapSetup(nullptr));
    // A readable file, but with a comment and a line without an equals sign it yields none of the
    // required keys.
    WriteTextFile("empty.cfg", "# only a comment\nno equals sign here\n");
    EXPECT_FALSE(m_mapData.LoadBattleMapSetup("empty.cfg"));
    // The bytes come from a formula, so the junk is the same at each run: it begins with 13 and
    // 252. As 7919 is odd, any 256 bytes in a row hold each byte value once, including zero, the
    // line feed and the equals sign.
    std::string sJunk;
    for (int i = 0; i < 4096; ++i)
        sJunk += static_cast<char>((i * 7919 + 13) & 0xFF);
    WriteTextFile("junk.cfg", sJunk);
    EXPECT_FALSE(m_mapData.LoadBattleMapSetup("junk.cfg"));
    // No load has succeeded in this test, so the holder is still empty.
    EXPECT_EQ(m_mapData.m_aPlayers.GetCount(), 0);
    EXPECT_NE(m_core.Log().find("missing.cfg"), std::string::npos);
}

TEST_F(MapDataLoad, ASecondLoadReplacesTheContentAndKeepsTheScriptObjects)
{
    ASSERT_TRUE(LoadSetup(CompleteSetup()));
    IScriptBase* pScript = new CScriptDifficultyLevel();
    m_mapData.m_aScripts.Add(pScript);
    // Replaces the map name, the players, the preload list and the counts with those of the second
    // file, but leaves the script objects alone. Clear, further down, removes those as well.
    ASSERT_TRUE(LoadSetup({{"MapName", "other.map"}, {"ScriptNum", "0"}, {"PlayerNum", "0"}}));
    EXPECT_EQ(m_mapData.m_sMapName, "other.map");
    EXPECT_EQ(m_mapData.m_aPlayers.GetCount(), 0);
    EXPECT_EQ(m_mapData.m_aUnitsToPreload.GetCount(), 0);
    EXPECT_EQ(m_mapData.GetUnitCountOfType(2), 0);
    ASSERT_EQ(m_mapData.m_aScripts.GetCount(), 1);
    m_mapData.Clear();
    EXPECT_EQ(m_mapData.m_aScripts.GetCount(), 0);
}

TEST(MapData, AHolderMovesButIsNeverCopied)
{
    // Checked at compile time, so making the holder copyable by accident stops the build.
    static_assert(!std::is_copy_constructible_v<CMapData> && !std::is_copy_assignable_v<CMapData>);
    CTempDir dir;
    WriteSetup("setup.cfg", CompleteSetup());
    CMapData source;
    ASSERT_TRUE(source.LoadBattleMapSetup("setup.cfg"));
    const CEgysegtulajdonsag* pRecord = source.m_aPlayers[0].m_aForms[0].m_pUnitProperties.Get();
    {
        // Moving must leave the source empty and not half filled, which the look at its player
        // list afterwards relies on. The content is then moved back, so it outlives this inner
        // scope.
        CMapData moved(std::move(source));
        EXPECT_EQ(moved.GetUnitCountOfType(2), 29);
        EXPECT_EQ(source.m_aPlayers.GetCount(), 0);
        source = std::move(moved);
    }
    EXPECT_EQ(source.m_aPlayers[0].m_aForms[0].m_pUnitProperties->m_eType, 2u);
    // A copied player entry holds its own records; both sets are freed once.
    const SPlayerMapData copy = source.m_aPlayers[0];
    EXPECT_TRUE(copy == source.m_aPlayers[0]);
    // The copy compared equal just above although its record lies at another address, so equality
    // does not go by the address of a record.
    EXPECT_NE(copy.m_aForms[0].m_pUnitProperties.Get(), pRecord);
    source.Clear();
    EXPECT_EQ(source.m_aPlayers.GetCount(), 0);
    EXPECT_EQ(source.m_sMapName, "");
    // Clear leaves no count entries at all, whereas a load without players leaves 121 entries of
    // zero.
    EXPECT_EQ(source.m_mapUnitCounts.GetCount(), 0);
}

TEST(MapData, RecountFollowsChangedFormEntries)
{
    CTempDir dir;
    WriteSetup("setup.cfg", CompleteSetup());
    CMapData mapData;
    // A look-up before the first load gives 0, as does type 500 at the end, which has no entry.
    EXPECT_EQ(mapData.GetUnitCountOfType(2), 0);
    ASSERT_TRUE(mapData.LoadBattleMapSetup("setup.cfg"));
    // Changing a form entry does not update the counts by itself, so RecountUnitTypes has to
    // follow. With 11 soldiers and no hero, type 2 gets the full 11 and type 26 falls back to 0.
    mapData.m_aPlayers[0].m_aForms[0].m_nUnitNumber = 11;
    mapData.m_aPlayers[0].m_aForms[0].m_pHeroTemplate = nullptr;
    mapData.RecountUnitTypes();
    EXPECT_EQ(mapData.GetUnitCountOfType(2), 11);
    EXPECT_EQ(mapData.GetUnitCountOfType(26), 0);
    EXPECT_EQ(mapData.GetUnitCountOfType(500), 0);
}

// Here the claimed count of two fits the player's two forms, so the army passes that check. Its
// entries 7 and -1 are then both dropped, and an army left without forms is skipped whole.
TEST_F(MapDataLoad, AnArmyWhoseFormsAreAllOutOfRangeIsSkipped)
{
    ASSERT_TRUE(LoadWith({
        {"Player0ArmyNum", "2"},
        {"Player0Army1Alakzat", "sa_vonal"},
        {"Player0Army1FormNum", "2"},
        {"Player0Army1Form0", "7"},
        {"Player0Army1Form1", "-1"},
    }));
    const auto& armies = m_mapData.m_aPlayers[0].m_aArmies;
    ASSERT_EQ(armies.GetCount(), 1);
    EXPECT_EQ(armies[0].m_sName, "Vanguard");
    EXPECT_NE(m_core.Log().find("Player0Army1 names no form of its player; army skipped"), std::string::npos);
}

TEST_F(MapDataLoad, NamesOpenedLaterMustStayInTheDataFolder)
{
    ASSERT_TRUE(LoadSetup(CompleteSetup()));
    // Absolute paths in both styles, one with a drive letter, and steps to the parent folder, also
    // behind an ordinary folder name. The script names are held to the same rule as the map name.
    const struct
    {
        const char* pszKey;
        const char* pszValue;
    } aCases[] = {
        {"MapName", "/etc/passwd"},
        {"MapName", "C:\\Maps\\Mission3.map"},
        {"MapName", "..\\..\\Mission3.map"},
        {"Script0", "/tmp/Mission03"},
        {"Script1", "Scripts\\..\\..\\MissionLoader"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszKey) + "=" + c.pszValue);
        EXPECT_FALSE(LoadChanged([&](SetupKeys& k) { k[c.pszKey] = c.pszValue; }));
        EXPECT_EQ(m_mapData.m_sMapName, "MAPS\\Mission3\\Mission3.map");
        // The log line names the key and the value, so each case finds its own message and not
        // that of an earlier one.
        EXPECT_NE(m_core.Log().find(std::string(c.pszKey) + "=" + c.pszValue + " is refused"), std::string::npos);
    }
}

TEST_F(MapDataLoad, CountsThatClaimMoreThanTheFileHoldsFailAtOnce)
{
    // Thousands of players, each claiming thousands of armies and enemies: about 200 KB, which
    // a reader looping over every claim would take minutes on.
    SetupKeys keys = CompleteSetup();
    // Each claim of 4000 is lower than the roughly 8000 entries of the file; added up, almost 32
    // million, they go far beyond it.
    keys["PlayerNum"] = "4000";
    for (int p = 2; p < 4000; ++p)
    {
        const std::string sPlayer = "Player" + std::to_string(p);
        keys[sPlayer + "ArmyNum"] = "4000";
        keys[sPlayer + "EnemyNum"] = "4000";
    }
    // A steady clock, so a change of the system time during the test cannot distort the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(LoadSetup(keys));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The cast cuts off fractions, so anything below ten full seconds passes; the limit is wide
    // enough for a slow machine.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 10);
    EXPECT_NE(m_core.Log().find("claims more entries than the file holds"), std::string::npos);
    // Counts that stay within the file still load.
    keys = CompleteSetup();
    // Forty enemies are claimed and one is listed. The claim stays below the 72 entries of the
    // file, and the missing enemy entries do not fail the load.
    keys["Player0EnemyNum"] = "40";
    EXPECT_TRUE(LoadSetup(keys));
}
