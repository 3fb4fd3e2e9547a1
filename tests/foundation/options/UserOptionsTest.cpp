/*
 * Checks the user's options on their whole way: defaults derived from the hardware, setters that
 * limit or refuse a value, the registry that stores it, and the engine, sound manager and global
 * variables that it takes effect in. A load reports whether every value was present and valid, and
 * a false answer tells the caller to write the options again. SetDefaults comes before Load where
 * bad values are expected, because a refused value keeps what the object held. The tests share the
 * fixture's registry file, engine and shell, and most compare whole snapshots of the options.
 */
#include "tests/foundation/options/OptionsFixture.h"

#include "system/foundation/Logger.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using UserOptionsTest = OptionsFixture;

// Every value the options keep, for comparing two instances.
struct SOptionValues
{
    // The snapshots are filled by position, in Of and in the braces of a test, so a new or moved
    // member has to change in the same place there.
    int nMachineLevel, nGraphicLevel, nResolution;
    int nSound, nMusic, nTerrainSound, nKeyboard, nMouse, nBrightness, nContrast;
    // Compared exactly. That holds after a reload only for a gamma that survives storage in whole
    // thousandths, such as 0.75 kept as 750.
    float fGamma;
    int nGrassBorder, nBillboardDistance, nCharacterDetail, nShadowDetail, nTextureDetail;
    bool bRagDoll;

    static SOptionValues Of(const CUserOptions& o)
    {
        return {o.GetMachineLevel(),
                o.GetGraphicLevel(),
                o.GetResolution(),
                o.GetSoundVolume(),
                o.GetMusicVolume(),
                o.GetTerrainSoundVolume(),
                o.GetKeyboardSensitivity(),
                o.GetMouseSensitivity(),
                o.GetBrightness(),
                o.GetContrast(),
                o.GetGamma(),
                o.GetGrassBorder(),
                o.GetBillboardDistance(),
                o.GetCharacterDetail(),
                o.GetShadowDetail(),
                o.GetTextureDetail(),
                o.GetRagDollPhysics()};
    }
    // The generated comparison takes in each member, so a member added above is compared without a
    // change here.
    bool operator==(const SOptionValues&) const = default;
};

int CountDwordLines(const std::string& sText)
{
    // Each stored DWORD shows up in the file as one "=dword:" mark. The search goes on one
    // character past the last find, or it would find the same mark for ever.
    int nCount = 0;
    for (size_t nPos = sText.find("=dword:"); nPos != std::string::npos;
         nPos = sText.find("=dword:", nPos + 1))
        ++nCount;
    return nCount;
}

// 18 option values and the 27 rebindable default bindings.
constexpr int STORED_VALUE_COUNT = 45;

TEST_F(UserOptionsTest, HardwareDefaultsFollowTheEngineLevels)
{
    struct SCase
    {
        // In these rows the grass border is 64 and the billboard distance 3 for each step of the
        // lower of the VPU and PPU levels: VPU 3 with PPU 2 gives 128 and 6. The shadow detail
        // equals the video memory level. A single core holds the machine level at 1 and turns the
        // rag dolls off, even with CPU level 5.
        int nCPU, nVPU, nPPU, nVideoMemory, nCores;
        int nMachine, nResolution, nGrass, nBillboard, nCharacter, nShadow, nTexture;
        bool bRagDoll;
    };
    // A texture detail of 7 is what the options had before: levels above 4 leave it.
    const SCase aCases[] = {
        {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, false},
        {1, 1, 1, 1, 2, 1, 1, 64, 3, 1, 1, 0, true},
        {2, 1, 3, 2, 2, 2, 2, 64, 3, 1, 2, 1, true},
        {3, 3, 2, 3, 4, 3, 2, 128, 6, 3, 3, 2, true},
        {4, 3, 3, 4, 8, 3, 3, 192, 9, 3, 4, 2, true},
        // The grass border of level 4 is 256, which a byte cannot hold: clamped, not wrapped to 0.
        {3, 4, 4, 4, 4, 3, 4, 255, 12, 3, 4, 2, true},
        {5, 2, 2, 6, 1, 1, 2, 128, 6, 2, 6, 7, false},
    };
    for (const SCase& test : aCases)
    {
        m_engine.SetCPULevel(test.nCPU);
        m_engine.SetVPULevel(test.nVPU);
        m_engine.SetPPULevel(test.nPPU);
        m_engine.SetVideoMemoryLevel(test.nVideoMemory);
        m_engine.SetNumberOfCPUCores(test.nCores);
        CUserOptions options;
        // The level is set first because a graphic preset writes a texture detail of its own,
        // which would replace the 7. The hardware defaults must then put the level back to 0, as
        // checked at the end of the loop.
        options.SetGraphicLevel(3);
        options.SetTextureDetail(7);
        options.SetHardwareDefaults();
        SCOPED_TRACE(::testing::Message() << "CPU " << test.nCPU << " VPU " << test.nVPU << " PPU "
                                          << test.nPPU << " memory " << test.nVideoMemory);
        EXPECT_EQ(test.nMachine, options.GetMachineLevel());
        EXPECT_EQ(test.nResolution, options.GetResolution());
        EXPECT_EQ(test.nGrass, options.GetGrassBorder());
        EXPECT_EQ(test.nBillboard, options.GetBillboardDistance());
        EXPECT_EQ(test.nCharacter, options.GetCharacterDetail());
        EXPECT_EQ(test.nShadow, options.GetShadowDetail());
        EXPECT_EQ(test.nTexture, options.GetTextureDetail());
        EXPECT_EQ(test.bRagDoll, options.GetRagDollPhysics());
        // The option is mirrored in a global, which has to change along with it.
        EXPECT_EQ(test.bRagDoll, gbRagDollPhysics);
        EXPECT_EQ(128, options.GetBrightness());
        EXPECT_EQ(128, options.GetContrast());
        EXPECT_FLOAT_EQ(1.0f, options.GetGamma());
        EXPECT_EQ(0, options.GetGraphicLevel());
    }
}

