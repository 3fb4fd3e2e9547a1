#pragma once
// The AVI file interface the movie capture writes through: a file, video streams in it, a
// compressed stream over a raw one, the stream's format and key-frame samples. Each file gets
// its own muxer when it is opened; the header goes out once the stream's format is set, the
// trailer at the file's release. Compressed streams encode with the codec of the stream's
// handler code (converting pixels to what the encoder takes); raw streams store the 32-bit
// frames as they come. A step the media library cannot do fails with an error code.

#include "platform/win32/Types.h"

using HRESULT = std::int32_t;

constexpr DWORD MAKEFOURCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
constexpr DWORD streamtypeVIDEO = MAKEFOURCC('v', 'i', 'd', 's');

constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;
constexpr DWORD AVIIF_KEYFRAME = 0x10;
constexpr DWORD AVICOMPRESSF_VALID = 0x08;
constexpr DWORD BI_RGB = 0;

constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = static_cast<HRESULT>(0x80044065u);
constexpr HRESULT AVIERR_BADFORMAT = static_cast<HRESULT>(0x80044066u);
constexpr HRESULT AVIERR_MEMORY = static_cast<HRESULT>(0x80044067u);
constexpr HRESULT AVIERR_FILEWRITE = static_cast<HRESULT>(0x8004406Du);
constexpr HRESULT AVIERR_FILEOPEN = static_cast<HRESULT>(0x8004406Eu);
constexpr HRESULT AVIERR_BADPARAM = static_cast<HRESULT>(0x8004406Fu);
constexpr HRESULT AVIERR_NOCOMPRESSOR = static_cast<HRESULT>(0x80044071u);

struct RECT_AVI
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct AVISTREAMINFO
{
    DWORD fccType = 0;
    DWORD fccHandler = 0;
    DWORD dwFlags = 0;
    DWORD dwCaps = 0;
    WORD wPriority = 0;
    WORD wLanguage = 0;
    DWORD dwScale = 0;
    DWORD dwRate = 0;
    DWORD dwStart = 0;
    DWORD dwLength = 0;
    DWORD dwInitialFrames = 0;
    DWORD dwSuggestedBufferSize = 0;
    DWORD dwQuality = 0;
    DWORD dwSampleSize = 0;
    RECT_AVI rcFrame;
    DWORD dwEditCount = 0;
    DWORD dwFormatChangeCount = 0;
    char szName[64] = {};
};

struct AVICOMPRESSOPTIONS
{
    DWORD fccType = 0;
    DWORD fccHandler = 0;
    DWORD dwKeyFrameEvery = 0;
    DWORD dwQuality = 0;
    DWORD dwBytesPerSecond = 0;
    DWORD dwFlags = 0;
    void* lpFormat = nullptr;
    DWORD cbFormat = 0;
    void* lpParms = nullptr;
    DWORD cbParms = 0;
    DWORD dwInterleaveEvery = 0;
};

#pragma pack(push, 2)
struct BITMAPINFOHEADER
{
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct SAviFile;
struct SAviStream;
using PAVIFILE = SAviFile*;
using PAVISTREAM = SAviStream*;

// The library's start and end; the other calls fail outside them.
void AVIFileInit();
void AVIFileExit();
HRESULT AVIFileOpen(PAVIFILE* ppFile, LPCSTR pszFile, UINT nMode, void* pHandler);
HRESULT AVIFileCreateStream(PAVIFILE pFile, PAVISTREAM* ppStream, const AVISTREAMINFO* pInfo);
HRESULT AVIMakeCompressedStream(PAVISTREAM* ppCompressed, PAVISTREAM pSource, const AVICOMPRESSOPTIONS* pOptions,
                                void* pHandler);
HRESULT AVIStreamSetFormat(PAVISTREAM pStream, LONG nPosition, const void* pFormat, LONG nFormatSize);
LONG AVIStreamStart(PAVISTREAM pStream);
HRESULT AVIStreamWrite(PAVISTREAM pStream, LONG nStart, LONG nSamples, const void* pBuffer, LONG nBufferSize,
                       DWORD dwFlags, LONG* pnSamplesWritten, LONG* pnBytesWritten);
// The references left; a stream keeps its file, a compressed stream its source.
ULONG AVIStreamRelease(PAVISTREAM pStream);
ULONG AVIFileRelease(PAVIFILE pFile);
