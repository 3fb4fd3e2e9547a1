// The start-up configuration's level list and the light sets of "Configuration/Lights.cfg".

#include "system/core/GameShell.h"
#include "tests/core/shell/GameFixture.h"

#include <gmock/gmock.h>

namespace
{
// Level i with every required key; extra lines follow.
std::string Level(int i, const std::string& sExtra = "")
{
    // The number runs through both keys and values, so record 1 has Level1Name=Level 1 and
    // Level1HaloFileName=Map1.KTF, and a test can tell which record it got back. sExtra is
    // appended as it stands: its lines must carry the Level<i> prefix themselves and end in a
    // newline, because the next record follows directly.
    const std::string p = "Level" + std::to_string(i);
    return p + "Name=Level " + std::to_string(i) + "\n" + p + "HaloPath=MAPS\\\n" + p + "HaloFileName=Map" +
           std::to_string(i) + ".KTF\n" + p + "MapFile=MAPS\\Setup" + std::to_string(i) + ".cfg\n" + p +
           "LevelType=" + std::to_string(i) + "\n" + p + "LoadingScreen=Load" + std::to_string(i) + ".tga\n" + p +
           "ItemsToLoad=500\n" + sExtra;
}

class LevelListTest : public ::testing::Test
{
protected:
    // The text goes through a real file because the shell takes a path. A test that reads several
    // lists gives each further one a shell of its own, so that no result can come from an earlier
    // load.
    void Load(const std::string& sText)
    {
        WriteTextFile("Configuration/startup.cfg", sText);
        m_shell.LoadLevelList("Configuration/startup.cfg");
    }
    void LoadLights(const std::string& sText)
    {
        WriteTextFile("Configuration/Lights.cfg", sText);
        m_shell.LoadLightSets("Configuration/Lights.cfg");
    }

    // Declared before the shell, so it is constructed first and destroyed last.
    CTempDir m_dir;
    CGameShell m_shell;
};

std::string Light(int i, const std::string& sName, const std::string& sType, const std::string& sDiffuse)
{
    // Direction has only two of its three parts, so each light made here also shows what becomes
    // of a missing z. The other keys are complete; a test that wants an incomplete light writes
    // its lines by hand.
    const std::string p = "Light" + std::to_string(i);
    return p + "Name=" + sName + "\n" + p + "Type=" + sType + "\n" + p + "Diffuse=" + sDiffuse + "\n" + p +
           "Specular=1;1;1;1\n" + p + "Ambient=0;0;0;0\n" + p + "Position=1;2;3\n" + p + "Direction=0;-1\n" + p +
           "Range=100\n" + p + "Falloff=1\n" + p + "Attenuation0=1\n" + p + "Attenuation1=0.5\n" + p +
           "Attenuation2=0\n" + p + "Theta=0.3\n" + p + "Phi=0.6\n";
}
} // namespace

TEST_F(LevelListTest, LevelsAndGlobalFilesAreReadUntilALevelLacksARequiredKey)
{
    // Only level 0 gets the optional keys. Levels 1 and 2 do without them and must still be
    // listed, with AnimalsNum at 0.
    Load("OptionsFile=Options.txt\nMultiPlayerMapFile=MAPS\\Multi.cfg\nLevelCount=3\n" + Level(0, "Level0ReplayFile=r.sys\nLevel0ConstFile=c.ini\nLevel0AnimalsNum=4\n") +
         Level(1) + Level(2));
    EXPECT_EQ(m_shell.GetOptionsFile(), CString("Options.txt"));
    // No global ConstFile is given, only Level0ConstFile. The empty result shows that the level's
    // key is not taken for the global one.
    EXPECT_EQ(m_shell.GetConstFile(), CString(""));
    EXPECT_EQ(m_shell.GetMultiPlayerMapFile(), CString("MAPS\\Multi.cfg"));
    ASSERT_EQ(m_shell.GetLevels().GetCount(), 3);
    const SLevelData& level = m_shell.GetLevels()[0];
    EXPECT_EQ(level.Name, CString("Level 0"));
    EXPECT_EQ(level.HaloFileName, CString("Map0.KTF"));
    EXPECT_EQ(level.MapFile, CString("MAPS\\Setup0.cfg"));
    EXPECT_EQ(level.ItemsToLoad, 500);
    EXPECT_EQ(level.ReplayFile, CString("r.sys"));
    EXPECT_EQ(level.ConstFile, CString("c.ini"));
    EXPECT_EQ(level.AnimalsNum, 4);
    EXPECT_EQ(m_shell.GetLevels()[2].LevelType, 2);
    EXPECT_EQ(m_shell.GetLevels()[1].AnimalsNum, 0);

    // The second level has no set-up: the list ends before it.
    CGameShell other;
    std::string sText = "LevelCount=3\n" + Level(0) + Level(1) + Level(2);
    // The 13 characters are exactly the length of Level1MapFile, so the line becomes
    // Level1Other=MAPS\Setup1.cfg and its value stays. Level 2 is still complete, yet the expected
    // count is 1 and not 2: a missing required key ends the reading instead of skipping one level.
    sText.replace(sText.find("Level1MapFile"), 13, "Level1Other");
    WriteTextFile("Configuration/startup.cfg", sText);
    other.LoadLevelList("Configuration/startup.cfg");
    EXPECT_EQ(other.GetLevels().GetCount(), 1);
}

