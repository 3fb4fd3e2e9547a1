// Materials: the record at every version gate, bounded names, the editor's import form, the
// textures a material finds, the shader type derived from them, and the late and special tests.

#include "engine/render/RenderCore.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"
#include "engine/scene/TexLoader.h"
#include "platform/d3d9/Device.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
// Writes material records to a temporary file, through the material's own writer or field by
// field, and reads them back to check what each format version yields. Records carry no length, so
// nearly every file ends in a seal value that is only found if the reader consumed exactly the
// right bytes. Reading also loads textures through the global device and loader, which the fixture
// installs, and a texture that fails to load changes the material's mask. The remaining tests
// cover the shader type derived from that mask, the late and special types, the text import and
// whole arrays.
template <typename T> void Put(CCryptedFile& file, T value)
{
    file.Write(&value, sizeof(T));
}

// The zero byte is the only thing that ends a name; without it the reader would run on into the
// next field.
void PutText(CCryptedFile& file, const std::string& s)
{
    file.Write(s.data(), static_cast<UINT>(s.size()));
    file.WriteChar('\0');
}

class MaterialTest : public ::testing::Test
{
protected:
    MaterialTest()
    {
        gpD3DDevice = &device;
        gpTexLoader = &loader;
    }
    ~MaterialTest() override
    {
        // The globals are cleared in the destructor's body, before the members they point at are
        // destroyed.
        gpTexLoader = nullptr;
        gpD3DDevice = nullptr;
    }

    std::string Path() const { return dir.File("material.bin"); }

    // Returns void because ASSERT_TRUE leaves the function with a plain return; a failure ends
    // this helper, not the test that called it.
    void WriteWith(const std::function<void(CCryptedFile&)>& write)
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), 0));
        write(file);
        ASSERT_TRUE(file.Close());
    }
    // Reads one material of the version; the int after the record must be 0x5EA1.
    CMaterial ReadBack(BYTE nVersion, const char* pszFolder = "")
    {
        CCryptedFile file;
        EXPECT_TRUE(file.Open(Path().c_str(), 1));
        CMaterial material;
        material.Read(file, pszFolder, nVersion);
        // Starts at 0, so a read that fails outright cannot pass for the seal.
        int nSeal = 0;
        file.ReadInt(nSeal);
        EXPECT_EQ(nSeal, 0x5EA1) << "version " << int(nVersion);
        return material;
    }

    CTempDir dir;
    IDirect3DDevice9 device;
    C_TexLoader loader;
};

void ExpectSameMaterial(const CMaterial& a, const CMaterial& b)
{
    EXPECT_EQ(a.m_sName, b.m_sName);
    EXPECT_EQ(a.m_dwTextureMask, b.m_dwTextureMask);
    // D3DMATERIAL9 lays out diffuse, ambient, specular and emissive one after another, so one
    // pointer walks all four colours.
    const D3DCOLORVALUE* pA = &a.m_Material.Diffuse;
    const D3DCOLORVALUE* pB = &b.m_Material.Diffuse;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pA[i].r, pB[i].r);
        EXPECT_EQ(pA[i].g, pB[i].g);
        EXPECT_EQ(pA[i].b, pB[i].b);
        EXPECT_EQ(pA[i].a, pB[i].a);
    }
    EXPECT_EQ(a.m_Material.Power, b.m_Material.Power);
    for (int i = 0; i < CMaterial::TEXTURE_SLOTS; ++i)
    {
        EXPECT_EQ(a.m_sTextureNames[i], b.m_sTextureNames[i]) << i;
        EXPECT_EQ(a.m_fShaderFactors[i], b.m_fShaderFactors[i]) << i;
    }
    EXPECT_EQ(a.m_nCullMode, b.m_nCullMode);
    EXPECT_EQ(a.m_bCastsShadow, b.m_bCastsShadow);
    EXPECT_EQ(a.m_bSceneTexture, b.m_bSceneTexture);
    EXPECT_EQ(a.m_nShaderType, b.m_nShaderType);
}
} // namespace

TEST_F(MaterialTest, TheDefaultRecordIs124BytesAndReadsBackEqual)
{
    const CMaterial original;
    WriteWith([&](CCryptedFile& file) {
        original.Write(file);
        // The size is taken before the seal is written, which would add four bytes.
        EXPECT_EQ(file.GetSize(), 124u);
        Put<int>(file, 0x5EA1);
    });
    ExpectSameMaterial(ReadBack(125), original);
}

