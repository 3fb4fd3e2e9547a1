// The texture cache: the candidate files of a request, the key, the device's limits, resource
// priorities, refreshing, and loads from two threads.

#include "engine/scene/TexLoader.h"
#include "platform/d3d9/Device.h"
#include "system/core/CoreFrameServices.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Stands in for the running core and answers nothing but its type, which is what the priority test
// varies.
class CCoreOfType : public ICoreFrameServices
{
public:
    explicit CCoreOfType(int nType) : m_nType(nType) {}
    int GetCoreType() const override { return m_nType; }
    void RenderFrame(bool, int) override {}

private:
    int m_nType;
};

class TexLoaderTest : public ::testing::Test
{
protected:
    TexLoaderTest() { gpD3DDevice = &device; }
    ~TexLoaderTest() override { gpD3DDevice = nullptr; }

    // The pointer starts as a non-null junk value, so a failed load has to write null itself: if
    // it returned false and left the 1 in place, the comparison would fail. A width of -1 asks for
    // the file's own size.
    IDirect3DTexture9* Load(const char* pszPath, bool bNormal = false, bool bInterface = false, bool bMips = true,
                            int nWidth = -1)
    {
        IDirect3DTexture9* pTexture = reinterpret_cast<IDirect3DTexture9*>(1);
        const bool bLoaded = loader.LoadTexture(pszPath, &pTexture, bNormal, bInterface, bMips, nWidth);
        EXPECT_EQ(bLoaded, pTexture != nullptr) << pszPath;
        return pTexture;
    }

    // Members are destroyed in reverse order: the loader goes first, while the device its textures
    // came from is still there, and the directory goes last.
    CTempDir dir;
    IDirect3DDevice9 device;
    C_TexLoader loader;
};

// The writer of the files and both loading threads build their names here, m0.tga to m7.tga, so
// they always agree.
std::string NumberedName(int i)
{
    std::string s = "m";
    s += std::to_string(i);
    s += ".tga";
    return s;
}

// A null texture gives a text no file has, so a missing load shows as a readable mismatch instead
// of a crash.
std::string NameOf(const IDirect3DTexture9* pTexture)
{
    return pTexture ? std::string(pTexture->GetName()) : std::string("(none)");
}
} // namespace

// Each pass removes the file that has just answered, so pass i can only be answered by candidate
// i. In pass 2 both Medium files are gone and Textures/stone.dds is next.
TEST_F(TexLoaderTest, ARequestTriesItsEightCandidatesInOrder)
{
    // The request's folder comes before CommonTextures, the detail folder before the plain one,
    // and .dds before .tga, even though the request itself says .tga.
    const char* apszCandidates[8] = {"Textures/Medium/stone.dds",       "Textures/Medium/stone.tga",
                                     "Textures/stone.dds",              "Textures/stone.tga",
                                     "CommonTextures/Medium/stone.dds", "CommonTextures/Medium/stone.tga",
                                     "CommonTextures/stone.dds",        "CommonTextures/stone.tga"};
    for (const char* psz : apszCandidates)
        WriteFileBytes(psz, std::string(psz).ends_with(".dds") ? MakeDdsImage(2, 2, 0xFF00FF00u)
                                                               : MakeTgaImage(2, 2, 0xFF0000FFu));
    // The names as the loader builds them: the request's folder keeps its own separator.
    const char* apszNames[8] = {"Textures\\Medium/stone.dds",       "Textures\\Medium/stone.tga",
                                "Textures\\stone.dds",              "Textures\\stone.tga",
                                "CommonTextures\\Medium/stone.dds", "CommonTextures\\Medium/stone.tga",
                                "CommonTextures\\stone.dds",        "CommonTextures\\stone.tga"};
    loader.SetTextureDetail(1);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(NameOf(Load("Textures\\stone.tga")), apszNames[i]);
        // Without this the cache would answer the next pass with the texture of the removed file,
        // and the next candidate would never be tried.
        loader.ReleaseAll();
        std::filesystem::remove(apszCandidates[i]);
    }
    EXPECT_EQ(Load("Textures\\stone.tga"), nullptr);
    // A failed request leaves no entry behind.
    EXPECT_EQ(loader.GetTextureCount(), 0);
}

