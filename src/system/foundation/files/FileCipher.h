#pragma once
// CFileCipher: encrypts and decrypts whole file images for the file stream. An encrypted file
// is the 23-byte header "Morvenholt Crypted File" followed by the RC4 encryption (key from the
// MD5 of the pass phrase, the cryptography service's default rule) of the plain or zipped image.
// Each use is a fresh local object; errors go to the standard error stream, never to the log.

#include "platform/crypto/WinCrypt.h"
#include "platform/win32/Types.h"

#include <vector>

constexpr UINT CRYPTED_FILE_MAGIC_LENGTH = 23;

// "Morvenholt Crypted File", without a terminator in files.
const char* GetCryptedFileMagic();

// The pass phrase: the setting VARANDELS_PASSPHRASE (environment) when given, else the fixed
// default; read once and never changed afterwards. Never logged or shown.
const char* BuildCryptPassPhrase();

class CFileCipher
{
public:
    CFileCipher();
    ~CFileCipher();

    CFileCipher(const CFileCipher&) = delete;
    CFileCipher& operator=(const CFileCipher&) = delete;

    // The cipher text with the header in front.
    bool Encrypt(const BYTE* pData, UINT nLength, const char* pszPassPhrase);
    // False when the data is shorter than the header or does not start with it.
    bool Decrypt(const BYTE* pData, UINT nLength, const char* pszPassPhrase);

    // A zero-terminated copy of the result, owned by the cipher until the next call or its
    // destruction.
    const BYTE* GetResult();
    UINT GetResultSize() const { return m_nSize; }
    // The result's GetResultSize() bytes into pTarget, with no copy of the cipher's own.
    void CopyResult(BYTE* pTarget) const;

private:
    bool Process(const BYTE* pData, UINT nLength, const char* pszPassPhrase, bool bEncrypt);
    bool Transform(HCRYPTKEY hKey, bool bEncrypt);
    void AddHeader();

    std::vector<BYTE> m_aWork;
    std::vector<BYTE> m_aResult;
    UINT m_nSize = 1;
    HCRYPTPROV m_hProvider = 0;
};
