#pragma once
// The Windows multimedia file calls for RIFF data: open, read, write, seek, and the descent into
// and ascent out of chunks. Files are read and written through the C library; a chunk whose
// stated size runs past the end of the file is not found, so no reader trusts a size blindly.

#include "platform/win32/Types.h"

struct SMmioFile;
using HMMIO = SMmioFile*;
using FOURCC = DWORD;
using MMRESULT = UINT;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) |
           (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

// Open flags
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// Descend and create flags
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIO_CREATERIFF = 0x0020;
constexpr UINT MMIO_CREATELIST = 0x0040;
// Chunk flag: the chunk's size must be written back when ascending
constexpr DWORD MMIO_DIRTY = 0x10000000;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 266;
constexpr MMRESULT MMIOERR_CANNOTREAD = 267;
constexpr MMRESULT MMIOERR_CANNOTWRITE = 268;

constexpr int SEEK_SET_MMIO = 0;
constexpr int SEEK_CUR_MMIO = 1;
constexpr int SEEK_END_MMIO = 2;

struct MMCKINFO
{
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};

HMMIO mmioOpen(const char* pszFileName, void* pReserved, DWORD dwOpenFlags);
MMRESULT mmioClose(HMMIO hmmio, UINT uFlags);
// Bytes read or written, -1 on failure.
LONG mmioRead(HMMIO hmmio, char* pch, LONG cch);
LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch);
// The new position, -1 on failure.
LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin);
MMRESULT mmioDescend(HMMIO hmmio, MMCKINFO* pck, const MMCKINFO* pckParent, UINT wFlags);
MMRESULT mmioAscend(HMMIO hmmio, MMCKINFO* pck, UINT wFlags);
MMRESULT mmioCreateChunk(HMMIO hmmio, MMCKINFO* pck, UINT wFlags);