TEST_F(MaterialTest, EveryFieldReadsBackWithTheTexturesThatLoad)
{
    // The images must exist before the read, or the mask bits of their slots would be cleared and
    // the comparison would fail.
    for (const char* psz : {"m/a.tga", "m/b.tga", "m/c.tga", "m/d.tga", "m/e.tga", "m/f.tga"})
        WriteFileBytes(psz, MakeTgaImage(1, 1, 0xFF000000u));
    CMaterial original;
    original.m_sName = "Bark";
    original.m_dwTextureMask = 0x3F;
    const char* apszNames[6] = {"a.tga", "b.tga", "c.tga", "d.tga", "e.tga", "f.tga"};
    for (int i = 0; i < 6; ++i)
    {
        original.m_sTextureNames[i] = apszNames[i];
        // Factors run from 0.5 to 5.5, all different, so two swapped slots would show.
        original.m_fShaderFactors[i] = 0.5f + static_cast<float>(i);
    }
    original.m_Material.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    original.m_Material.Ambient = {0.5f, 0.6f, 0.7f, 0.8f};
    original.m_Material.Specular = {0.9f, 1.0f, 1.1f, 1.2f};
    original.m_Material.Emissive = {1.3f, 1.4f, 1.5f, 1.6f};
    original.m_Material.Power = 7.0f;
    original.m_nCullMode = 2;
    original.m_bCastsShadow = false;
    original.m_bSceneTexture = true;
    // The mask 0x3F would derive type 7, so reading 31 back proves that the stored type wins.
    original.m_nShaderType = 31;
    WriteWith([&](CCryptedFile& file) {
        original.Write(file);
        Put<int>(file, 0x5EA1);
    });
    // The folder is used to find the files only: the names read back are still the bare ones.
    const CMaterial read = ReadBack(125, "m/");
    ExpectSameMaterial(read, original);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(read.m_pTextures[i], nullptr) << i;
}

TEST_F(MaterialTest, HandMadeRecordsReadAtEachVersionGate)
{
    // The versions stand in pairs around each gate: 37 and 38 for the shadow byte, 48 and 49 for
    // the type, 58 and 59 for the scene byte, 61 and 62 for the sixth factor. A gate off by one
    // shifts the fields after it and breaks the seal.
    const struct
    {
        BYTE nVersion;
        bool bCasts;  // the record carries a casts-shadow byte (stored false)
        bool bType;   // and the shader type (stored 21)
        bool bScene;  // and the scene-texture byte (stored true)
        bool bFactor; // and the sixth factor (stored 4.0)
    } cases[] = {{37, false, false, false, false}, {38, true, false, false, false}, {48, true, false, false, false},
                 {49, true, true, false, false},   {58, true, true, false, false},  {59, true, true, true, false},
                 {61, true, true, true, false},    {62, true, true, true, true}};
    for (const auto& c : cases)
    {
        WriteWith([&](CCryptedFile& file) {
            PutText(file, "Old");
            Put<int>(file, 0x01 | 0x08); // Water, when derived
            // Four colours of four floats each, then the power.
            for (int i = 0; i < 17; ++i)
                Put<float>(file, 0.5f);
            PutText(file, "none.tga"); // slot 0: does not load
            // Mask bits and slots are not numbered alike: bit 0x08 goes with slot 4, and the
            // import test below pairs 0x10 with slot 2.
            PutText(file, "none.tga"); // slot 4
            for (int i = 0; i < 5; ++i)
                Put<float>(file, 2.0f);
            if (c.bFactor)
                Put<float>(file, 4.0f);
            Put<int>(file, 2);
            if (c.bCasts)
                Put<BYTE>(file, 0);
            if (c.bType)
                Put<DWORD>(file, 21);
            if (c.bScene)
                Put<BYTE>(file, 1);
            Put<int>(file, 0x5EA1);
        });
        const CMaterial m = ReadBack(c.nVersion);
        // Without the byte the material keeps casting a shadow; with it, the stored 0 switches
        // that off.
        EXPECT_EQ(m.m_bCastsShadow, !c.bCasts) << int(c.nVersion);
        // Before version 49 the type comes from the mask as stored: 0x09 gives 10. Had the bits of
        // the missing textures been cleared first, mask 0 would have given 0.
        EXPECT_EQ(m.m_nShaderType, c.bType ? 21 : 10) << int(c.nVersion);
        EXPECT_EQ(m.m_bSceneTexture, c.bScene) << int(c.nVersion);
        EXPECT_EQ(m.m_fShaderFactors[5], c.bFactor ? 4.0f : 1.0f) << int(c.nVersion);
        EXPECT_EQ(m.m_fShaderFactors[4], 2.0f) << int(c.nVersion);
        EXPECT_EQ(m.m_nCullMode, 2);
        // Neither texture loads: both bits are cleared and the stored or derived type stays.
        EXPECT_EQ(m.m_dwTextureMask, 0u);
        // The name outlives the failed load, even though its mask bit is gone.
        EXPECT_EQ(m.m_sTextureNames[4], "none.tga");
    }
}

