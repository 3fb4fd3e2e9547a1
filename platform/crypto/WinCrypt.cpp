/*
 * Implements a small part of the Windows CryptoAPI on top of Nettle: MD5 hashing and RC4 keys
 * derived from a hash. A caller acquires a provider, creates a hash, feeds it data, derives a key
 * from it, then encrypts or decrypts in place. Handles are heap pointers cast to integers, so each
 * object lives until its matching destroy or release call.
 */
#include "platform/crypto/WinCrypt.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <cstring>

namespace
{
constexpr size_t kDefaultKeyBytes = 5; // 40 bits
constexpr size_t kRc4KeyBytes = 16;    // the 40-bit key, then 11 zero bytes of salt

struct SProvider
{
};

struct SHash
{
    md5_ctx context;
};

struct SKey
{
    // Kept because crypting changes the cipher state, and Restart needs the original bytes to
    // rebuild it.
    BYTE aKey[kRc4KeyBytes];
    arcfour_ctx stream;

    void Restart() { arcfour_set_key(&stream, kRc4KeyBytes, aKey); }
};

// The cast is unchecked, so T must be the type the handle was created from.
template <typename T> T* FromHandle(std::uintptr_t h)
{
    return reinterpret_cast<T*>(h);
}
template <typename T> std::uintptr_t ToHandle(T* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

template <typename T> BOOL DestroyHandle(std::uintptr_t h)
{
    if (!h)
        return FALSE;
    delete FromHandle<T>(h);
    return TRUE;
}

// RC4 XORs data with a keystream, so one routine serves both directions and the length never
// changes.
BOOL Crypt(HCRYPTKEY hKey, BOOL bFinal, BYTE* pbData, DWORD* pdwDataLen)
{
    SKey* pKey = FromHandle<SKey>(hKey);
    if (!pKey || !pdwDataLen || (!pbData && *pdwDataLen > 0))
        return FALSE;
    if (*pdwDataLen > 0)
        arcfour_crypt(&pKey->stream, *pdwDataLen, pbData, pbData);
    // Without bFinal the keystream carries on: after a 3-byte chunk, the next chunk starts at
    // keystream byte 3. With it, the next call starts at byte 0 again.
    if (bFinal)
        pKey->Restart();
    return TRUE;
}
} // namespace

BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR pszContainer, LPCSTR pszProvider, DWORD dwProvType,
                          DWORD dwFlags)
{
    // CRYPT_NEWKEYSET is accepted but has no effect; any other flag bit fails the call.
    if (!phProv || dwProvType != PROV_RSA_FULL || (dwFlags & ~CRYPT_NEWKEYSET) != 0)
        return FALSE;
    if (pszProvider && std::strcmp(pszProvider, MS_DEF_PROV_A) != 0)
        return FALSE;
    *phProv = ToHandle(new SProvider);
    return TRUE;
}

BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD)
{
    return DestroyHandle<SProvider>(hProv);
}

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID algid, HCRYPTKEY, DWORD, HCRYPTHASH* phHash)
{
    if (!hProv || algid != CALG_MD5 || !phHash)
        return FALSE;
    SHash* pHash = new SHash;
    md5_init(&pHash->context);
    *phHash = ToHandle(pHash);
    return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD)
{
    SHash* pHash = FromHandle<SHash>(hHash);
    if (!pHash || (!pbData && dwDataLen > 0))
        return FALSE;
    if (dwDataLen > 0)
        md5_update(&pHash->context, dwDataLen, pbData);
    return TRUE;
}

BOOL CryptDestroyHash(HCRYPTHASH hHash)
{
    return DestroyHandle<SHash>(hHash);
}

BOOL CryptDeriveKey(HCRYPTPROV hProv, ALG_ID algid, HCRYPTHASH hBaseData, DWORD dwFlags, HCRYPTKEY* phKey)
{
    SHash* pHash = FromHandle<SHash>(hBaseData);
    if (!hProv || algid != CALG_RC4 || !pHash || dwFlags != 0 || !phKey)
        return FALSE;
    // Deriving reads the digest without finishing the caller's hash.
    md5_ctx copy = pHash->context;
    BYTE aDigest[MD5_DIGEST_SIZE];
    md5_digest(&copy, MD5_DIGEST_SIZE, aDigest);
    SKey* pKey = new SKey;
    std::memset(pKey->aKey, 0, sizeof(pKey->aKey));
    // Digest bytes 0 to 4 become the key, while bytes 5 to 15 stay zero yet still enter the RC4
    // key setup.
    std::memcpy(pKey->aKey, aDigest, kDefaultKeyBytes);
    pKey->Restart();
    *phKey = ToHandle(pKey);
    return TRUE;
}

BOOL CryptDestroyKey(HCRYPTKEY hKey)
{
    return DestroyHandle<SKey>(hKey);
}

BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH, BOOL bFinal, DWORD, BYTE* pbData, DWORD* pdwDataLen,
                  DWORD dwBufLen)
{
    // A null length pointer passes here and is rejected in Crypt.
    if (pdwDataLen && *pdwDataLen > dwBufLen)
        return FALSE;
    return Crypt(hKey, bFinal, pbData, pdwDataLen);
}

BOOL CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH, BOOL bFinal, DWORD, BYTE* pbData, DWORD* pdwDataLen)
{
    return Crypt(hKey, bFinal, pbData, pdwDataLen);
}
