#pragma once
// The Ogg Vorbis file library, opened by name at run time. Its entry points are process-wide;
// they count as loaded only when all seven were found, and unloading clears them so that the
// next Ogg load tries again.

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

struct SVorbisLibrary
{
    void* hModule = nullptr;
    int (*ov_clear)(OggVorbis_File* vf) = nullptr;
    long (*ov_read)(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned,
                    int* bitstream) = nullptr;
    ogg_int64_t (*ov_pcm_total)(OggVorbis_File* vf, int i) = nullptr;
    ogg_int64_t (*ov_raw_total)(OggVorbis_File* vf, int i) = nullptr;
    vorbis_info* (*ov_info)(OggVorbis_File* vf, int link) = nullptr;
    vorbis_comment* (*ov_comment)(OggVorbis_File* vf, int link) = nullptr;
    int (*ov_open_callbacks)(void* datasource, OggVorbis_File* vf, const char* initial, long ibytes,
                             ov_callbacks callbacks) = nullptr;
    bool bLoaded = false;
};

// The entry points; valid while LoadVorbisLibrary's last answer was true.
SVorbisLibrary& GetVorbisLibrary();
bool LoadVorbisLibrary();
void UnloadVorbisLibrary();

// The name the library is opened by; tests point it elsewhere to see a missing library.
void SetVorbisLibraryName(const char* pszName);
