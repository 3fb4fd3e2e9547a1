/*
 * Turns a stored material record into a CMaterial with its textures, and back. Read and ReadText
 * fill the fields, then LoadTextures rebuilds m_dwTextureMask from the names that really load, so
 * the mask stands for stored names during reading and for loaded textures afterwards. Write puts
 * out the newest layout only, so its order has to match Read's with every version gate open.
 */
#include "engine/scene/Material.h"

#include "engine/render/RenderCore.h"
#include "engine/scene/BoundedText.h"
#include "engine/scene/TexLoader.h"
#include "system/foundation/files/CryptedFile.h"

// Indexed by m_nShaderType, so the position of an entry is its meaning: inserting one in the
// middle would rename the types stored in existing files.
const char* const gsMaterialTypeNames[MATERIAL_TYPE_COUNT] = {
    "Flat",
    "Colored",
    "Shiny Colored",
    "Detailed Shiny Colored",
    "Detailed(GI) Shiny Colored",
    "Detailed Shiny Colored Chromatic",
    "Detailed(GI) Shiny Colored Chromatic",
    "Velvet(BT)",
    "Glass(BT)",
    "DenseGlass(BT)",
    "Water",
    "Ghost Shader",
    "Parallax(BT)",
    "UNKNOWN",
    "Active Terrain",
    "Passive Terrain",
    "Detailed Active Terrain",
    "Detailed Passive Terrain",
    "Emissive(BT)",
    "Colored(BT)",
    "Detailed Shiny Colored(BT)",
    "Occlusion",
    "Z-Offset",
    "Detail-Mapped",
    "Velvet",
    "Fade: Ghost to Detailed(GI)ShinyColored",
    "Detail-Mapped(NonGI)",
    "Emissive",
    "DetailSpecular-Mapped",
    "Weather Dependent",
    "Velvet Terrain",
    "NormalSpecular Terrain",
    "Occlusion (BT)",
    "Parallax Terrain",
    "Skinned_AlphaBlended",
    "BT_NonParallax Terrain",
    "Detailed(GI) Shiny Colored Chromatic AlphaBlended",
    "Last",
};

namespace
{
// The record's version gates.
constexpr BYTE VERSION_CASTS_SHADOW = 38;
constexpr BYTE VERSION_SHADER_TYPE = 49;
constexpr BYTE VERSION_SCENE_TEXTURE = 59;
constexpr BYTE VERSION_SIXTH_FACTOR = 62;

// Stored alpha, red, green, blue.
void WriteColour(CCryptedFile& file, const D3DCOLORVALUE& c)
{
    file.WriteFloat(c.a);
    file.WriteFloat(c.r);
    file.WriteFloat(c.g);
    file.WriteFloat(c.b);
}

// The stored order, ambient before diffuse, is not the member order of D3DMATERIAL9, so the
// structure cannot be read as one block.
void ReadColours(CCryptedFile& file, D3DMATERIAL9& m)
{
    file.ReadColor(m.Ambient);
    file.ReadColor(m.Diffuse);
    file.ReadColor(m.Specular);
    file.ReadColor(m.Emissive);
    file.ReadFloat(m.Power);
}
} // namespace

CMaterial::CMaterial() : m_sName("Untitled Material")
{
    m_Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Material.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    m_Material.Power = 20.0f;
}

void CMaterial::LoadTextures(const CString& sFolder)
{
    m_dwTextureMask = 0;
    for (int i = 0; i < TEXTURE_SLOTS; ++i)
    {
        if (m_sTextureNames[i].IsEmpty())
            continue;
        m_pTextures[i] = nullptr;
        // Folder and name are joined as they stand, so sFolder has to end in its separator.
        if (gpTexLoader && gpTexLoader->LoadTexture(sFolder + m_sTextureNames[i], &m_pTextures[i], false, false, true))
            m_dwTextureMask |= SLOT_BITS[i];
    }
}

// Picks the type from the mask alone; bit 0x02 plays no part. Mask 0x19 has 0x01, 0x10 and 0x08
// but neither 0x20 nor 0x04, giving 4; with 0x04 added (0x1D) it gives 6, and 0x09, lacking 0x10,
// gives 10.
void CMaterial::DeriveShaderType()
{
    const DWORD m = m_dwTextureMask;
    if (!(m & 0x01))
        m_nShaderType = 0;
    else if (!(m & 0x10))
        m_nShaderType = (m & 0x08) ? 10 : 1;
    else if (m & 0x08)
        m_nShaderType = (m & 0x20) ? ((m & 0x04) ? 7 : 8) : ((m & 0x04) ? 6 : 4);
    else
        m_nShaderType = (m & 0x20) ? ((m & 0x04) ? 5 : 3) : 2;
}