TEST_F(LevelListTest, RunSystemIsOnlyOnForOneOrWhenAbsent)
{
    const struct
    {
        // The value 2 tells a comparison with one from a test for non-zero, which would give true.
        // The empty string adds no line at all, so it stands for an absent key and not for an
        // empty value.
        const char* pszLine;
        bool bRunSystem;
    } kCases[] = {{"Level0RunSystem=0\n", false}, {"Level0RunSystem=2\n", false}, {"", true}, {"Level0RunSystem=1\n", true}};
    for (const auto& c : kCases)
    {
        CGameShell shell;
        WriteTextFile("Configuration/startup.cfg", "LevelCount=1\n" + Level(0, c.pszLine));
        shell.LoadLevelList("Configuration/startup.cfg");
        ASSERT_EQ(shell.GetLevels().GetCount(), 1);
        EXPECT_EQ(shell.GetLevels()[0].RunSystem, c.bRunSystem) << c.pszLine;
    }
}

TEST_F(LevelListTest, AnAdditionalTerrainWithoutItsRequiredKeysIsSkipped)
{
    // Terrain 0 has a name and nothing else, terrain 1 is complete. Unlike the level list, which
    // ends at an incomplete record, the terrains go on after one, so Castle ends up at index 0
    // although its number in the file is 1.
    const std::string sTerrains = "Level0PluszTerepCount=2\n"
                                  "Level0PluszTerep0Name=Broken\n"
                                  "Level0PluszTerep1Name=Castle\n"
                                  "Level0PluszTerep1HaloPath=MAPS\\\n"
                                  "Level0PluszTerep1HaloFileName=Castle.KTF\n"
                                  "Level0PluszTerep1LevelType=5\n"
                                  "Level0PluszTerep1LoadingScreen=c.tga\n"
                                  "Level0PluszTerep1ItemsToLoad=7\n"
                                  "Level0PluszTerep1MapFile=MAPS\\Castle.cfg\n";
    Load("LevelCount=1\n" + Level(0, sTerrains));
    const AArray<SLevelHaloData, const SLevelHaloData&>& aTerrains = m_shell.GetLevels()[0].PluszTerep;
    ASSERT_EQ(aTerrains.GetCount(), 1);
    EXPECT_EQ(aTerrains[0].Name, CString("Castle"));
    EXPECT_EQ(aTerrains[0].MapFile, CString("MAPS\\Castle.cfg"));
    // ConstFile is missing from Castle's lines, so it is optional for a terrain and reads as
    // empty.
    EXPECT_EQ(aTerrains[0].ConstFile, CString(""));
    EXPECT_EQ(aTerrains[0].ItemsToLoad, 7);

    // Terrains are the same terrain when their map file and level type agree.
    SLevelHaloData same = aTerrains[0];
    // The name and the item count, 7 against 1, take no part in the comparison, so the changed
    // copy must still be equal.
    same.Name = "Another name";
    same.ItemsToLoad = 1;
    EXPECT_TRUE(same == aTerrains[0]);
    same.LevelType = 6;
    EXPECT_FALSE(same == aTerrains[0]);
}

