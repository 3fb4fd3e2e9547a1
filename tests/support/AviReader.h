#pragma once
// What a movie file holds, read back with the media library's demuxer: its video streams, the
// first one's size, rate and codec, and each packet with its key flag and bytes.

#include <string>
#include <vector>

struct SAviContents
{
    bool bOpened = false;
    int nVideoStreams = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nRateNum = 0; // frames a second, as a fraction
    int nRateDen = 0;
    std::string sCodec;
    int nPackets = 0;
    int nKeyPackets = 0;
    std::vector<unsigned char> aFirstPacket;
};

SAviContents ReadAvi(const std::string& sPath);
