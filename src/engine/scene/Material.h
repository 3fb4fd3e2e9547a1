#pragma once
// CMaterial: how one subset of a mesh is shaded: the Direct3D material, up to six textures named
// relative to the model's folder (loaded through the texture cache, which owns them), six shader
// factors, the cull mode, the shadow and scene-texture switches and the shader type that picks
// the technique. Written and read as one record of the mesh and model files, gated by the
// file's version.

#include "platform/d3d9/Device.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/engine/Light.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

class CCryptedFile;

class CMaterial : public CDeviceRestorable
{
public:
    static constexpr int TEXTURE_SLOTS = 6;
    // The bit of each slot's texture in m_dwTextureMask (not in slot order).
    static constexpr DWORD SLOT_BITS[TEXTURE_SLOTS] = {0x01, 0x02, 0x10, 0x04, 0x08, 0x20};
    // Names in a record are read up to this many characters.
    static constexpr int NAME_BOUND = 256;
    static constexpr int CULL_NONE = 1;
    static constexpr int CULL_CCW = 3;

    CMaterial();

    // Sets the mask to the slots whose texture loads from the folder.
    void LoadTextures(const CString& sFolder);
    void DeriveShaderType();
    int GetShaderType() const { return m_nShaderType; }
    bool IsLateRendered() const;
    bool IsVelvetGlassOrEmissiveType() const;

    void Write(CCryptedFile& file) const;
    // Reads a record of a file of the version, then loads its textures from the folder.
    void Read(CCryptedFile& file, const CString& sFolder, BYTE nVersion);
    // The editor's import form; an unknown header leaves the defaults.
    void ReadText(CCryptedFile& file, const CString& sFolder);

    CString m_sName;
    DWORD m_dwTextureMask = 0;
    D3DMATERIAL9 m_Material;
    CString m_sTextureNames[TEXTURE_SLOTS];
    IDirect3DTexture9* m_pTextures[TEXTURE_SLOTS] = {};
    float m_fShaderFactors[TEXTURE_SLOTS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int m_nCullMode = CULL_CCW;
    bool m_bCastsShadow = true;
    bool m_bSceneTexture = false;
    int m_nShaderType = 0;
};

// The shader types' display names, 0 to 36, and "Last" (37) as the end marker.
inline constexpr int MATERIAL_TYPE_COUNT = 38;
extern const char* const gsMaterialTypeNames[MATERIAL_TYPE_COUNT];