TEST_F(TexLoaderTest, ANameWithoutADotTriesOnlyTheBareName)
{
    WriteFileBytes("Textures/stone", MakeTgaImage(2, 2, 0xFF0000FFu));
    // A bait: a request for stone.tga would find this file first at level 1, but a name without a
    // dot must pass it by.
    WriteFileBytes("Textures/Medium/stone.dds", MakeDdsImage(2, 2, 0xFF0000FFu));
    loader.SetTextureDetail(1);
    EXPECT_EQ(NameOf(Load("Textures/stone")), "Textures/stone");
}

TEST_F(TexLoaderTest, DetailLevelsOutsideTheTableAreClampedWhenTheyLoad)
{
    for (const char* psz : {"Low/a.tga", "Medium/a.tga", "High/a.tga"})
        WriteFileBytes(psz, MakeTgaImage(1, 1, 0xFF000000u));
    const struct
    {
        int nSet;
        int nStored;
        const char* pszLoaded;
    } cases[] = {{5, 2, "High/a.tga"}, {-3, 0, "Low/a.tga"}, {1, 1, "Medium/a.tga"}};
    for (const auto& c : cases)
    {
        loader.ReleaseAll();
        loader.SetTextureDetail(c.nSet);
        // The load comes before the check of the stored level, because it is the load that clamps:
        // 5 becomes 2 and -3 becomes 0.
        EXPECT_EQ(NameOf(Load("a.tga")), c.pszLoaded) << c.nSet;
        EXPECT_EQ(loader.GetTextureDetail(), c.nStored) << c.nSet;
    }
}

// One file gives five textures here: the plain one, one for each of the three flags, and one more
// at level 0. A missing part of the key would make two of these requests share a pointer.
TEST_F(TexLoaderTest, TheFlagsAndTheLevelArePartOfTheKeyAndAHitReadsNoFile)
{
    WriteFileBytes("t.tga", MakeTgaImage(4, 4, 0xFF102030u));
    IDirect3DTexture9* pPlain = Load("t.tga");
    ASSERT_NE(pPlain, nullptr);
    EXPECT_NE(Load("t.tga", true), pPlain);
    EXPECT_NE(Load("t.tga", false, true), pPlain);
    EXPECT_NE(Load("t.tga", false, false, false), pPlain);
    EXPECT_EQ(loader.GetTextureCount(), 4);
    loader.SetTextureDetail(0);
    EXPECT_NE(Load("t.tga"), pPlain);
    loader.SetTextureDetail(2);
    // With the file gone, the same request is still answered: from the cache.
    std::filesystem::remove("t.tga");
    EXPECT_EQ(Load("t.tga"), pPlain);
    EXPECT_EQ(loader.GetTextureCount(), 5);
    // A 4 x 4 image has levels of 4, 2 and 1, which makes three; without mips there is just the
    // first.
    EXPECT_EQ(pPlain->GetLevelCount(), 3u);
    EXPECT_EQ(Load("t.tga", false, false, false) ->GetLevelCount(), 1u);
}

TEST_F(TexLoaderTest, TwoPathsOfOneHashGetTwoTextures)
{
    // These two names have one 32-bit hash.
    WriteFileBytes("7wm9ivqtdj", MakeTgaImage(1, 1, 0xFF000001u));
    // The sizes differ on purpose: a width of 2 for the second name proves it got its own image
    // and not the entry found under the shared hash.
    WriteFileBytes("v_oqv_fu5t", MakeTgaImage(2, 2, 0xFF000002u));
    IDirect3DTexture9* pFirst = Load("7wm9ivqtdj");
    IDirect3DTexture9* pSecond = Load("v_oqv_fu5t");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ(pSecond->GetSurface()->GetWidth(), 2u);
}

