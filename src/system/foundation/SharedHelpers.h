#pragma once
// Small free functions that nearly every subsystem calls: splitting a path into folder and
// file name, modulating one colour by another, two text tests, and a float's bits for the
// render states that take 32-bit values. None holds state.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

// The folder part ends with the separator; the later of the last backslash and the last
// slash separates. Without a separator the whole path is the file name.
void SplitPath(const CString& sPath, CString& sDirectory, CString& sFileName);

// Each of the four 8-bit channels (alpha, red, green, blue) multiplied as fractions of 255,
// truncated: 255 leaves the other channel unchanged, 0 gives 0.
DWORD ModulateColor(DWORD nColor1, DWORD nColor2);

// Byte-wise and case-sensitive.
bool StringEquals(const CString& a, const CString& b);
// Whether the part occurs in the text, byte-wise (texts are UTF-8); false for a null text.
bool ContainsSubstring(const char* pszText, const char* pszPart);

DWORD FloatToDword(float f);
