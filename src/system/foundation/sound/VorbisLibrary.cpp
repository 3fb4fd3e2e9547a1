/*
 * Opens the Vorbis file library with dlopen and fills one process-wide table with its functions.
 * Callers load first and then call through the table; unloading or renaming resets it, and the
 * next load starts afresh.
 */
#include "system/foundation/sound/VorbisLibrary.h"

#include <dlfcn.h>
#include <string>

namespace
{
std::string& LibraryName()
{
    static std::string sName = "libvorbisfile.so.3";
    return sName;
}

template <typename T> bool Resolve(void* hModule, const char* pszName, T& pfn)
{
    // A missing name leaves null in the table, overwriting whatever was there.
    pfn = reinterpret_cast<T>(dlsym(hModule, pszName));
    return pfn != nullptr;
}
} // namespace

SVorbisLibrary& GetVorbisLibrary()
{
    static SVorbisLibrary library;
    return library;
}

bool LoadVorbisLibrary()
{
    SVorbisLibrary& lib = GetVorbisLibrary();
    if (lib.bLoaded)
        return true;
    // A handle left from a load that missed some names is reused, and the names are looked up
    // again.
    if (!lib.hModule)
        lib.hModule = dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.hModule)
        return false;
    // Every name is looked up, in this order, even after one is missing.
    bool bAll = Resolve(lib.hModule, "ov_clear", lib.ov_clear);
    // Resolve stands to the left of && so that an earlier miss cannot skip the call.
    bAll = Resolve(lib.hModule, "ov_read", lib.ov_read) && bAll;
    bAll = Resolve(lib.hModule, "ov_pcm_total", lib.ov_pcm_total) && bAll;
    bAll = Resolve(lib.hModule, "ov_raw_total", lib.ov_raw_total) && bAll;
    bAll = Resolve(lib.hModule, "ov_info", lib.ov_info) && bAll;
    bAll = Resolve(lib.hModule, "ov_comment", lib.ov_comment) && bAll;
    bAll = Resolve(lib.hModule, "ov_open_callbacks", lib.ov_open_callbacks) && bAll;
    lib.bLoaded = bAll;
    return bAll;
}

void UnloadVorbisLibrary()
{
    SVorbisLibrary& lib = GetVorbisLibrary();
    if (lib.hModule)
        dlclose(lib.hModule);
    // Clears the handle, the functions and the loaded flag together. References to the table stay
    // valid but read null until the next load.
    lib = SVorbisLibrary();
}

void SetVorbisLibraryName(const char* pszName)
{
    // Unloading comes first, since a table still marked as loaded would keep the new name from
    // ever being opened.
    UnloadVorbisLibrary();
    LibraryName() = pszName ? pszName : "";
}
