/*
 * Packs and unpacks single-entry zip data entirely in memory. Minizip expects file functions, so a
 * set of callbacks lets it work on an SMemoryStream, which either reads a fixed image or writes
 * into a growing vector. Unzipping checks the sizes the entry claims before anything is allocated,
 * then inflates and insists on exactly that many bytes. Zipping collects the archive in a vector
 * and copies it to the C heap once it is finished. The size bound kept here also limits entries
 * read from pack archives.
 */
#include "system/foundation/files/ZipMemory.h"

#include "system/foundation/Logger.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Deflate cannot expand by more than this factor; a larger claimed size is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kDeflateSlack = 1024;
constexpr UINT kReadChunk = 1u << 20;
const BYTE kLocalHeaderSignature[4] = {'P', 'K', 3, 4};

// A seekable byte stream for minizip: reads from a fixed image, or writes into a growing one.
struct SMemoryStream
{
    // A set pOutput selects writing, and pData and nSize are then ignored. Bytes() asks the vector
    // each time because growing may move its storage.
    const BYTE* pData = nullptr;
    size_t nSize = 0;
    std::vector<BYTE>* pOutput = nullptr;
    size_t nPosition = 0;

    size_t Size() const { return pOutput ? pOutput->size() : nSize; }
    const BYTE* Bytes() const { return pOutput ? pOutput->data() : pData; }
};

SMemoryStream& Stream(voidpf stream)
{
    return *static_cast<SMemoryStream*>(stream);
}

voidpf ZCALLBACK OpenStream(voidpf opaque, const char*, int)
{
    // The stream itself serves as the file handle, which is why the name given to minizip does not
    // matter.
    return opaque;
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* pBuffer, uLong nCount)
{
    SMemoryStream& s = Stream(stream);
    if (s.nPosition >= s.Size())
        return 0;
    // A read near the end is cut short: at position 90 of 100, a request for 20 bytes returns 10.
    const size_t nCopied = std::min<size_t>(nCount, s.Size() - s.nPosition);
    std::memcpy(pBuffer, s.Bytes() + s.nPosition, nCopied);
    s.nPosition += nCopied;
    return static_cast<uLong>(nCopied);
}

uLong ZCALLBACK WriteStream(voidpf, voidpf stream, const void* pBuffer, uLong nCount)
{
    SMemoryStream& s = Stream(stream);
    if (!s.pOutput)
        return 0;
    // Grows only when writing past the end. Minizip seeks back to fill in an entry's checksum and
    // sizes after its data, and such writes must overwrite in place.
    if (s.nPosition + nCount > s.pOutput->size())
        s.pOutput->resize(s.nPosition + nCount);
    std::memcpy(s.pOutput->data() + s.nPosition, pBuffer, nCount);
    s.nPosition += nCount;
    return nCount;
}

long ZCALLBACK TellStream(voidpf, voidpf stream)
{
    return static_cast<long>(Stream(stream).nPosition);
}

long ZCALLBACK SeekStream(voidpf, voidpf stream, uLong nOffset, int nOrigin)
{
    SMemoryStream& s = Stream(stream);
    std::uint64_t nBase = 0;
    if (nOrigin == ZLIB_FILEFUNC_SEEK_CUR)
        nBase = s.nPosition;
    else if (nOrigin == ZLIB_FILEFUNC_SEEK_END)
        nBase = s.Size();
    else if (nOrigin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    const std::uint64_t nTarget = nBase + nOffset;
    // Landing exactly on the end is allowed, since minizip seeks there to learn the size and to
    // append. Offsets are unsigned, so a seek from the end accepts only 0.
    if (nTarget > s.Size())
        return -1;
    s.nPosition = static_cast<size_t>(nTarget);
    return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf)
{
    // Nothing to release: the stream is a local variable of the function that opened the archive.
    return 0;
}
int ZCALLBACK ErrorStream(voidpf, voidpf)
{
    return 0;
}

zlib_filefunc_def MemoryFunctions(SMemoryStream& stream)
{
    zlib_filefunc_def functions{};
    functions.zopen_file = OpenStream;
    functions.zread_file = ReadStream;
    functions.zwrite_file = WriteStream;
    functions.ztell_file = TellStream;
    functions.zseek_file = SeekStream;
    functions.zclose_file = CloseStream;
    functions.zerror_file = ErrorStream;
    // Only the address is stored, so the stream must outlive the archive handle.
    functions.opaque = &stream;
    return functions;
}

UINT gnMaxUnzippedOverride = 0;
} // namespace

UINT GetMaxUnzippedSize()
{
    // The value set in the program wins over the environment, which wins over the default; setting
    // 0 removes the override.
    if (gnMaxUnzippedOverride > 0)
        return gnMaxUnzippedOverride;
    const char* pszSetting = std::getenv("VARANDELS_MAX_UNZIPPED");
    if (pszSetting && *pszSetting)
    {
        char* pEnd = nullptr;
        const unsigned long long nValue = std::strtoull(pszSetting, &pEnd, 10);
        // The number must reach the end of the text: "64M" is ignored and the default applies.
        // Values too large for a UINT are capped, so 5000000000 becomes 4294967295.
        if (*pEnd == '\0' && nValue > 0)
            return static_cast<UINT>(std::min<unsigned long long>(nValue, std::numeric_limits<UINT>::max()));
    }
    return DEFAULT_MAX_UNZIPPED;
}

void SetMaxUnzippedSize(UINT nBytes)
{
    gnMaxUnzippedOverride = nBytes;
}

