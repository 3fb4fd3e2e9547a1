/*
 * Builds small inputs for the description tests and passes them through real files. A description
 * is saved to a file in a temporary directory and read back as raw bytes, or hand-made bytes are
 * written to a file and loaded into a description, with the end position kept for the test to
 * check. The record builder puts such bytes together field by field, and each call returns the
 * record so that calls can be chained. The render mesh and the model give links something to find.
 */
#include "DescriptionFixture.h"

#include "system/foundation/files/CryptedFile.h"
#include "platform/mfc/FileException.h"

#include <cstring>

// The side must be at least 2, since the spacing divides by side minus one. A side of 3 and a size
// of 10 give nine points at 0, 5 and 10 and eight triangles.
CFakeRenderMesh::CFakeRenderMesh(int nSide, float fSize, bool b32Bit) : bIndices32(b32Bit)
{
    D3DXMatrixIdentity(&mWorld);
    for (int j = 0; j < nSide; ++j)
        for (int i = 0; i < nSide; ++i)
            aPoints.push_back(NxVec3(fSize * static_cast<float>(i) / static_cast<float>(nSide - 1),
                                     fSize * static_cast<float>(j) / static_cast<float>(nSide - 1), 0.0f));
    for (int j = 0; j + 1 < nSide; ++j)
        for (int i = 0; i + 1 < nSide; ++i)
        {
            const auto a = static_cast<std::uint32_t>(j * nSide + i);
            const auto c = a + static_cast<std::uint32_t>(nSide);
            // Splits each square into two triangles of the same winding. With side 3 the first
            // square gives 0, 1, 3 and 1, 4, 3.
            aIndices.insert(aIndices.end(), {a, a + 1, c, a + 1, c + 1, c});
        }
}

bool CFakeRenderMesh::ReadVertices(std::vector<NxVec3>& aPositions) const
{
    aPositions = aPoints;
    return true;
}

bool CFakeRenderMesh::ReadIndices(std::vector<unsigned char>& aBytes, bool& b32Bit) const
{
    b32Bit = bIndices32;
    aBytes.clear();
    for (std::uint32_t n : aIndices)
    {
        // In 16-bit form an index above 65535 would wrap, so the side may be at most 256 there.
        const std::uint16_t n16 = static_cast<std::uint16_t>(n);
        const auto* p = bIndices32 ? reinterpret_cast<const unsigned char*>(&n) : reinterpret_cast<const unsigned char*>(&n16);
        aBytes.insert(aBytes.end(), p, p + (bIndices32 ? 4 : 2));
    }
    return true;
}

const void* CFakeModel::FindFrame(const CString& sName, D3DXMATRIX& mCombined) const
{
    const auto it = frames.find(static_cast<const char*>(sName));
    if (it == frames.end())
        return nullptr;
    mCombined = it->second;
    // The address of the stored matrix serves as the frame's identity. A map does not move its
    // entries, so it stays valid as frames are added.
    return &it->second;
}

DescriptionTest::DescriptionTest()
{
    pSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    handler.SetSDK(pSDK);
}

DescriptionTest::~DescriptionTest()
{
    pSDK->release();
}

std::vector<BYTE> DescriptionTest::SaveBytes(const CPhysicsObjectBase& description, BYTE nVersion)
{
    // The inner block closes the file before it is opened again for reading.
    const std::string sPath = dir.File("description.bin");
    {
        CCryptedFile out;
        EXPECT_TRUE(out.Open(sPath.c_str(), 0));
        description.Save(&out, CString(), nVersion);
        EXPECT_TRUE(out.Close());
    }
    CCryptedFile in;
    EXPECT_TRUE(in.Open(sPath.c_str(), 1));
    std::vector<BYTE> aBytes(in.GetSize());
    if (!aBytes.empty())
        in.Read(aBytes.data(), static_cast<UINT>(aBytes.size()));
    return aBytes;
}

bool DescriptionTest::LoadBytes(const std::vector<BYTE>& aBytes, BYTE nVersion, CPhysicsObjectBase& description,
                                const IPhysicsModel* pModel)
{
    const std::string sPath = dir.File("record.bin");
    {
        CCryptedFile out;
        EXPECT_TRUE(out.Open(sPath.c_str(), 0));
        if (!aBytes.empty())
            out.Write(aBytes.data(), static_cast<UINT>(aBytes.size()));
        EXPECT_TRUE(out.Close());
    }
    CCryptedFile in;
    EXPECT_TRUE(in.Open(sPath.c_str(), 1));
    bool bLoaded = false;
    try
    {
        bLoaded = description.Load(&in, CString(), nVersion, pModel);
    }
    catch (const CFileException&)
    {
        bLoaded = false;
    }
    // Taken after the catch, so a failed load also reports how far it got.
    nLastPosition = in.GetPosition();
    nLastSize = in.GetSize();
    return bLoaded;
}

CRecord& CRecord::U32(std::uint32_t n)
{
    // Shifting gives the low byte first on any machine: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(n >> (8 * i)));
    return *this;
}

CRecord& CRecord::U16(std::uint16_t n)
{
    bytes.push_back(static_cast<BYTE>(n));
    bytes.push_back(static_cast<BYTE>(n >> 8));
    return *this;
}

CRecord& CRecord::F32(float f)
{
    std::uint32_t n;
    // Copies the bit pattern, not the value: 1.0 is stored as 00 00 80 3F.
    std::memcpy(&n, &f, 4);
    return U32(n);
}

CRecord& CRecord::Flag(BYTE n)
{
    bytes.push_back(n);
    return *this;
}

CRecord& CRecord::Text(const char* psz)
{
    // The closing zero is part of the record, so an empty text takes one byte.
    bytes.insert(bytes.end(), psz, psz + std::strlen(psz) + 1);
    return *this;
}

CRecord& CRecord::Pose(float x, float y, float z)
{
    // Nine rotation floats and three for the place, 48 bytes.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            F32(r == c ? 1.0f : 0.0f);
    return Vec(x, y, z);
}

CRecord& CRecord::Append(const std::vector<BYTE>& a)
{
    bytes.insert(bytes.end(), a.begin(), a.end());
    return *this;
}
