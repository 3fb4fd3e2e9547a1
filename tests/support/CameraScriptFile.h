#pragma once
// Writes camera-script files (the system only reads them): the blend-in time, the blend-out
// start, the key count and ten floats per key, optionally cut short by a number of bytes.

#include "system/foundation/files/CryptedFile.h"

#include <vector>

struct SCameraScriptKey
{
    float afEye[3];
    float afLookAt[3];
    float afUp[3];
    float fFov;
};

inline bool WriteCameraScript(const char* pszPath, int nBlendIn, int nBlendOutStart,
                              const std::vector<SCameraScriptKey>& aKeys, unsigned int nCutBytes = 0)
{
    std::vector<BYTE> aBytes;
    auto put = [&](const void* p, size_t n) {
        const BYTE* pb = static_cast<const BYTE*>(p);
        aBytes.insert(aBytes.end(), pb, pb + n);
    };
    const DWORD nCount = static_cast<DWORD>(aKeys.size());
    put(&nBlendIn, 4);
    put(&nBlendOutStart, 4);
    put(&nCount, 4);
    for (const SCameraScriptKey& key : aKeys)
        put(&key, sizeof(key));
    aBytes.resize(aBytes.size() > nCutBytes ? aBytes.size() - nCutBytes : 0);
    CCryptedFile file;
    if (!file.Open(pszPath, 0))
        return false;
    if (!aBytes.empty())
        file.Write(aBytes.data(), static_cast<UINT>(aBytes.size()));
    return file.Close();
}