namespace
{
bool PlausibleSize(const unz_file_info& info, UINT nArchiveSize)
{
    if (info.compressed_size > nArchiveSize)
        return false;
    if ((info.flag & 1) != 0) // password-protected entries are not ours
        return false;
    if (info.compression_method == 0)
        return info.uncompressed_size == info.compressed_size;
    // For 1000 packed bytes the limit is 1000 * 1032 + 1024 = 1033024. The last test makes the
    // callers' cast to UINT lossless.
    return info.compression_method == Z_DEFLATED &&
           info.uncompressed_size <= info.compressed_size * kMaxDeflateRatio + kDeflateSlack &&
           info.uncompressed_size <= std::numeric_limits<UINT>::max();
}

// Inflates the current entry into a new buffer of exactly nSize bytes.
bool InflateCurrent(unzFile archive, UINT nSize, BYTE*& pEntry)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    BYTE* pBuffer = nSize > 0 ? static_cast<BYTE*>(std::malloc(nSize)) : nullptr;
    bool bOk = nSize == 0 || pBuffer;
    UINT nDone = 0;
    while (bOk && nDone < nSize)
    {
        const UINT nChunk = std::min(kReadChunk, nSize - nDone);
        const int nRead = unzReadCurrentFile(archive, pBuffer + nDone, nChunk);
        // A return of 0 means that the entry ended early, and a negative one is an error. Both
        // must end the loop, as nDone would no longer advance.
        bOk = nRead > 0;
        nDone += bOk ? static_cast<UINT>(nRead) : 0;
    }
    BYTE nExtra = 0;
    // One more byte must not be available, otherwise the entry is longer than it claimed.
    bOk = bOk && unzReadCurrentFile(archive, &nExtra, 1) == 0;
    // Closing checks the CRC once everything was read.
    bOk = unzCloseCurrentFile(archive) == UNZ_OK && bOk;
    if (!bOk)
    {
        std::free(pBuffer);
        return false;
    }
    // For an empty entry this is a null pointer together with success.
    pEntry = pBuffer;
    return true;
}

bool StartsWithLocalHeader(const BYTE* pData, UINT nSize)
{
    return nSize >= sizeof(kLocalHeaderSignature) &&
           std::memcmp(pData, kLocalHeaderSignature, sizeof(kLocalHeaderSignature)) == 0;
}
} // namespace

EUnzipResult UnzipFirstEntry(const BYTE* pData, UINT nSize, BYTE*& pEntry, UINT& nEntrySize)
{
    if (!pData || nSize == 0)
        return EUnzipResult::NotZip;
    SMemoryStream stream;
    stream.pData = pData;
    stream.nSize = nSize;
    zlib_filefunc_def functions = MemoryFunctions(stream);
    unzFile archive = unzOpen2("memory", &functions);
    if (!archive)
    {
        // No readable end record: plain data, unless it opens like an archive (cut short).
        if (!StartsWithLocalHeader(pData, nSize))
            return EUnzipResult::NotZip;
        CoreLog(LOG_KERNEL, 0, "Zip: the archive is truncated or its directory is broken");
        return EUnzipResult::Broken;
    }
    unz_file_info info{};
    bool bOk = unzGoToFirstFile(archive) == UNZ_OK &&
               unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    if (bOk && !PlausibleSize(info, nSize))
    {
        CoreLog(LOG_KERNEL, 0, "Zip: the first entry claims an impossible size or an unsupported form");
        bOk = false;
    }
    if (bOk && info.uncompressed_size > GetMaxUnzippedSize())
    {
        CoreLog(LOG_KERNEL, 0, "Zip: the first entry unpacks to %lu bytes, more than the %u allowed",
                static_cast<unsigned long>(info.uncompressed_size), GetMaxUnzippedSize());
        bOk = false;
    }
    BYTE* pBuffer = nullptr;
    bOk = bOk && InflateCurrent(archive, static_cast<UINT>(info.uncompressed_size), pBuffer);
    // Every path past a successful open comes through here, so the handle is closed on failure
    // too. The outputs are set only after everything succeeded.
    unzClose(archive);
    if (!bOk)
    {
        CoreLog(LOG_KERNEL, 0, "Zip: the first entry does not read whole");
        return EUnzipResult::Broken;
    }
    pEntry = pBuffer;
    nEntrySize = static_cast<UINT>(info.uncompressed_size);
    return EUnzipResult::Ok;
}

bool ZipSingleEntry(const char* pszName, const BYTE* pData, UINT nSize, BYTE*& pArchive, UINT& nArchiveSize)
{
    std::vector<BYTE> aOutput;
    SMemoryStream stream;
    stream.pOutput = &aOutput;
    zlib_filefunc_def functions = MemoryFunctions(stream);
    zipFile archive = zipOpen2("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive)
        return false;
    zip_fileinfo info{};
    bool bOk = zipOpenNewFileInZip(archive, pszName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION) == ZIP_OK;
    bOk = bOk && (nSize == 0 || zipWriteInFileInZip(archive, pData, nSize) == ZIP_OK);
    bOk = bOk && zipCloseFileInZip(archive) == ZIP_OK;
    // Closing writes the central directory, so aOutput is complete only after this call. It runs
    // whatever happened before, because it also frees the handle.
    bOk = zipClose(archive, nullptr) == ZIP_OK && bOk;
    if (!bOk || aOutput.size() > std::numeric_limits<UINT>::max())
        return false;
    // The vector dies with this function, so the bytes move to a malloc buffer that the caller
    // releases with free.
    pArchive = static_cast<BYTE*>(std::malloc(aOutput.size()));
    if (!pArchive)
        return false;
    std::memcpy(pArchive, aOutput.data(), aOutput.size());
    nArchiveSize = static_cast<UINT>(aOutput.size());
    return true;
}