TEST_F(UserOptionsTest, FreshMachineWritesEveryValueAndReloadsComplete)
{
    // The first GetInstance makes the object and loads it; the registry is still empty here, so
    // the load cannot be complete.
    CUserOptions* pOptions = CUserOptions::GetInstance();
    EXPECT_FALSE(pOptions->WasLoadedCompletely());

    // What the game construction does when the first load was not complete.
    pOptions->SetDefaults();
    EXPECT_TRUE(pOptions->Save());
    EXPECT_EQ(6, pOptions->GetSoundVolume());
    EXPECT_EQ(7, pOptions->GetMusicVolume());
    EXPECT_EQ(6, pOptions->GetTerrainSoundVolume());
    EXPECT_EQ(30, pOptions->GetKeyboardSensitivity());
    EXPECT_EQ(30, pOptions->GetMouseSensitivity());

    const std::string sFile = ReadRegistryFile();
    EXPECT_NE(std::string::npos, sFile.find("[Software\\Kelvane Games\\Varandels\\Options]"));
    EXPECT_EQ(STORED_VALUE_COUNT, CountDwordLines(sFile));

    // No defaults are set on this object, so what it holds after Load came from the registry;
    // equal snapshots then show that the values were both written and read.
    CUserOptions reloaded;
    EXPECT_TRUE(reloaded.Load());
    EXPECT_TRUE(reloaded.WasLoadedCompletely());
    EXPECT_EQ(SOptionValues::Of(*pOptions), SOptionValues::Of(reloaded));
}

TEST_F(UserOptionsTest, OneMissingValueMakesTheLoadIncomplete)
{
    SaveDefaults();
    const std::string sFile = ReadRegistryFile();
    const size_t nGamma = sFile.find("\"Gamma\"");
    ASSERT_NE(std::string::npos, nGamma);
    // Joins the text before the Gamma entry to the text after its line end, which takes out that
    // one line and nothing else.
    WriteRegistryFile(sFile.substr(0, nGamma) + sFile.substr(sFile.find('\n', nGamma) + 1));

    CUserOptions options;
    // One absent value is enough for false, although all the others are there.
    EXPECT_FALSE(options.Load());
    EXPECT_FALSE(options.WasLoadedCompletely());
}

