#pragma once
// Zip archives held in memory, for the file stream: reading the first entry of an archive
// image, and building a one-entry archive. Buffers handed out are on the C heap and owned by
// the caller (free).

#include "platform/win32/Types.h"

enum class EUnzipResult
{
    NotZip, // no archive here: the bytes are a plain file image
    Ok,
    Broken, // looks like an archive but does not read whole
};

// The most an entry may unpack to, so that a small archive cannot make us allocate gigabytes:
// VARANDELS_MAX_UNZIPPED (bytes) when set, else the default; SetMaxUnzippedSize overrides both
// (0 returns to them). An entry that claims more is refused as broken.
constexpr UINT DEFAULT_MAX_UNZIPPED = 256u << 20;
UINT GetMaxUnzippedSize();
void SetMaxUnzippedSize(UINT nBytes);

// On Ok, pEntry (null for an empty entry) and nEntrySize hold the first entry's content.
EUnzipResult UnzipFirstEntry(const BYTE* pData, UINT nSize, BYTE*& pEntry, UINT& nEntrySize);

// A deflated archive with one entry named pszName holding the bytes.
bool ZipSingleEntry(const char* pszName, const BYTE* pData, UINT nSize, BYTE*& pArchive, UINT& nArchiveSize);