bool CMaterial::IsLateRendered() const
{
    switch (m_nShaderType)
    {
    case 8:
    case 9:
    case 10:
    case 11:
    case 25:
        return true;
    // These two count as late only while a render core exists and has occlusion on.
    case 21:
    case 32:
        return gpRenderCore && gpRenderCore->IsOcclusionOn();
    default:
        return false;
    }
}

// Goes by number, not by display name: 24 and 27, shown as Velvet and Emissive, give false, while
// their (BT) forms 7 and 18 give true.
bool CMaterial::IsVelvetGlassOrEmissiveType() const
{
    switch (m_nShaderType)
    {
    case 7:
    case 8:
    case 9:
    case 18:
    case 19:
    case 20:
    case 32:
        return true;
    default:
        return false;
    }
}

void CMaterial::Write(CCryptedFile& file) const
{
    WriteBoundedText(file, m_sName, NAME_BOUND);
    file.WriteInt(static_cast<int>(m_dwTextureMask));
    WriteColour(file, m_Material.Ambient);
    WriteColour(file, m_Material.Diffuse);
    WriteColour(file, m_Material.Specular);
    WriteColour(file, m_Material.Emissive);
    file.WriteFloat(m_Material.Power);
    // Only names whose bit is set are stored; Read uses the mask written above to know which ones
    // follow. LoadTextures leaves the bit of a failed texture clear, so that name is not written.
    for (int i = 0; i < TEXTURE_SLOTS; ++i)
        if (m_dwTextureMask & SLOT_BITS[i])
            WriteBoundedText(file, m_sTextureNames[i], NAME_BOUND);
    for (float f : m_fShaderFactors)
        file.WriteFloat(f);
    file.WriteInt(m_nCullMode);
    file.WriteBool(m_bCastsShadow);
    file.WriteDWord(static_cast<DWORD>(m_nShaderType));
    file.WriteBool(m_bSceneTexture);
}

void CMaterial::Read(CCryptedFile& file, const CString& sFolder, BYTE nVersion)
{
    m_sName = ReadBoundedText(file, NAME_BOUND);
    int nMask = 0;
    file.ReadInt(nMask);
    m_dwTextureMask = static_cast<DWORD>(nMask);
    ReadColours(file, m_Material);
    for (int i = 0; i < TEXTURE_SLOTS; ++i)
        if (m_dwTextureMask & SLOT_BITS[i])
            m_sTextureNames[i] = ReadBoundedText(file, NAME_BOUND);
    // Records before version 62 hold five factors; the sixth then keeps the value it had, 1.0 in a
    // new material.
    for (int i = 0; i < 5; ++i)
        file.ReadFloat(m_fShaderFactors[i]);
    if (nVersion >= VERSION_SIXTH_FACTOR)
        file.ReadFloat(m_fShaderFactors[5]);
    file.ReadInt(m_nCullMode);
    if (m_nCullMode < 1 || m_nCullMode > 3)
        m_nCullMode = CULL_CCW;
    if (nVersion >= VERSION_CASTS_SHADOW)
        file.ReadBool(m_bCastsShadow);
    // Older records carry no type, so it is derived from the stored mask, before LoadTextures
    // narrows that mask to what loads.
    if (nVersion >= VERSION_SHADER_TYPE)
    {
        DWORD nType = 0;
        file.ReadDWord(nType);
        m_nShaderType = static_cast<int>(nType);
    }
    else
        DeriveShaderType();
    if (nVersion >= VERSION_SCENE_TEXTURE)
        file.ReadBool(m_bSceneTexture);
    LoadTextures(sFolder);
}

void CMaterial::ReadText(CCryptedFile& file, const CString& sFolder)
{
    CString sHeader;
    file.ReadLineString(sHeader);
    if (sHeader == "Tolmen Material CF")
    {
        int nMask = 0;
        file.ReadInt(nMask);
        m_dwTextureMask = static_cast<DWORD>(nMask);
        ReadColours(file, m_Material);
        for (int i = 0; i < 5; ++i)
            file.ReadFloat(m_fShaderFactors[i]);
        for (int i = 0; i < TEXTURE_SLOTS; ++i)
            if (m_dwTextureMask & SLOT_BITS[i])
                file.ReadLineString(m_sTextureNames[i]);
    }
    // Runs for an unknown header too: a new material has no names, so its mask and its type both
    // become 0.
    LoadTextures(sFolder);
    DeriveShaderType();
}
