/*
 * Writes an AVI file with one video stream through libavformat, either encoding frames with
 * libavcodec or storing them raw. Calls run in order: start the library, open the file, create the
 * stream, optionally wrap it in a compressed one, set the format, write frames. Setting the format
 * prepares the encoder and sends the header; each frame then becomes packets that leave through
 * WritePacket. Files and streams are reference counted, and the last release of the file finishes
 * it on disk.
 */
#include "platform/media/AviFile.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>

struct SAviFile
{
    AVFormatContext* pContext = nullptr;
    // One for the opener and one for each stream, raw or compressed.
    int nReferences = 1;
    bool bHeaderWritten = false;
};

struct SAviStream
{
    SAviFile* pFile = nullptr;
    // Belongs to the muxer context, which frees it; a compressed stream and its source point to
    // the same one.
    AVStream* pStream = nullptr;
    AVISTREAMINFO info;
    SAviStream* pSource = nullptr; // a compressed stream's raw one, referenced
    // Null for a raw stream; AVIStreamSetFormat chooses between encoding and raw storage by it.
    const AVCodec* pCodec = nullptr;
    AVCodecContext* pEncoder = nullptr;
    SwsContext* pScaler = nullptr;
    AVFrame* pFrame = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    bool bFormatSet = false;
    int nReferences = 1;
};