TEST_F(UserOptionsTest, EverySetterSavesAtOnce)
{
    struct SCase
    {
        const char* pszValue;
        // Each case calls one setter and then looks up the value of that name; Save is not called
        // in this test, so what is found was written by the setters.
        std::function<void(CUserOptions&)> set;
        DWORD dwStored;
    };
    // The stored number can differ from the argument: a music volume of 200 is limited to 10, and
    // a gamma of 1.2345 is kept in whole thousandths as 1234, the rest being cut off.
    const SCase aCases[] = {
        {"MachineLevel", [](CUserOptions& o) { o.SetMachineLevel(2); }, 2},
        {"Resolution", [](CUserOptions& o) { o.SetResolution(4); }, 4},
        {"SoundVolume", [](CUserOptions& o) { o.SetSoundVolume(9); }, 9},
        {"MusicVolume", [](CUserOptions& o) { o.SetMusicVolume(200); }, 10},
        {"TerrainSoundVolume", [](CUserOptions& o) { o.SetTerrainSoundVolume(1); }, 1},
        {"KeyboardSensitivity", [](CUserOptions& o) { o.SetKeyboardSensitivity(45); }, 45},
        {"MouseSensitivity", [](CUserOptions& o) { o.SetMouseSensitivity(12); }, 12},
        {"Brightness", [](CUserOptions& o) { o.SetBrightness(100); }, 100},
        {"Contrast", [](CUserOptions& o) { o.SetContrast(140); }, 140},
        {"Gamma", [](CUserOptions& o) { o.SetGamma(1.2345f); }, 1234},
        {"GrassBorder", [](CUserOptions& o) { o.SetGrassBorder(200); }, 200},
        {"BillboardDistance", [](CUserOptions& o) { o.SetBillboardDistance(9, 0); }, 9},
        {"CharacterDetail", [](CUserOptions& o) { o.SetCharacterDetail(4); }, 4},
        {"ShadowDetail", [](CUserOptions& o) { o.SetShadowDetail(1); }, 1},
        {"TextureDetail", [](CUserOptions& o) { o.SetTextureDetail(0); }, 0},
        {"RagDollPhysics", [](CUserOptions& o) { o.SetRagDollPhysics(false); }, 0},
        {"GraphicLevel", [](CUserOptions& o) { o.SetGraphicLevel(2); }, 2},
    };
    CUserOptions options;
    options.SetDefaults();
    for (const SCase& test : aCases)
    {
        test.set(options);
        // None of the cases expects 0xDEAD, so a read that leaves the variable alone cannot pass
        // for a stored value.
        DWORD dwValue = 0xDEAD;
        EXPECT_TRUE(ReadOption(test.pszValue, dwValue)) << test.pszValue;
        EXPECT_EQ(test.dwStored, dwValue) << test.pszValue;
    }
}

TEST_F(UserOptionsTest, ANewProcessReadsBackEveryValue)
{
    // The child shares the environment, and so the registry file, but not its memory: what the
    // parent sees later can only have come through the file.
    const pid_t nChild = fork();
    ASSERT_NE(-1, nChild);
    if (nChild == 0)
    {
        CUserOptions* pOptions = CUserOptions::GetInstance();
        pOptions->SetDefaults();
        pOptions->SetMachineLevel(2);
        pOptions->SetResolution(1);
        pOptions->SetSoundVolume(3);
        pOptions->SetMusicVolume(4);
        pOptions->SetTerrainSoundVolume(5);
        pOptions->SetKeyboardSensitivity(61);
        pOptions->SetMouseSensitivity(62);
        pOptions->SetBrightness(90);
        pOptions->SetContrast(170);
        pOptions->SetGamma(0.75f);
        pOptions->SetGrassBorder(77);
        pOptions->SetBillboardDistance(11);
        pOptions->SetCharacterDetail(1);
        pOptions->SetShadowDetail(2);
        pOptions->SetTextureDetail(1);
        pOptions->SetRagDollPhysics(false);
        // Ends the child without destructors or exit handlers. Returning from the test instead
        // would let the child carry on as a second test runner.
        _exit(0);
    }
    int nStatus = 0;
    // The parent must wait before it reads, or the file could still be half written. A child that
    // crashed stops the test here.
    ASSERT_EQ(nChild, waitpid(nChild, &nStatus, 0));
    ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);

    // This is the parent's first use of the instance, so it is made and loaded here, after the
    // child has saved.
    const CUserOptions* pOptions = CUserOptions::GetInstance();
    EXPECT_TRUE(pOptions->WasLoadedCompletely());
    // In the order of SOptionValues: machine level 2, then graphic level 0, which no single setter
    // of the child changed, then resolution 1 and so on.
    const SOptionValues expected{2, 0, 1, 3, 4, 5, 61, 62, 90, 170, 0.75f, 77, 11, 1, 2, 1, false};
    EXPECT_EQ(expected, SOptionValues::Of(*pOptions));
    EXPECT_FALSE(gbRagDollPhysics);

    // A later use after the teardown makes and loads a new instance.
    CUserOptions::DeleteInstance();
    EXPECT_EQ(expected, SOptionValues::Of(*CUserOptions::GetInstance()));
}

