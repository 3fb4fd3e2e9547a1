/*
 * Walks and builds trees of RIFF chunks over a C library stream. A reader descends into a chunk,
 * reads its data and ascends to the one after it; a writer creates a chunk, writes its data and
 * ascends to have the size filled in. The stream position is state the calls share, so each step
 * starts where the last one stopped. MMCKINFO records carry a chunk's data offset, size and dirty
 * flag from one call to the next.
 */
#include "platform/dsound/MMIO.h"

#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <string>

struct SMmioFile
{
    std::FILE* pFile = nullptr;
};

namespace
{
// Measures by seeking to the end, then puts the position back, since mmioDescend goes on reading
// from there.
LONG FileLength(HMMIO hmmio)
{
    const long nHere = std::ftell(hmmio->pFile);
    std::fseek(hmmio->pFile, 0, SEEK_END);
    const long nEnd = std::ftell(hmmio->pFile);
    std::fseek(hmmio->pFile, nHere, SEEK_SET);
    return static_cast<LONG>(nEnd);
}

bool ReadDword(HMMIO hmmio, DWORD& dw)
{
    BYTE a[4];
    if (mmioRead(hmmio, reinterpret_cast<char*>(a), 4) != 4)
        return false;
    // Builds the value lowest byte first, whatever the machine's own order: the bytes R, I, F, F
    // give 0x46464952, equal to FOURCC_RIFF.
    dw = static_cast<DWORD>(a[0]) | (static_cast<DWORD>(a[1]) << 8) | (static_cast<DWORD>(a[2]) << 16) |
         (static_cast<DWORD>(a[3]) << 24);
    return true;
}

bool WriteDword(HMMIO hmmio, DWORD dw)
{
    const BYTE a[4] = {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw >> 16),
                       static_cast<BYTE>(dw >> 24)};
    return mmioWrite(hmmio, reinterpret_cast<const char*>(a), 4) == 4;
}

bool IsList(FOURCC ckid)
{
    return ckid == FOURCC_RIFF || ckid == FOURCC_LIST;
}

bool Matches(const MMCKINFO& found, const MMCKINFO& wanted, UINT wFlags)
{
    if (wFlags & MMIO_FINDRIFF)
        return found.ckid == FOURCC_RIFF && found.fccType == wanted.fccType;
    if (wFlags & MMIO_FINDLIST)
        return found.ckid == FOURCC_LIST && found.fccType == wanted.fccType;
    if (wFlags & MMIO_FINDCHUNK)
        return found.ckid == wanted.ckid;
    // With no find flag set, the next chunk is taken whatever it is.
    return true;
}
} // namespace

HMMIO mmioOpen(const char* pszFileName, void*, DWORD dwOpenFlags)
{
    if (!pszFileName)
        return nullptr;
    // Without MMIO_CREATE the file must already exist, even for writing: r+b keeps its contents,
    // while the w modes empty it.
    const char* pszMode = "rb";
    if (dwOpenFlags & MMIO_CREATE)
        pszMode = (dwOpenFlags & MMIO_READWRITE) ? "w+b" : "wb";
    else if (dwOpenFlags & (MMIO_READWRITE | MMIO_WRITE))
        pszMode = "r+b";
    std::string sPath;
    if (ResolvePath(pszFileName, EPathOrigin::Program, sPath) != EPathVerdict::Ok)
        return nullptr;
    std::FILE* pFile = OpenRegularFile(sPath, pszMode);
    if (!pFile)
        return nullptr;
    return new SMmioFile{pFile};
}

MMRESULT mmioClose(HMMIO hmmio, UINT)
{
    if (!hmmio)
        return MMIOERR_CANNOTWRITE;
    // fclose writes out buffered data, so a late write failure shows up here. The handle is gone
    // whatever the result.
    const int nResult = std::fclose(hmmio->pFile);
    delete hmmio;
    return nResult == 0 ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

LONG mmioRead(HMMIO hmmio, char* pch, LONG cch)
{
    if (!hmmio || !pch || cch < 0)
        return -1;
    const size_t nRead = std::fread(pch, 1, static_cast<size_t>(cch), hmmio->pFile);
    return std::ferror(hmmio->pFile) ? -1 : static_cast<LONG>(nRead);
}

LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch)
{
    if (!hmmio || !pch || cch < 0)
        return -1;
    const size_t nWritten = std::fwrite(pch, 1, static_cast<size_t>(cch), hmmio->pFile);
    return nWritten == static_cast<size_t>(cch) ? cch : -1;
}

LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin)
{
    if (!hmmio)
        return -1;
    const int aOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (iOrigin < 0 || iOrigin > 2 || std::fseek(hmmio->pFile, lOffset, aOrigins[iOrigin]) != 0)
        return -1;
    return static_cast<LONG>(std::ftell(hmmio->pFile));
}