TEST_F(MaterialTest, StoredCullModesOutsideOneToThreeReadAsThree)
{
    for (int nStored : {0, 1, 2, 3, 7, -1})
    {
        CMaterial original;
        original.m_nCullMode = nStored;
        WriteWith([&](CCryptedFile& file) {
            original.Write(file);
            Put<int>(file, 0x5EA1);
        });
        // 0, 7 and -1 come back as 3, while 1, 2 and 3 keep their value.
        EXPECT_EQ(ReadBack(125).m_nCullMode, nStored >= 1 && nStored <= 3 ? nStored : 3) << nStored;
    }
}

TEST_F(MaterialTest, LongNamesAreWrittenCutAndReadWithTheNextFieldInPlace)
{
    CMaterial original;
    original.m_sName = std::string(300, 'n').c_str();
    original.m_dwTextureMask = 0x01;
    // One mask bit, so one texture name is stored. No such file exists, yet the name is still kept
    // after reading.
    original.m_sTextureNames[0] = std::string(280, 't').c_str();
    original.m_Material.Power = 3.0f;
    WriteWith([&](CCryptedFile& file) {
        original.Write(file);
        Put<int>(file, 0x5EA1);
    });
    const CMaterial read = ReadBack(125);
    EXPECT_EQ(read.m_sName.GetLength(), 255);
    EXPECT_EQ(read.m_sTextureNames[0].GetLength(), 255);
    EXPECT_EQ(read.m_Material.Power, 3.0f);

    // A longer name from another writer is kept to 256 characters and the rest is passed over.
    WriteWith([&](CCryptedFile& file) {
        // The reader keeps 256 characters and skips the other 144 up to the zero byte. If it
        // stopped at 256, the mask would be read out of the leftover x characters.
        PutText(file, std::string(400, 'x'));
        // An empty mask means no texture names follow the colours.
        Put<int>(file, 0);
        for (int i = 0; i < 17; ++i)
            Put<float>(file, 6.0f);
        for (int i = 0; i < 6; ++i)
            Put<float>(file, 1.0f);
        Put<int>(file, 3);
        Put<BYTE>(file, 1);
        Put<DWORD>(file, 0);
        Put<BYTE>(file, 0);
        Put<int>(file, 0x5EA1);
    });
    const CMaterial foreign = ReadBack(62);
    EXPECT_EQ(foreign.m_sName.GetLength(), 256);
    EXPECT_EQ(foreign.m_Material.Power, 6.0f);
}

TEST(MaterialShaderType, DerivedFromTheTextureMask)
{
    // Without bit 0x01 the type is 0 whatever else is set, as 0x3E shows, and 0x02 changes
    // nothing: 0x3D and 0x3F both give 7. Bit 0x04 matters only in company: it turns 0x31 from 3
    // into 5 and 0x19 from 4 into 6, but 0x15 stays 2 like 0x11.
    const struct
    {
        DWORD dwMask;
        int nType;
    } cases[] = {{0x00, 0},  {0x02, 0},  {0x3E, 0},  {0x01, 1},  {0x03, 1},  {0x01 | 0x08, 10}, {0x11, 2},
                 {0x31, 3},  {0x35, 5},  {0x19, 4},  {0x1D, 6},  {0x39, 8},  {0x3D, 7},         {0x3F, 7},
                 {0x15, 2}};
    for (const auto& c : cases)
    {
        CMaterial m;
        // A value outside the table, so a mask that derives 0 must really have been written.
        m.m_nShaderType = 99;
        m.m_dwTextureMask = c.dwMask;
        m.DeriveShaderType();
        EXPECT_EQ(m.GetShaderType(), c.nType) << std::hex << c.dwMask;
    }
}

TEST(MaterialShaderType, LateAndSpecialTypes)
{
    C_RenderCore core;
    for (int nType = 0; nType < MATERIAL_TYPE_COUNT; ++nType)
    {
        CMaterial m;
        m.m_nShaderType = nType;
        const bool bAlwaysLate = nType == 8 || nType == 9 || nType == 10 || nType == 11 || nType == 25;
        // These two types are rendered late only while the render core has occlusion on.
        const bool bOcclusion = nType == 21 || nType == 32;
        EXPECT_EQ(m.IsLateRendered(), bAlwaysLate) << nType;
        gpRenderCore = &core;
        core.m_bOcclusion = true;
        EXPECT_EQ(m.IsLateRendered(), bAlwaysLate || bOcclusion) << nType;
        core.m_bOcclusion = false;
        EXPECT_EQ(m.IsLateRendered(), bAlwaysLate) << nType;
        // Reset in each round, so the first check of the next type runs without a render core, and
        // the global does not outlast the local core.
        gpRenderCore = nullptr;
        const bool bSpecial = nType == 7 || nType == 8 || nType == 9 || nType == 18 || nType == 19 || nType == 20 ||
                              nType == 32;
        EXPECT_EQ(m.IsVelvetGlassOrEmissiveType(), bSpecial) << nType;
    }
    // Names are looked up by type number, so these spot checks catch an entry added or dropped
    // ahead of them, which would shift the rest.
    EXPECT_STREQ(gsMaterialTypeNames[0], "Flat");
    EXPECT_STREQ(gsMaterialTypeNames[25], "Fade: Ghost to Detailed(GI)ShinyColored");
    EXPECT_STREQ(gsMaterialTypeNames[36], "Detailed(GI) Shiny Colored Chromatic AlphaBlended");
    EXPECT_STREQ(gsMaterialTypeNames[37], "Last");
}