TEST_F(UserOptionsTest, StoredFormsOfGammaAndTheFlags)
{
    SaveDefaults();
    // Gamma is stored in thousandths, so 1500 loads as 1.5 and is saved again as 1500.
    WriteOptionDword("Gamma", 1500);
    // Any number but 0 turns a flag on, and the next save writes it as 1, so neither the 5 nor the
    // 2 comes back.
    WriteOptionDword("PostProcess", 5);
    WriteOptionDword("RagDollPhysics", 2);
    CUserOptions options;
    EXPECT_TRUE(options.Load());
    EXPECT_FLOAT_EQ(1.5f, options.GetGamma());
    EXPECT_TRUE(options.GetRagDollPhysics());
    EXPECT_TRUE(gbRagDollPhysics);

    ASSERT_TRUE(options.Save());
    DWORD dwValue = 0;
    ASSERT_TRUE(ReadOption("PostProcess", dwValue));
    EXPECT_EQ(1u, dwValue);
    ASSERT_TRUE(ReadOption("RagDollPhysics", dwValue));
    EXPECT_EQ(1u, dwValue);
    ASSERT_TRUE(ReadOption("Gamma", dwValue));
    EXPECT_EQ(1500u, dwValue);
}

TEST_F(UserOptionsTest, BadValuesKeepTheirDefaultsAndTheNextSaveIsSound)
{
    SaveDefaults();
    std::string sFile = ReadRegistryFile();
    const size_t nBrightness = sFile.find("\"Brightness\"");
    // Replaces the entry up to its line end with text that has neither the quoted name nor the
    // dword mark, so Brightness can no longer be read.
    sFile.replace(nBrightness, sFile.find('\n', nBrightness) - nBrightness, "Brightness = 100 ???");
    WriteRegistryFile(sFile);
    // The right name with the wrong type: a string here, and below two bytes of binary data where
    // a DWORD has four.
    WriteOption("Contrast", REG_SZ, "140", 4);
    const BYTE abShort[] = {1, 2};
    WriteOption("ShadowDetail", REG_BINARY, abShort, sizeof(abShort));
    // These are true DWORDs outside their ranges: the machine level ends at 3 and the character
    // detail at 4, a grass border of 256 no longer fits a byte, and 0xFFFFFFFF would be -1 as a
    // signed resolution.
    WriteOptionDword("MachineLevel", 9);
    WriteOptionDword("GrassBorder", 256);
    WriteOptionDword("CharacterDetail", 5);
    WriteOptionDword("Resolution", 0xFFFFFFFFu);
    WriteOptionDword("SoundVolume", 12);
    WriteOptionDword("MouseSensitivity", 44);

    // The game construction: defaults first, then the registry over them.
    CUserOptions options;
    options.SetDefaults();
    // Taken before the load, since the refused values must still equal these afterwards.
    const SOptionValues defaults = SOptionValues::Of(options);
    // False does not mean that nothing was taken: the mouse sensitivity of 44 is in force after
    // this call.
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(defaults.nBrightness, options.GetBrightness());
    EXPECT_EQ(defaults.nContrast, options.GetContrast());
    EXPECT_EQ(defaults.nShadowDetail, options.GetShadowDetail());
    EXPECT_EQ(defaults.nMachineLevel, options.GetMachineLevel());
    EXPECT_EQ(defaults.nGrassBorder, options.GetGrassBorder());
    EXPECT_EQ(defaults.nCharacterDetail, options.GetCharacterDetail());
    EXPECT_EQ(defaults.nResolution, options.GetResolution());
    // Volumes are clamped to their range rather than refused; sound values load as usual.
    EXPECT_EQ(10, options.GetSoundVolume());
    EXPECT_EQ(44, options.GetMouseSensitivity());

    // The incomplete load makes the construction write every value again.
    options.SetDefaults();
    ASSERT_TRUE(options.Save());
    sFile = ReadRegistryFile();
    // Saving must also drop the unreadable line, not just add a good one beside it.
    EXPECT_EQ(std::string::npos, sFile.find("???"));
    EXPECT_EQ(STORED_VALUE_COUNT, CountDwordLines(sFile));
    CUserOptions reloaded;
    EXPECT_TRUE(reloaded.Load());
    // The second SetDefaults also put the mouse sensitivity back, so the reloaded options equal
    // the defaults in full and the stored 44 is gone.
    EXPECT_EQ(defaults, SOptionValues::Of(reloaded));
}

