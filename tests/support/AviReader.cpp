/*
 * Opens a movie with libavformat, notes the first video stream's parameters and counts its packets
 * to the end without decoding them; a file that cannot be opened gives the default contents.
 */
#include "tests/support/AviReader.h"

// The libav headers declare plain C functions, which would not link under C++ name mangling.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

SAviContents ReadAvi(const std::string& sPath)
{
    SAviContents contents;
    AVFormatContext* pContext = nullptr;
    if (avformat_open_input(&pContext, sPath.c_str(), nullptr, nullptr) < 0)
        return contents;
    contents.bOpened = true;
    avformat_find_stream_info(pContext, nullptr);
    int nVideo = -1;
    for (unsigned int i = 0; i < pContext->nb_streams; ++i)
        if (pContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            // With audio at 0 and video at 1 and 2 the count is 2, but nVideo stays 1.
            ++contents.nVideoStreams;
            if (nVideo < 0)
                nVideo = static_cast<int>(i);
        }
    if (nVideo >= 0)
    {
        const AVStream* pStream = pContext->streams[nVideo];
        contents.nWidth = pStream->codecpar->width;
        contents.nHeight = pStream->codecpar->height;
        contents.nRateNum = pStream->avg_frame_rate.num;
        contents.nRateDen = pStream->avg_frame_rate.den;
        contents.sCodec = avcodec_get_name(pStream->codecpar->codec_id);
    }
    AVPacket* pPacket = av_packet_alloc();
    while (av_read_frame(pContext, pPacket) >= 0)
    {
        // Without a video stream nVideo is -1, which matches no packet.
        if (pPacket->stream_index == nVideo)
        {
            if (contents.nPackets == 0)
                contents.aFirstPacket.assign(pPacket->data, pPacket->data + pPacket->size);
            ++contents.nPackets;
            contents.nKeyPackets += (pPacket->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
        }
        // Needed for skipped packets too, or their data would leak.
        av_packet_unref(pPacket);
    }
    av_packet_free(&pPacket);
    avformat_close_input(&pContext);
    return contents;
}