// Reads chunk headers from the current position, skipping chunks (each padded to an even size)
// until one matches, without leaving the parent chunk or the file.
MMRESULT mmioDescend(HMMIO hmmio, MMCKINFO* pck, const MMCKINFO* pckParent, UINT wFlags)
{
    if (!hmmio || !pck)
        return MMIOERR_CHUNKNOTFOUND;
    const LONG nFileEnd = FileLength(hmmio);
    // The search stops at the parent's end or the file's, whichever comes first: data offset 8 and
    // size 36 give 44. The sum is done in 64 bits because a size near 4 GB would wrap in 32.
    LONG nEnd = nFileEnd;
    if (pckParent)
        nEnd = static_cast<LONG>(
            std::min<LONGLONG>(nEnd, static_cast<LONGLONG>(pckParent->dwDataOffset) + pckParent->cksize));
    // Copied first because *pck is both the request and the result; it still holds the request if
    // nothing matches.
    const MMCKINFO wanted = *pck;
    for (;;)
    {
        const LONG nStart = mmioSeek(hmmio, 0, SEEK_CUR_MMIO);
        if (nStart < 0 || nStart + 8 > nEnd)
            return MMIOERR_CHUNKNOTFOUND;
        MMCKINFO found{};
        if (!ReadDword(hmmio, found.ckid) || !ReadDword(hmmio, found.cksize))
            return MMIOERR_CANNOTREAD;
        found.dwDataOffset = static_cast<DWORD>(nStart + 8);
        // The type is counted in the chunk's size, so dwDataOffset points at it while the file
        // position ends up just after it.
        if (IsList(found.ckid))
        {
            if (found.cksize < 4 || !ReadDword(hmmio, found.fccType))
                return MMIOERR_CHUNKNOTFOUND;
        }
        if (Matches(found, wanted, wFlags))
        {
            *pck = found;
            return MMSYSERR_NOERROR;
        }
        // The size leaves out the pad byte of an odd chunk: data at 20 with size 5 puts the next
        // header at 20 + 5 + 1 = 26.
        const LONGLONG nNext = static_cast<LONGLONG>(found.dwDataOffset) + found.cksize + (found.cksize & 1);
        if (nNext > nEnd || mmioSeek(hmmio, static_cast<LONG>(nNext), SEEK_SET_MMIO) < 0)
            return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT mmioAscend(HMMIO hmmio, MMCKINFO* pck, UINT)
{
    if (!hmmio || !pck)
        return MMIOERR_CANNOTSEEK;
    if (pck->dwFlags & MMIO_DIRTY)
    {
        const LONG nHere = mmioSeek(hmmio, 0, SEEK_CUR_MMIO);
        if (nHere < 0)
            return MMIOERR_CANNOTSEEK;
        // Taken before the pad byte is written, or the pad would be counted. Data at 8 and a
        // position of 49 give 41; the pad brings the file to 50, and the size goes back to offset
        // 4.
        pck->cksize = static_cast<DWORD>(nHere) - pck->dwDataOffset;
        if (pck->cksize & 1)
        {
            if (mmioWrite(hmmio, "", 1) != 1)
                return MMIOERR_CANNOTWRITE;
        }
        if (mmioSeek(hmmio, static_cast<LONG>(pck->dwDataOffset - 4), SEEK_SET_MMIO) < 0 ||
            !WriteDword(hmmio, pck->cksize))
            return MMIOERR_CANNOTWRITE;
        pck->dwFlags &= ~MMIO_DIRTY;
    }
    // Needed after a size was written back too, as that leaves the position just behind the size
    // field.
    const LONGLONG nNext = static_cast<LONGLONG>(pck->dwDataOffset) + pck->cksize + (pck->cksize & 1);
    return mmioSeek(hmmio, static_cast<LONG>(nNext), SEEK_SET_MMIO) < 0 ? MMIOERR_CANNOTSEEK
                                                                        : MMSYSERR_NOERROR;
}

MMRESULT mmioCreateChunk(HMMIO hmmio, MMCKINFO* pck, UINT wFlags)
{
    if (!hmmio || !pck)
        return MMIOERR_CANNOTWRITE;
    const LONG nStart = mmioSeek(hmmio, 0, SEEK_CUR_MMIO);
    if (nStart < 0)
        return MMIOERR_CANNOTSEEK;
    if (wFlags & MMIO_CREATERIFF)
        pck->ckid = FOURCC_RIFF;
    else if (wFlags & MMIO_CREATELIST)
        pck->ckid = FOURCC_LIST;
    const bool bList = (wFlags & (MMIO_CREATERIFF | MMIO_CREATELIST)) != 0;
    if (!WriteDword(hmmio, pck->ckid) || !WriteDword(hmmio, pck->cksize))
        return MMIOERR_CANNOTWRITE;
    if (bList && !WriteDword(hmmio, pck->fccType))
        return MMIOERR_CANNOTWRITE;
    pck->dwDataOffset = static_cast<DWORD>(nStart + 8);
    // The size written above is whatever the caller had set; this flag makes mmioAscend replace it
    // with the measured one.
    pck->dwFlags = MMIO_DIRTY;
    return MMSYSERR_NOERROR;
}