TEST_F(UserOptionsTest, GraphicPresetsStoreTheirRowAndApplyIt)
{
    struct SCase
    {
        int nLevel;
        // Whether the engine permits shadow detail 4. The preset of level 5 asks for it and falls
        // back to 3 when it is not permitted.
        bool bHighestShadowAllowed;
        int nGrass, nBillboard, nCharacter, nTexture, nResolution, nShadow;
    };
    // Each level above the first adds 63 to the grass border and 3 to the billboard distance, so
    // level 5 has 4 * 63 = 252, which still fits a byte.
    const SCase aCases[] = {
        // clang-format off
        {1, true, 0, 0, 0, 0, 0, 1},
        {2, true, 63, 3, 1, 0, 1, 1},
        {3, true, 126, 6, 2, 1, 2, 2},
        {4, true, 189, 9, 3, 2, 3, 3},
        {5, true, 252, 12, 4, 2, 4, 4},
        {5, false, 252, 12, 4, 2, 4, 3},
        // clang-format on
    };
    for (const SCase& test : aCases)
    {
        SCOPED_TRACE(::testing::Message() << "level " << test.nLevel);
        // Set before the preset is applied, because the preset's shadow detail depends on it.
        m_engine.SetHighestShadowDetailAllowed(test.bHighestShadowAllowed);
        CUserOptions options;
        options.SetDefaults();
        options.SetGraphicLevel(test.nLevel);
        EXPECT_EQ(test.nLevel, options.GetGraphicLevel());
        EXPECT_EQ(test.nGrass, options.GetGrassBorder());
        EXPECT_EQ(test.nBillboard, options.GetBillboardDistance());
        EXPECT_EQ(test.nCharacter, options.GetCharacterDetail());
        EXPECT_EQ(test.nTexture, options.GetTextureDetail());
        EXPECT_EQ(test.nResolution, options.GetResolution());
        EXPECT_EQ(test.nShadow, options.GetShadowDetail());
        EXPECT_EQ(test.nResolution, m_engine.GetResolution());
        // The far distance is 320 for each step of the option and is kept squared: level 2 has 3 *
        // 320 = 960, so 921600.
        EXPECT_FLOAT_EQ(static_cast<float>(test.nBillboard * 320 * test.nBillboard * 320),
                        gfBillboardFarDistanceSq);
        DWORD dwStored = 0;
        ASSERT_TRUE(ReadOption("GrassBorder", dwStored));
        EXPECT_EQ(static_cast<DWORD>(test.nGrass), dwStored);
    }
}

TEST_F(UserOptionsTest, UnchangedGraphicLevelAndRejectedCharacterDetailDoNothing)
{
    CUserOptions options;
    options.SetDefaults();
    options.SetCharacterDetail(2);
    // With the file gone, any save by the calls below would create it again; its absence
    // afterwards shows that nothing was written.
    std::filesystem::remove(RegistryFile());
    const float fDistance2 = gfCharacterLODDistance2;

    // SetDefaults leaves the level at 0, so this is no change and must not apply a preset. The 7
    // below is above the highest character detail, 4, and must be refused before it reaches the
    // globals.
    options.SetGraphicLevel(0);
    options.SetCharacterDetail(7);
    EXPECT_FALSE(std::filesystem::exists(RegistryFile()));
    EXPECT_EQ(2, options.GetCharacterDetail());
    EXPECT_FLOAT_EQ(fDistance2, gfCharacterLODDistance2);
}

TEST_F(UserOptionsTest, CharacterDetailSetsItsLevelOfDetailRow)
{
    struct SCase
    {
        BYTE byDetail;
        // Three distances, then three factors, in the same order as afActual below.
        float afValues[6];
    };
    const SCase aCases[] = {
        {0, {100, 250, 700, 0.03f, 0.015f, 0.01f}},
        {1, {150, 3750, 1050, 0.025f, 0.0125f, 0.006f}},
        {4, {400, 1000, 2800, 0.01f, 0.007f, 0.0019f}},
    };
    CUserOptions options;
    options.SetDefaults();
    for (const SCase& test : aCases)
    {
        options.SetCharacterDetail(test.byDetail);
        // The setter publishes its row in six globals. They are read after each call, because the
        // next detail overwrites them.
        const float afActual[6] = {gfCharacterLODDistance1, gfCharacterLODDistance2, gfCharacterLODDistance3,
                                   gfCharacterLODFactor1,   gfCharacterLODFactor2,   gfCharacterLODFactor3};
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(test.afValues[i], afActual[i])
                << "detail " << int(test.byDetail) << " column " << i;
    }
}