// A width or height of -1 or 0 takes the file's own, and the scale is applied afterwards: in the
// last row 4 * 0.75 gives a height of 3.
TEST_F(TexLoaderTest, SizesFollowTheRequestTheScaleAndTheDevicesLimits)
{
    WriteFileBytes("big.tga", MakeTgaImage(8, 4, 0xFF000000u));
    // Makes the 32 of the second row too wide. The result is then the file's 8 * 0.5 = 4, not the
    // limit's 16 * 0.5 = 8.
    device.SetMaxTextureWidth(16);
    const struct
    {
        int nWidth;
        int nHeight;
        float fScaleX;
        float fScaleY;
        UINT nExpectedWidth;
        UINT nExpectedHeight;
    } cases[] = {{-1, -1, 1.0f, 1.0f, 8, 4}, {32, -1, 0.5f, 1.0f, 4, 4}, {0, 2, 1.0f, 1.0f, 8, 2},
                 {6, -1, 1.0f, 0.75f, 6, 3}};
    for (const auto& c : cases)
    {
        // Keeps a row from being answered with a texture that an earlier row left in the cache.
        loader.ReleaseAll();
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_TRUE(loader.LoadTexture("big.tga", &pTexture, false, false, true, c.nWidth, c.nHeight, c.fScaleX,
                                       c.fScaleY));
        EXPECT_EQ(pTexture->GetSurface()->GetWidth(), c.nExpectedWidth) << c.nWidth;
        EXPECT_EQ(pTexture->GetSurface()->GetHeight(), c.nExpectedHeight) << c.nWidth;
    }
}

TEST_F(TexLoaderTest, FilesThatAreNoImageDoNotLoad)
{
    WriteFileBytes("x.tga", "x");
    // A plain DDS file has 128 bytes before its pixels, so the cut keeps the whole header and
    // leaves only 12 bytes after it.
    WriteFileBytes("cut.dds", MakeDdsImage(4, 4, 0xFF000000u).substr(0, 140));
    EXPECT_EQ(Load("x.tga"), nullptr);
    EXPECT_EQ(Load("cut.dds"), nullptr);
    EXPECT_EQ(Load("missing.tga"), nullptr);
    EXPECT_EQ(loader.GetTextureCount(), 0);
}

TEST_F(TexLoaderTest, BattleAndDeploymentTexturesGetTheHighPriority)
{
    WriteFileBytes("p.tga", MakeTgaImage(1, 1, 0xFF000000u));
    IDirect3DTexture9* pTexture = Load("p.tga");
    // No core is set yet, and the priority stays at 0.
    EXPECT_EQ(pTexture->GetPriority(), 0u);
    const struct
    {
        int nType;
        DWORD nPriority;
    } cases[] = {{ICoreFrameServices::CORE_TYPE_BATTLE, 65000}, {ICoreFrameServices::CORE_TYPE_MENU, 0},
                 {ICoreFrameServices::CORE_TYPE_DEPLOY, 65000}, {ICoreFrameServices::CORE_TYPE_MANAGEMENT, 0},
                 {ICoreFrameServices::CORE_TYPE_STRATEGIC_MAP, 65000}};
    // Nothing is released between the rows, so the priority has to follow the core of the moment,
    // down to 0 again as well as up to 65000.
    for (const auto& c : cases)
    {
        CCoreOfType core(c.nType);
        gpCoreFrameServices = &core;
        EXPECT_EQ(Load("p.tga")->GetPriority(), c.nPriority) << c.nType;
        // The core dies at the end of this pass, so the global must not keep its address.
        gpCoreFrameServices = nullptr;
    }
}

// Follows two holders of one texture through a change of level, a forced reload and a reload that
// fails. RefreshTexture takes the holder's address because it may replace the pointer.
TEST_F(TexLoaderTest, RefreshFollowsTheDetailLevelAndForcesOncePerTexture)
{
    WriteFileBytes("Low/r.tga", MakeTgaImage(1, 1, 0xFF000000u));
    WriteFileBytes("High/r.tga", MakeTgaImage(2, 2, 0xFF000000u));
    IDirect3DTexture9* pHolder = Load("r.tga");
    IDirect3DTexture9* pOtherHolder = pHolder;
    ASSERT_NE(pHolder, nullptr);

    IDirect3DTexture9* pNull = nullptr;
    EXPECT_FALSE(loader.RefreshTexture(&pNull, false));
    // An address the loader never handed out: the call answers true and leaves the holder as it
    // is.
    IDirect3DTexture9* pUnknown = reinterpret_cast<IDirect3DTexture9*>(&device);
    EXPECT_TRUE(loader.RefreshTexture(&pUnknown, false));
    EXPECT_EQ(pUnknown, reinterpret_cast<IDirect3DTexture9*>(&device));

    // Same level, no force: nothing is reloaded.
    IDirect3DTexture9* const pFirst = pHolder;
    EXPECT_TRUE(loader.RefreshTexture(&pHolder, false));
    EXPECT_EQ(pHolder, pFirst);

    loader.SetTextureDetail(0);
    EXPECT_TRUE(loader.RefreshTexture(&pHolder, false));
    EXPECT_EQ(NameOf(pHolder), "Low/r.tga");
    // The other holder still has the released pointer; it is led to the new texture.
    EXPECT_TRUE(loader.RefreshTexture(&pOtherHolder, false));
    EXPECT_EQ(pOtherHolder, pHolder);

    // A forced refresh reloads once; the texture it made is not reloaded again.
    EXPECT_TRUE(loader.RefreshTexture(&pHolder, true));
    IDirect3DTexture9* const pForced = pHolder;
    EXPECT_TRUE(loader.RefreshTexture(&pHolder, true));
    EXPECT_EQ(pHolder, pForced);
    // A reload replaces its entry instead of adding one, so after all these refreshes there is
    // still a single texture.
    EXPECT_EQ(loader.GetTextureCount(), 1);

    // A reload that finds no file leaves the holder null.
    loader.SetTextureDetail(2);
    // Low/r.tga is still on the disk, but a request at level 2 does not fall back to another
    // level's folder.
    std::filesystem::remove("High/r.tga");
    EXPECT_FALSE(loader.RefreshTexture(&pHolder, false));
    EXPECT_EQ(pHolder, nullptr);
}

