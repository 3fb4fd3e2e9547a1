#pragma once
// The stored forms' pieces: texts ended by a zero byte, poses of 48 bytes (the rotation row by
// row, then the translation), three-float vectors, and the check of a count read from a file
// against the bytes left.

#include "platform/mfc/String.h"
#include "platform/physx/NxFoundation.h"
#include "platform/win32/Types.h"

class CCryptedFile;

namespace PhysicsStream
{
// Stops at a zero byte or a line feed; at most 999 characters.
CString ReadText(CCryptedFile& file);
void WriteText(CCryptedFile& file, const CString& sText);
NxMat34 ReadPose(CCryptedFile& file);
void WritePose(CCryptedFile& file, const NxMat34& pose);
NxVec3 ReadVec(CCryptedFile& file);
void WriteVec(CCryptedFile& file, const NxVec3& v);
float ReadFloat(CCryptedFile& file);
DWORD ReadDWord(CCryptedFile& file);
int ReadInt(CCryptedFile& file);
BYTE ReadFlag(CCryptedFile& file);
// False when nCount records of at least nMinBytes each cannot be in what is left.
bool CountFits(const CCryptedFile& file, DWORD nCount, DWORD nMinBytes);
} // namespace PhysicsStream
