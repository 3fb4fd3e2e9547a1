#pragma once
// CMaterialArray: the materials of one mesh variant, one per subset. It owns its materials; a
// copy copies each of them (their textures stay shared with the texture cache).

#include "engine/scene/Material.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"

class CCryptedFile;

class CMaterialArray : public CDeviceRestorable
{
public:
    // The fewest bytes a material record takes (the oldest form, a one-character name).
    static constexpr UINT MIN_RECORD_BYTES = 97;

    CMaterialArray() = default;
    CMaterialArray(const CMaterialArray& other);
    CMaterialArray& operator=(const CMaterialArray& other);
    ~CMaterialArray() override;

    void Write(CCryptedFile& file) const;
    // False, logged, when the count cannot fit in the bytes left; a record cut short throws the
    // file's end-of-file exception.
    bool Read(CCryptedFile& file, const CString& sFolder, BYTE nVersion);
    void ReadTextMaterial(const CString& sFolder, CCryptedFile& file);
    void DeleteAll();

    AArray<CMaterial*> m_aMaterials;
};