TEST_F(TexLoaderTest, ANormalMapIsComputedFromTheRedChannel)
{
    // Red rises left to right: the normal leans against x; a flat row stays upright in y.
    std::vector<std::uint32_t> aRamp;
    // Both rows hold red 0, 2, 4, so the slope runs along x alone and the y part of the normal
    // stays at its middle value, 128.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            aRamp.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 2) << 16);
    WriteFileBytes("h.tga", MakeTgaImage(3, 2, aRamp));
    WriteFileBytes("flat.tga", MakeTgaImage(2, 2, 0xFF808080u));
    const IDirect3DTexture9* pFlat = Load("flat.tga", true);
    const std::vector<BYTE>& aFlat = pFlat->GetSurface()->GetBytes();
    // The bytes lie as blue, green, red, alpha, which is why z comes first. A part of 0 is stored
    // as 128 and a part of 1 as 255, so the flat map's normal is (0, 0, 1).
    EXPECT_EQ(aFlat[0], 255); // z
    EXPECT_EQ(aFlat[1], 128); // y
    EXPECT_EQ(aFlat[2], 128); // x
    EXPECT_EQ(aFlat[3], 255);
    EXPECT_EQ(pFlat->GetLevelCount(), 2u);
    // At four bytes a pixel, offset 4 is the middle pixel of the first row. Its slope of 2 / 255 *
    // 100, about 0.78, gives a normalised x near -0.62, stored near 49 and so well under 100.
    const std::vector<BYTE>& aRampNormal = Load("h.tga", true)->GetSurface()->GetBytes();
    // Centre pixel: slope 2/255 per pixel, amplitude 100.
    EXPECT_LT(aRampNormal[4 + 2], 100);
    EXPECT_EQ(aRampNormal[4 + 1], 128);
}

// The threads walk the names in opposite directions and meet around the middle, where both may ask
// for one key at the same moment.
TEST_F(TexLoaderTest, TwoThreadsLoadingAtOnceShareOneEntryPerKey)
{
    for (int i = 0; i < 8; ++i)
        WriteFileBytes(NumberedName(i), MakeTgaImage(2, 2, 0xFF000000u));
    // Sized before the threads start, so the vectors never reallocate, and each thread writes to
    // its own.
    std::vector<IDirect3DTexture9*> aFirst(8), aSecond(8);
    auto run = [this](std::vector<IDirect3DTexture9*>& aOut, bool bReverse) {
        for (int k = 0; k < 8; ++k)
        {
            const int i = bReverse ? 7 - k : k;
            loader.LoadTexture(NumberedName(i).c_str(), &aOut[static_cast<size_t>(i)], false,
                               false, true);
        }
    };
    // std::thread copies its arguments, so std::ref is needed to let the results reach these
    // vectors.
    std::thread first(run, std::ref(aFirst), false);
    std::thread second(run, std::ref(aSecond), true);
    first.join();
    second.join();
    // Read only after both joins. Equal pointers mean one texture per key; the count of 8 rules
    // out that the vectors agree merely because every load failed.
    EXPECT_EQ(aFirst, aSecond);
    EXPECT_EQ(loader.GetTextureCount(), 8);
}