namespace
{
// Counts starts less ends, so nested users each pair their own calls. AVIFileOpen checks it.
std::atomic<int> gnInitialised{0};

bool Initialised()
{
    return gnInitialised > 0;
}

// The encoder of a handler code, matched without regard to case as the codes are written.
const AVCodec* EncoderOf(DWORD fccHandler)
{
    const AVCodecTag* const apTags[] = {avformat_get_riff_video_tags(), nullptr};
    // Looks the code up in upper case, then in lower case: 'xvid' is tried as 'XVID' first. A
    // codec that is known but has no encoder in this libavcodec build also moves on to the second
    // spelling.
    for (bool bLower : {false, true})
    {
        DWORD fcc = 0;
        for (int i = 0; i < 4; ++i)
        {
            int c = static_cast<int>((fccHandler >> (8 * i)) & 0xFF);
            c = bLower ? std::tolower(c) : std::toupper(c);
            fcc |= static_cast<DWORD>(c) << (8 * i);
        }
        const AVCodecID id = av_codec_get_id(apTags, fcc);
        if (id != AV_CODEC_ID_NONE)
            if (const AVCodec* pCodec = avcodec_find_encoder(id))
                return pCodec;
    }
    return nullptr;
}

HRESULT WritePacket(SAviStream* pStream, AVPacket* pPacket)
{
    pPacket->stream_index = pStream->pStream->index;
    // Times come in as frame numbers at 25 a second and must be converted to the stream's time
    // base, which the muxer may have changed when the header was written.
    av_packet_rescale_ts(pPacket, AVRational{1, 25}, pStream->pStream->time_base);
    return av_interleaved_write_frame(pStream->pFile->pContext, pPacket) < 0 ? AVIERR_FILEWRITE : AVIERR_OK;
}

// Hands every packet the encoder has ready to the file.
HRESULT DrainEncoder(SAviStream* pStream)
{
    AVPacket* pPacket = av_packet_alloc();
    HRESULT hr = AVIERR_OK;
    // The loop ends when the encoder wants more input or is fully flushed. A failed write is
    // remembered but does not stop the loop, so the encoder is still emptied.
    while (avcodec_receive_packet(pStream->pEncoder, pPacket) == 0)
    {
        pPacket->flags |= AV_PKT_FLAG_KEY;
        if (WritePacket(pStream, pPacket) != AVIERR_OK)
            hr = AVIERR_FILEWRITE;
        av_packet_unref(pPacket);
    }
    av_packet_free(&pPacket);
    return hr;
}

HRESULT OpenEncoder(SAviStream* pStream)
{
    AVCodecContext* pEncoder = avcodec_alloc_context3(pStream->pCodec);
    if (!pEncoder)
        return AVIERR_MEMORY;
    pEncoder->width = pStream->nWidth;
    pEncoder->height = pStream->nHeight;
    pEncoder->time_base = AVRational{1, 25};
    pEncoder->framerate = AVRational{25, 1};
    pEncoder->gop_size = 0; // every frame a key frame
    // Takes the first pixel format the encoder lists, or BGRA when it lists none; the scaler below
    // converts the frames to it.
    pEncoder->pix_fmt = pStream->pCodec->pix_fmts ? pStream->pCodec->pix_fmts[0] : AV_PIX_FMT_BGRA;
    // Some containers want the codec headers once, up front, instead of in the packets. The flag
    // has to be set before the encoder is opened.
    if (pStream->pFile->pContext->oformat->flags & AVFMT_GLOBALHEADER)
        pEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Stored before opening, so that FreeStream releases it even if a later step fails.
    pStream->pEncoder = pEncoder;
    if (avcodec_open2(pEncoder, pStream->pCodec, nullptr) < 0 ||
        avcodec_parameters_from_context(pStream->pStream->codecpar, pEncoder) < 0)
        return AVIERR_NOCOMPRESSOR;
    // Source and target have the same size, so this only converts the pixel format.
    pStream->pScaler = sws_getContext(pStream->nWidth, pStream->nHeight, AV_PIX_FMT_BGRA, pStream->nWidth,
                                      pStream->nHeight, pEncoder->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    pStream->pFrame = av_frame_alloc();
    if (!pStream->pScaler || !pStream->pFrame)
        return AVIERR_MEMORY;
    // av_frame_get_buffer works out the allocation from these three fields, so they come first.
    pStream->pFrame->format = pEncoder->pix_fmt;
    pStream->pFrame->width = pStream->nWidth;
    pStream->pFrame->height = pStream->nHeight;
    return av_frame_get_buffer(pStream->pFrame, 0) < 0 ? AVIERR_MEMORY : AVIERR_OK;
}

// Order matters: the flush needs the encoder and an open file, so the file's reference is dropped
// last. That release may be the one that writes the trailer.
void FreeStream(SAviStream* pStream)
{
    if (pStream->pEncoder && pStream->pFile->bHeaderWritten && avcodec_is_open(pStream->pEncoder))
    {
        // A null frame tells the encoder that input has ended, and it gives up the frames it was
        // holding back.
        avcodec_send_frame(pStream->pEncoder, nullptr);
        DrainEncoder(pStream);
    }
    av_frame_free(&pStream->pFrame);
    sws_freeContext(pStream->pScaler);
    avcodec_free_context(&pStream->pEncoder);
    if (pStream->pSource)
        AVIStreamRelease(pStream->pSource);
    AVIFileRelease(pStream->pFile);
    delete pStream;
}
} // namespace

void AVIFileInit()
{
    ++gnInitialised;
}

void AVIFileExit()
{
    if (gnInitialised > 0)
        --gnInitialised;
}

HRESULT AVIFileOpen(PAVIFILE* ppFile, LPCSTR pszFile, UINT nMode, void*)
{
    if (!ppFile || !pszFile)
        return AVIERR_BADPARAM;
    *ppFile = nullptr;
    if (!Initialised() || !(nMode & OF_WRITE))
        return AVIERR_UNSUPPORTED;
    AVFormatContext* pContext = nullptr;
    // The format is named outright, so the file is an AVI whatever its extension.
    if (avformat_alloc_output_context2(&pContext, nullptr, "avi", pszFile) < 0 || !pContext)
        return AVIERR_MEMORY;
    if (avio_open(&pContext->pb, pszFile, AVIO_FLAG_WRITE) < 0)
    {
        avformat_free_context(pContext);
        return AVIERR_FILEOPEN;
    }
    *ppFile = new SAviFile{pContext};
    return AVIERR_OK;
}

HRESULT AVIFileCreateStream(PAVIFILE pFile, PAVISTREAM* ppStream, const AVISTREAMINFO* pInfo)
{
    if (!pFile || !ppStream || !pInfo)
        return AVIERR_BADPARAM;
    *ppStream = nullptr;
    // One video stream a file: its header goes out once the format is known.
    if (pInfo->fccType != streamtypeVIDEO || pFile->pContext->nb_streams > 0 || pInfo->dwScale == 0 ||
        pInfo->dwRate == 0)
        return AVIERR_UNSUPPORTED;
    AVStream* pAvStream = avformat_new_stream(pFile->pContext, nullptr);
    if (!pAvStream)
        return AVIERR_MEMORY;
    // The time base is seconds per frame, the inverse of the rate: scale 1 and rate 25 give 1/25.
    pAvStream->time_base = AVRational{static_cast<int>(pInfo->dwScale), static_cast<int>(pInfo->dwRate)};
    pAvStream->avg_frame_rate = AVRational{static_cast<int>(pInfo->dwRate), static_cast<int>(pInfo->dwScale)};
    auto* pStream = new SAviStream;
    pStream->pFile = pFile;
    pStream->pStream = pAvStream;
    pStream->info = *pInfo;
    // The stream keeps the file open even after the caller has released its own handle.
    ++pFile->nReferences;
    *ppStream = pStream;
    return AVIERR_OK;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* ppCompressed, PAVISTREAM pSource, const AVICOMPRESSOPTIONS* pOptions,
                                void*)
{
    // A source that is itself a compressed stream is refused, so wrapping goes one level deep.
    if (!ppCompressed || !pSource || !pOptions || pSource->pSource)
        return AVIERR_BADPARAM;
    *ppCompressed = nullptr;
    const AVCodec* pCodec = EncoderOf(pOptions->fccHandler);
    if (!pCodec)
        return AVIERR_NOCOMPRESSOR;
    auto* pStream = new SAviStream;
    pStream->pFile = pSource->pFile;
    pStream->pStream = pSource->pStream;
    pStream->info = pSource->info;
    pStream->pSource = pSource;
    pStream->pCodec = pCodec;
    ++pSource->nReferences;
    ++pSource->pFile->nReferences;
    *ppCompressed = pStream;
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM pStream, LONG, const void* pFormat, LONG nFormatSize)
{
    if (!pStream || !pFormat || nFormatSize < static_cast<LONG>(sizeof(BITMAPINFOHEADER)) || pStream->bFormatSet)
        return AVIERR_BADPARAM;
    const auto* pHeader = static_cast<const BITMAPINFOHEADER*>(pFormat);
    // Frames come as 32-bit rows, bottom row first, as the positive height declares.
    if (pHeader->biBitCount != 32 || pHeader->biCompression != BI_RGB || pHeader->biWidth <= 0 ||
        pHeader->biHeight <= 0)
        return AVIERR_BADFORMAT;
    // The size must be stored before OpenEncoder, which reads it for the encoder, the scaler and
    // the frame.
    pStream->nWidth = pHeader->biWidth;
    pStream->nHeight = pHeader->biHeight;
    AVCodecParameters* pParameters = pStream->pStream->codecpar;
    if (pStream->pCodec)
    {
        const HRESULT hr = OpenEncoder(pStream);
        if (hr != AVIERR_OK)
            return hr;
    }
    else
    {
        pParameters->codec_type = AVMEDIA_TYPE_VIDEO;
        pParameters->codec_id = AV_CODEC_ID_RAWVIDEO;
        pParameters->codec_tag = 0;
        pParameters->format = AV_PIX_FMT_BGRA;
        pParameters->bits_per_coded_sample = 32;
        pParameters->width = pStream->nWidth;
        pParameters->height = pStream->nHeight;
    }
    // The muxer reads the codec parameters here, so both branches above must have filled them in
    // first.
    if (avformat_write_header(pStream->pFile->pContext, nullptr) < 0)
        return AVIERR_FILEWRITE;
    // Lets FreeStream flush the encoder and AVIFileRelease write the trailer; neither is valid
    // before the header.
    pStream->pFile->bHeaderWritten = true;
    pStream->bFormatSet = true;
    return AVIERR_OK;
}

LONG AVIStreamStart(PAVISTREAM pStream)
{
    return pStream ? static_cast<LONG>(pStream->info.dwStart) : -1;
}

HRESULT AVIStreamWrite(PAVISTREAM pStream, LONG nStart, LONG nSamples, const void* pBuffer, LONG nBufferSize,
                       DWORD dwFlags, LONG* pnSamplesWritten, LONG* pnBytesWritten)
{
    if (!pStream || !pBuffer || nSamples != 1 || !pStream->bFormatSet ||
        nBufferSize < pStream->nWidth * pStream->nHeight * 4)
        return AVIERR_BADPARAM;
    const int nRowBytes = pStream->nWidth * 4;
    HRESULT hr = AVIERR_OK;
    if (pStream->pEncoder)
    {
        // The rows come bottom first: read them from the last row upward.
        const auto* pBytes = static_cast<const uint8_t*>(pBuffer);
        // At 640 by 480 a row is 2560 bytes, so reading starts 479 * 2560 = 1226240 bytes in and
        // steps back 2560 a row, which turns the picture top row first.
        const uint8_t* apSource[1] = {pBytes + static_cast<ptrdiff_t>(pStream->nHeight - 1) * nRowBytes};
        const int anStrides[1] = {-nRowBytes};
        // The encoder may still hold the last frame's buffer; this gives the frame a fresh one in
        // that case, so the held picture is not overwritten.
        if (av_frame_make_writable(pStream->pFrame) < 0)
            return AVIERR_MEMORY;
        sws_scale(pStream->pScaler, apSource, anStrides, 0, pStream->nHeight, pStream->pFrame->data,
                  pStream->pFrame->linesize);
        pStream->pFrame->pts = nStart;
        pStream->pFrame->pict_type = AV_PICTURE_TYPE_I;
        if (avcodec_send_frame(pStream->pEncoder, pStream->pFrame) < 0)
            return AVIERR_FILEWRITE;
        // An encoder may accept a frame and have no packet ready yet. That counts as success, and
        // the packet comes out on a later write or in the final flush.
        hr = DrainEncoder(pStream);
    }
    else
    {
        AVPacket* pPacket = av_packet_alloc();
        if (!pPacket || av_new_packet(pPacket, nBufferSize) < 0)
        {
            av_packet_free(&pPacket);
            return AVIERR_MEMORY;
        }
        std::memcpy(pPacket->data, pBuffer, static_cast<size_t>(nBufferSize));
        pPacket->pts = pPacket->dts = nStart;
        pPacket->duration = 1;
        if (dwFlags & AVIIF_KEYFRAME)
            pPacket->flags |= AV_PKT_FLAG_KEY;
        hr = WritePacket(pStream, pPacket);
        av_packet_free(&pPacket);
    }
    if (pnSamplesWritten)
        *pnSamplesWritten = hr == AVIERR_OK ? 1 : 0;
    // Reports the size of the caller's frame, not of the encoded packet.
    if (pnBytesWritten)
        *pnBytesWritten = hr == AVIERR_OK ? nBufferSize : 0;
    return hr;
}

ULONG AVIStreamRelease(PAVISTREAM pStream)
{
    if (!pStream)
        return 0;
    const int nLeft = --pStream->nReferences;
    if (nLeft == 0)
        FreeStream(pStream);
    return static_cast<ULONG>(nLeft);
}

ULONG AVIFileRelease(PAVIFILE pFile)
{
    if (!pFile)
        return 0;
    const int nLeft = --pFile->nReferences;
    if (nLeft > 0)
        return static_cast<ULONG>(nLeft);
    // The trailer is written through the open file, so it must come before the close, and the
    // close before the context that holds the handle is freed.
    if (pFile->bHeaderWritten)
        av_write_trailer(pFile->pContext);
    avio_closep(&pFile->pContext->pb);
    avformat_free_context(pFile->pContext);
    delete pFile;
    return 0;
}
