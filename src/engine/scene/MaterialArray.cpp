/*
 * Keeps materials as owned heap objects: reading creates them, copying clones them and DeleteAll
 * frees them. The count is written ahead of the records, and Read checks it against the bytes left
 * before it allocates.
 */
#include "engine/scene/MaterialArray.h"

#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

CMaterialArray::CMaterialArray(const CMaterialArray& other)
{
    *this = other;
}

CMaterialArray& CMaterialArray::operator=(const CMaterialArray& other)
{
    if (this == &other)
        return *this;
    DeleteAll();
    for (const CMaterial* pMaterial : other.m_aMaterials)
        m_aMaterials.Add(new CMaterial(*pMaterial));
    return *this;
}

CMaterialArray::~CMaterialArray()
{
    DeleteAll();
}

void CMaterialArray::DeleteAll()
{
    for (CMaterial* pMaterial : m_aMaterials)
        delete pMaterial;
    m_aMaterials.RemoveAll();
}

void CMaterialArray::Write(CCryptedFile& file) const
{
    file.WriteDWord(static_cast<DWORD>(m_aMaterials.GetCount()));
    for (const CMaterial* pMaterial : m_aMaterials)
        pMaterial->Write(file);
}

bool CMaterialArray::Read(CCryptedFile& file, const CString& sFolder, BYTE nVersion)
{
    DWORD nCount = 0;
    file.ReadDWord(nCount);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow: with 1000 bytes
    // left, 1000 / 97 allows at most 10 materials.
    if (nCount > (file.GetSize() - file.GetPosition()) / MIN_RECORD_BYTES)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMaterialArray: %u materials do not fit in the %u bytes left", nCount,
                file.GetSize() - file.GetPosition());
        return false;
    }
    for (DWORD i = 0; i < nCount; ++i)
    {
        auto* pMaterial = new CMaterial();
        // Added before it is read, so that if Read throws, the array already owns the object and
        // frees it later.
        m_aMaterials.Add(pMaterial);
        pMaterial->Read(file, sFolder, nVersion);
    }
    return true;
}

void CMaterialArray::ReadTextMaterial(const CString& sFolder, CCryptedFile& file)
{
    auto* pMaterial = new CMaterial();
    m_aMaterials.Add(pMaterial);
    pMaterial->ReadText(file, sFolder);
}
