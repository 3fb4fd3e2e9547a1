/*
 * Reads and writes the small pieces that stored records are built from. Each reader and its writer
 * go through the fields in the same order, so they must change together.
 */
#include "physics/PhysicsStream.h"

#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

namespace PhysicsStream
{
CString ReadText(CCryptedFile& file)
{
    char szText[1000];
    file.ReadLine(szText, 999);
    return CString(szText);
}

void WriteText(CCryptedFile& file, const CString& sText)
{
    // The text should hold no line feed and at most 999 characters, or ReadText stops before its
    // end.
    file.Write(static_cast<const char*>(sText), static_cast<UINT>(sText.GetLength()));
    file.WriteChar('\0');
}

float ReadFloat(CCryptedFile& file)
{
    // The zero is what the caller gets if the read leaves f untouched; no error is reported.
    float f = 0.0f;
    file.ReadFloat(f);
    return f;
}

DWORD ReadDWord(CCryptedFile& file)
{
    DWORD n = 0;
    file.ReadDWord(n);
    return n;
}

int ReadInt(CCryptedFile& file)
{
    int n = 0;
    file.ReadInt(n);
    return n;
}

BYTE ReadFlag(CCryptedFile& file)
{
    unsigned char n = 0;
    file.ReadChar(n);
    return n;
}

NxVec3 ReadVec(CCryptedFile& file)
{
    NxVec3 v;
    // Separate statements fix the order x, y, z; as constructor arguments the reads could run in
    // any order.
    v.x = ReadFloat(file);
    v.y = ReadFloat(file);
    v.z = ReadFloat(file);
    return v;
}

void WriteVec(CCryptedFile& file, const NxVec3& v)
{
    file.WriteFloat(v.x);
    file.WriteFloat(v.y);
    file.WriteFloat(v.z);
}

NxMat34 ReadPose(CCryptedFile& file)
{
    NxReal a[9];
    for (NxReal& f : a)
        f = ReadFloat(file);
    NxMat34 pose;
    pose.M.setRowMajor(a);
    pose.t = ReadVec(file);
    return pose;
}

void WritePose(CCryptedFile& file, const NxMat34& pose)
{
    NxReal a[9];
    pose.M.getRowMajor(a);
    for (NxReal f : a)
        file.WriteFloat(f);
    WriteVec(file, pose.t);
}

bool CountFits(const CCryptedFile& file, DWORD nCount, DWORD nMinBytes)
{
    // The product is taken in 64 bits because 0x40000000 records of 4 bytes would wrap to 0 in 32
    // bits and seem to fit.
    return static_cast<std::uint64_t>(nCount) * nMinBytes <= file.GetSize() - file.GetPosition();
}
} // namespace PhysicsStream