TEST_F(UserOptionsTest, BillboardDistancesDependOnTheCoreType)
{
    struct SCase
    {
        // The core type scales only the near distance: type 2 gives 250 * 5 = 1250, squared in the
        // global. The far one stays at 5 * 320 = 1600 for all of them.
        int nCoreType;
        float fFactor;
    };
    // Without a current render core, asking it (8) gives the factor of any other type.
    const SCase aCases[] = {{0, 1000}, {2, 250}, {7, 250},
                            {6, 1},    {4, 100}, {CUserOptions::CORE_TYPE_CURRENT, 100}};
    CUserOptions options;
    options.SetDefaults();
    // Stores the 5 in advance, so each call in the loop passes an unchanged value.
    options.SetBillboardDistance(5, 0);
    for (const SCase& test : aCases)
    {
        // The distances are set even when the value is unchanged.
        options.SetBillboardDistance(5, test.nCoreType);
        EXPECT_FLOAT_EQ(test.fFactor * 5 * test.fFactor * 5, gfBillboardNearDistanceSq) << test.nCoreType;
        EXPECT_FLOAT_EQ(1600.0f * 1600.0f, gfBillboardFarDistanceSq) << test.nCoreType;
    }
}

TEST_F(UserOptionsTest, VolumeSettersApplyToTheSoundManager)
{
    CQBSoundManager soundManager(nullptr, m_shell.GetLogger());
    // The options find the sound manager through the shell, so it has to be registered before the
    // setters run.
    m_shell.SetSoundManager(&soundManager);
    CUserOptions options;
    options.SetDefaults();
    options.SetSoundVolume(8);
    // 15 is above the volume limit; both the options and the sound manager must end up with 10.
    options.SetTerrainSoundVolume(15);
    options.SetMusicVolume(3);
    EXPECT_EQ(8, soundManager.GetSoundVolume());
    EXPECT_EQ(10, soundManager.GetTerrainSoundVolume());
    EXPECT_EQ(3, soundManager.GetMusicVolume());
    EXPECT_EQ(3, soundManager.GetStoredMusicVolume());
    EXPECT_EQ(10, options.GetTerrainSoundVolume());
    // The manager is a local that ends with this test, while the shell lives on in the fixture, so
    // the pointer has to be taken back.
    m_shell.SetSoundManager(nullptr);
}

TEST_F(UserOptionsTest, SettersApplyToTheEngine)
{
    CUserOptions options;
    options.SetDefaults();
    options.SetResolution(1);
    EXPECT_EQ(1, m_engine.GetResolution());
    // Resolution is an index and not a size: 1 stands for a display mode 1024 pixels wide.
    EXPECT_EQ(1024, m_engine.GetDisplaySettings().m_nWidth);
    options.SetBrightness(90);
    options.SetContrast(150);
    options.SetGamma(1.25f);
    EXPECT_EQ(90, m_engine.GetBrightness());
    EXPECT_EQ(150, m_engine.GetContrast());
    EXPECT_FLOAT_EQ(1.25f, m_engine.GetGamma());

    // Without an engine the options still keep and save their values.
    m_shell.SetEngine(nullptr);
    options.SetResolution(3);
    options.SetGamma(2.0f);
    // The engine object still exists but the shell no longer points to it, so it keeps the
    // resolution 1 set earlier while the options store 3.
    EXPECT_EQ(1, m_engine.GetResolution());
    DWORD dwValue = 0;
    ASSERT_TRUE(ReadOption("Resolution", dwValue));
    EXPECT_EQ(3u, dwValue);
}
} // namespace