TEST_F(LevelListTest, AFileWithoutALevelCountIsCorruptAndNoLevelsIsNoError)
{
    // The cast is needed: all items of the braced list must have one type, and a bare nullptr
    // would not be deduced as const char*. The null entry stands for a file that does not exist,
    // and LevelCoun shows that a nearly right key does not count.
    for (const char* pszText : {"", "# only a comment\n", "LevelCoun=1\n", static_cast<const char*>(nullptr)})
    {
        CGameShell shell;
        if (pszText)
            WriteTextFile("Configuration/startup.cfg", pszText);
        else
            std::filesystem::remove("Configuration/startup.cfg");
        try
        {
            shell.LoadLevelList("Configuration/startup.cfg");
            // ADD_FAILURE does not leave the function, so the remaining texts are still tried
            // after a load that did not throw.
            ADD_FAILURE() << "no exception for \"" << (pszText ? pszText : "(no file)") << "\"";
        }
        catch (const char* pszError)
        {
            // The shell throws a plain string, so the handler takes const char* and the text
            // itself is compared. An exception of another type would pass this handler and fail
            // the test.
            EXPECT_STREQ(pszError, "Corrupt mapdata file.");
        }
    }
    // A full record follows the zero count. The count decides, so the record is not read and
    // nothing is thrown.
    Load("LevelCount=0\n" + Level(0));
    EXPECT_EQ(m_shell.GetLevels().GetCount(), 0);
}

