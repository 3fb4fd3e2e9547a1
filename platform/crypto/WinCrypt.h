#pragma once
// The part of the Windows cryptography service that encrypted files use: the base provider's
// MD5 hash and its RC4 key derivation with the default 40-bit key length (the first 5 bytes of
// the digest followed by 11 zero bytes form the 16-byte RC4 key), so that files written on
// Windows decrypt here. Handles are opaque numbers; 0 is never a valid one.

#include "platform/win32/Types.h"

#include <cstdint>

using HCRYPTPROV = std::uintptr_t;
using HCRYPTHASH = std::uintptr_t;
using HCRYPTKEY = std::uintptr_t;
using ALG_ID = unsigned int;

constexpr DWORD PROV_RSA_FULL = 1;
constexpr DWORD CRYPT_NEWKEYSET = 0x00000008;
constexpr ALG_ID CALG_MD5 = 0x00008003;
constexpr ALG_ID CALG_RC4 = 0x00006801;
#define MS_DEF_PROV_A "Microsoft Base Cryptographic Provider v1.0"

// Only the base provider of type PROV_RSA_FULL is offered; flags 0 and CRYPT_NEWKEYSET.
BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR pszContainer, LPCSTR pszProvider, DWORD dwProvType,
                          DWORD dwFlags);
BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);

// Hashing: CALG_MD5 only.
BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash);
BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);
BOOL CryptDestroyHash(HCRYPTHASH hHash);

// Keys: CALG_RC4 from an MD5 hash, the default key length only (dwFlags 0).
BOOL CryptDeriveKey(HCRYPTPROV hProv, ALG_ID algid, HCRYPTHASH hBaseData, DWORD dwFlags, HCRYPTKEY* phKey);
BOOL CryptDestroyKey(HCRYPTKEY hKey);

// RC4 in place; the length stays. A final call restarts the key stream for the next message.
BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL bFinal, DWORD dwFlags, BYTE* pbData,
                  DWORD* pdwDataLen, DWORD dwBufLen);
BOOL CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL bFinal, DWORD dwFlags, BYTE* pbData,
                  DWORD* pdwDataLen);