TEST_F(MaterialTest, TheTextImportReadsItsHeaderedFormAndDefaultsOtherwise)
{
    WriteFileBytes("imp/skin.tga", MakeTgaImage(1, 1, 0xFF000000u));
    WriteWith([&](CCryptedFile& file) {
        file.Printf("%s", "Tolmen Material CF\n");
        // Two bits, so two names follow, each ended by a line feed. Unlike the binary record, the
        // names come after the factors, and there are only five factors.
        Put<int>(file, 0x01 | 0x10);
        for (int i = 0; i < 17; ++i)
            Put<float>(file, 0.25f);
        for (int i = 0; i < 5; ++i)
            Put<float>(file, 3.0f);
        file.Printf("%s", "skin.tga\n");
        file.Printf("%s", "missing.tga\n");
        file.Printf("%s", "Some Other Header\n");
        Put<int>(file, 0x5EA1);
    });
    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 1));
    CMaterialArray array;
    array.ReadTextMaterial("imp/", file);
    // This call meets the other header, takes just that line and adds a default material; the seal
    // after it is still in place.
    array.ReadTextMaterial("imp/", file);
    int nSeal = 0;
    file.ReadInt(nSeal);
    EXPECT_EQ(nSeal, 0x5EA1);
    ASSERT_EQ(array.m_aMaterials.GetCount(), 2);
    const CMaterial& imported = *array.m_aMaterials[0];
    EXPECT_EQ(imported.m_sTextureNames[0], "skin.tga");
    EXPECT_EQ(imported.m_sTextureNames[2], "missing.tga");
    // Only slot 0 loads, so the type is derived from 0x01 alone.
    EXPECT_EQ(imported.m_dwTextureMask, 0x01u);
    // The stored mask 0x11 would give 2. Here the type is derived after the missing texture's bit
    // is cleared, unlike in old binary records.
    EXPECT_EQ(imported.m_nShaderType, 1);
    EXPECT_EQ(imported.m_fShaderFactors[4], 3.0f);
    EXPECT_EQ(imported.m_fShaderFactors[5], 1.0f);
    EXPECT_EQ(imported.m_Material.Power, 0.25f);
    ExpectSameMaterial(*array.m_aMaterials[1], CMaterial());
}

TEST_F(MaterialTest, ArraysCopyTheirMaterialsAndRefuseCountsPastTheData)
{
    CMaterialArray original;
    original.m_aMaterials.Add(new CMaterial());
    original.m_aMaterials.Add(new CMaterial());
    original.m_aMaterials[1]->m_sName = "Second";
    const CMaterialArray copy(original);
    ASSERT_EQ(copy.m_aMaterials.GetCount(), 2);
    // The copy holds material objects of its own, equal in content but at other addresses.
    EXPECT_NE(copy.m_aMaterials[1], original.m_aMaterials[1]);
    ExpectSameMaterial(*copy.m_aMaterials[1], *original.m_aMaterials[1]);

    WriteWith([&](CCryptedFile& file) {
        original.Write(file);
        // Three arrays now stand back to back: two materials, an empty one with count 0, and a
        // count of 1000 backed by a single record.
        Put<DWORD>(file, 0);
        Put<DWORD>(file, 1000);
        CMaterial().Write(file);
    });
    // Opened before the reads, so that the refusal's message is captured.
    CCurrentLogScope logged;
    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 1));
    CMaterialArray read, empty, tooMany;
    EXPECT_TRUE(read.Read(file, "", 125));
    // A count of zero is a valid array, so the read succeeds and leaves the file at the next
    // count.
    EXPECT_TRUE(empty.Read(file, "", 125));
    EXPECT_FALSE(tooMany.Read(file, "", 125));
    EXPECT_EQ(read.m_aMaterials.GetCount(), 2);
    EXPECT_EQ(read.m_aMaterials[1]->m_sName, "Second");
    EXPECT_EQ(empty.m_aMaterials.GetCount(), 0);
    // Refusal leaves the array empty: the one record that is present is not kept either.
    EXPECT_EQ(tooMany.m_aMaterials.GetCount(), 0);
    EXPECT_NE(ReadSystemLog().find("CMaterialArray: 1000 materials"), std::string::npos);
}