TEST_F(LevelListTest, LightsReadTheirColoursAsAlphaFirstAndTheLaterOfTwoNamesStays)
{
    LoadLights("LightsNum=4\n" + Light(0, "Sun", "D3DLIGHT_SPOT", "1;0.5;0.25;0") +
               Light(1, "Torch", "D3DLIGHT_POINT", "1;1;0") + Light(2, "Sun", "D3DLIGHT_DIRECTIONAL", "1;0.1;0.2;0.3") +
               "Light3Name=Incomplete\nLight3Type=D3DLIGHT_POINT\n");
    // Four records give two lights: the second Sun replaces the first, and light 3 is left out
    // because it has only a name and a type.
    EXPECT_EQ(m_shell.GetLightCount(), 2);
    EXPECT_EQ(m_shell.FindLight("Incomplete"), nullptr);
    const D3DLIGHT9Ext* pSun = m_shell.FindLight("Sun");
    ASSERT_NE(pSun, nullptr);
    EXPECT_EQ(pSun->Type, D3DLIGHT_DIRECTIONAL);
    // The second Sun's colour is 1;0.1;0.2;0.3, where the leading 1 is alpha, so red is 0.1. A red
    // of 0.5 would mean that the first Sun had stayed, and a red of 1 that alpha was read as red.
    EXPECT_FLOAT_EQ(pSun->Diffuse.r, 0.1f);
    const D3DLIGHT9Ext* pTorch = m_shell.FindLight("Torch");
    ASSERT_NE(pTorch, nullptr);
    EXPECT_EQ(pTorch->Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(pTorch->Diffuse.b, 0.0f); // a missing part reads as 0
    EXPECT_FLOAT_EQ(pTorch->Direction.y, -1.0f);
    EXPECT_FLOAT_EQ(pTorch->Direction.z, 0.0f);
    EXPECT_FLOAT_EQ(pTorch->Position.z, 3.0f);
    EXPECT_FLOAT_EQ(pTorch->Attenuation1, 0.5f);
    EXPECT_FLOAT_EQ(pTorch->Phi, 0.6f);

    // The spot light above was replaced by the later Sun, so its type and all four colour parts
    // are checked in a fresh shell.
    CGameShell spot;
    WriteTextFile("Configuration/Lights.cfg", "LightsNum=1\n" + Light(0, "Spot", "D3DLIGHT_SPOT", "1;0.5;0.25;0"));
    spot.LoadLightSets("Configuration/Lights.cfg");
    const D3DLIGHT9Ext* pSpot = spot.FindLight("Spot");
    ASSERT_NE(pSpot, nullptr);
    // The bare number pins the value that Direct3D 9 gives D3DLIGHT_SPOT, independently of the
    // constant's name.
    EXPECT_EQ(pSpot->Type, 2);
    EXPECT_FLOAT_EQ(pSpot->Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(pSpot->Diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(pSpot->Diffuse.b, 0.0f);
    EXPECT_FLOAT_EQ(pSpot->Diffuse.a, 1.0f);
}

TEST_F(LevelListTest, ABrokenLightFileLeavesTheSetsEmpty)
{
    // In turn: no text, a light without a count, a count without lights, and a count of one whose
    // light lacks its other keys. None of them may throw, in contrast to a level list without its
    // count, and neither may the missing file below.
    for (const char* pszText : {"", "Light0Name=Sun\n", "LightsNum=2\n", "LightsNum=1\nLight0Name=Sun\n"})
    {
        CGameShell shell;
        WriteTextFile("Configuration/Lights.cfg", pszText);
        shell.LoadLightSets("Configuration/Lights.cfg");
        EXPECT_EQ(shell.GetLightCount(), 0) << pszText;
    }
    m_shell.LoadLightSets("Configuration/Missing.cfg");
    EXPECT_EQ(m_shell.GetLightCount(), 0);
}

// A count far beyond the records in the file is bounded by the highest numbered record.
TEST_F(LevelListTest, AHugeLightCountReadsTheLightsThereAre)
{
    // The lights are numbered 0 and 5. The gap from 1 to 4 must be passed over and not end the
    // reading, and the bound has to come from the number 5, not from there being two records;
    // otherwise Torch would be lost.
    LoadLights("LightsNum=2147483647\n" + Light(0, "Sun", "D3DLIGHT_SPOT", "1;1;1;1") +
               Light(5, "Torch", "D3DLIGHT_POINT", "1;1;1;1"));
    EXPECT_EQ(m_shell.GetLightCount(), 2);
    EXPECT_NE(m_shell.FindLight("Torch"), nullptr);
    // The same huge count for terrains. Extra has no MapFile and is still counted, so that key is
    // required for a level but not for an additional terrain.
    Load("LevelCount=1\n" + Level(0, "Level0PluszTerepCount=2147483647\nLevel0PluszTerep0Name=Extra\n"
                                      "Level0PluszTerep0HaloPath=MAPS\\\nLevel0PluszTerep0HaloFileName=E.KTF\n"
                                      "Level0PluszTerep0LevelType=0\nLevel0PluszTerep0LoadingScreen=L.tga\n"
                                      "Level0PluszTerep0ItemsToLoad=1\n"));
    ASSERT_EQ(m_shell.GetLevels().GetCount(), 1);
    EXPECT_EQ(m_shell.GetLevels()[0].PluszTerep.GetCount(), 1);
}

// Every path of the level list names a file under the data root: a level with an absolute or
// climbing path is refused, and so is such a global file.
TEST_F(LevelListTest, PathsOutsideTheDataRootAreRefused)
{
    const struct
    {
        const char* pszKey;
        const char* pszValue;
    } cases[] = {
        {"HaloPath", "/etc/"},        {"HaloPath", "C:\\Maps\\"},      {"HaloFileName", "..\\..\\Map.KTF"},
        {"MapFile", "/tmp/Setup.cfg"}, {"LoadingScreen", "\\\\host\\x.tga"}, {"ConstFile", "../c.ini"},
        {"ReplayFile", "/tmp/r.sys"},
    };
    for (const auto& c : cases)
    {
        CGameShell shell;
        std::string sLevel = Level(0);
        const std::string sKey = std::string("Level0") + c.pszKey + "=";
        const size_t nAt = sLevel.find(sKey);
        // Level() already writes HaloPath, HaloFileName, MapFile and LoadingScreen, so their lines
        // are replaced up to the newline, and no key stands in the record twice. ConstFile and
        // ReplayFile are not among its keys and are appended.
        if (nAt == std::string::npos)
            sLevel += sKey + c.pszValue + "\n";
        else
            sLevel.replace(nAt, sLevel.find('\n', nAt) - nAt, sKey + c.pszValue);
        WriteTextFile("Configuration/startup.cfg", "LevelCount=2\n" + sLevel + Level(1));
        shell.LoadLevelList("Configuration/startup.cfg");
        ASSERT_EQ(shell.GetLevels().GetCount(), 1) << c.pszKey << "=" << c.pszValue;
        // A refused path drops only its own level: level 1 follows and becomes the first entry. A
        // missing required key would have ended the list with no level at all.
        EXPECT_EQ(shell.GetLevels()[0].Name, CString("Level 1"));
    }
    Load("OptionsFile=/etc/passwd\nConstFile=..\\c.ini\nLevelCount=1\n" + Level(0));
    // A refused global file reads as empty, as if its key were absent, and the level behind it
    // still loads.
    EXPECT_EQ(m_shell.GetOptionsFile(), CString(""));
    EXPECT_EQ(m_shell.GetConstFile(), CString(""));
    EXPECT_EQ(m_shell.GetLevels().GetCount(), 1);
}