TEST_F(UserOptionsTest, SettersRefuseWhatTheNextLoadWouldRefuse)
{
    struct SCase
    {
        const char* pszValue;
        std::function<void(CUserOptions&)> set;
    };
    // Most cases lie just outside a range, on either side. A NaN compares false with everything,
    // so a range test has to be written so that it fails for it, and 1e30 in thousandths would not
    // fit a DWORD.
    const SCase aCases[] = {
        {"MachineLevel", [](CUserOptions& o) { o.SetMachineLevel(7); }},
        {"MachineLevel", [](CUserOptions& o) { o.SetMachineLevel(-1); }},
        {"GraphicLevel", [](CUserOptions& o) { o.SetGraphicLevel(6); }},
        {"GraphicLevel", [](CUserOptions& o) { o.SetGraphicLevel(-2); }},
        {"Resolution", [](CUserOptions& o) { o.SetResolution(-1); }},
        {"ShadowDetail", [](CUserOptions& o) { o.SetShadowDetail(-3); }},
        {"TextureDetail", [](CUserOptions& o) { o.SetTextureDetail(-1); }},
        {"CharacterDetail", [](CUserOptions& o) { o.SetCharacterDetail(5); }},
        {"Gamma", [](CUserOptions& o) { o.SetGamma(-0.5f); }},
        {"Gamma", [](CUserOptions& o) { o.SetGamma(std::numeric_limits<float>::quiet_NaN()); }},
        {"Gamma", [](CUserOptions& o) { o.SetGamma(1e30f); }},
    };
    SaveDefaults();
    CUserOptions options;
    options.SetDefaults();
    ASSERT_TRUE(options.Load());
    // One snapshot serves all the cases, because a refused value must leave the object exactly as
    // it was for the next one.
    const SOptionValues before = SOptionValues::Of(options);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszValue);
        c.set(options);
        EXPECT_EQ(before, SOptionValues::Of(options));
        // Whatever a setter saved, the next start reads back whole.
        CUserOptions next;
        EXPECT_TRUE(next.Load());
    }
    // The extremes the loader accepts are taken and load back.
    options.SetMachineLevel(3);
    options.SetGraphicLevel(5);
    // Comes after the graphic level on purpose: the preset of level 5 writes a shadow detail of
    // its own and would replace this 0.
    options.SetShadowDetail(0);
    CUserOptions next;
    EXPECT_TRUE(next.Load());
    EXPECT_EQ(3, next.GetMachineLevel());
    EXPECT_EQ(5, next.GetGraphicLevel());
    EXPECT_EQ(0, next.GetShadowDetail());
}

TEST_F(UserOptionsTest, OneBadValueKeepsThePlayersOtherSettings)
{
    SaveDefaults();
    WriteOptionDword("MouseSensitivity", 44);
    WriteOptionDword("MusicVolume", 3);
    WriteOptionDword("MachineLevel", 9); // refused by the loader
    WriteOption("Contrast", REG_SZ, "140", 4);

    CUserOptions options;
    // Sets the defaults, takes the stored values that are valid and saves the result. Unlike a
    // second SetDefaults after a failed load, this keeps the player's 44 and 3 while the two bad
    // values fall back.
    options.LoadOverDefaults();
    EXPECT_EQ(44, options.GetMouseSensitivity());
    EXPECT_EQ(3, options.GetMusicVolume());
    CUserOptions defaults;
    defaults.SetDefaults();
    EXPECT_EQ(defaults.GetMachineLevel(), options.GetMachineLevel());
    EXPECT_EQ(defaults.GetContrast(), options.GetContrast());

    // The bad values were written sound beside the player's own.
    CUserOptions reloaded;
    // The load can be complete only if LoadOverDefaults replaced the two bad entries, since
    // nothing else in this test writes them again.
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(SOptionValues::Of(options), SOptionValues::Of(reloaded));
    EXPECT_EQ(44, reloaded.GetMouseSensitivity());
}

TEST_F(UserOptionsTest, BadRegistryValuesAreLogged)
{
    {
        // Any logger made with the setting opens the channels for every logger.
        CLogAllScope logAll;
        CLogger opener;
    }
    SaveDefaults();
    // One value of the right type but out of range and one of the wrong type, as each is logged
    // with a text of its own.
    WriteOptionDword("MachineLevel", 9);
    WriteOption("Contrast", REG_SZ, "140", 4);
    CUserOptions options;
    EXPECT_FALSE(options.Load());
    // A setter's refusal must be logged as well, not only the loader's; the highest graphic level
    // is 5.
    options.SetGraphicLevel(8);
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("User options: \"MachineLevel\" = 9 is out of range (0 to 3)"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("User options: \"Contrast\" is missing or not a DWORD"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("User options: \"GraphicLevel\" = 8 is out of range"), std::string::npos) << sLog;
}
