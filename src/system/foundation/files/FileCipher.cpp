/*
 * Runs a whole memory block through RC4 with a key derived from a pass phrase, working in place on
 * one buffer. Encrypt and Decrypt share Process, which hashes the phrase, derives the key, copies
 * the input into m_aWork and calls Transform. They differ in the header: Encrypt puts it in front
 * afterwards, Decrypt checks and skips it beforehand. m_nSize, not the vector's size, tells how
 * many bytes of m_aWork belong to the result.
 */
#include "system/foundation/files/FileCipher.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t kPassPhraseBuffer = 200;
constexpr const char* kContainer = "Morvenholt";
constexpr const char* kDefaultPassPhrase = "Varandels:data-files/2007#Morvenholt-key";

void ReportError(const char* pszMessage)
{
    std::fprintf(stderr, "%s\n", pszMessage);
}
} // namespace

const char* GetCryptedFileMagic()
{
    return "Morvenholt Crypted File";
}

const char* BuildCryptPassPhrase()
{
    // The static buffer doubles as the cache: a non-empty first character means the source was
    // already chosen. At most 199 characters are copied, so the last byte keeps its initial zero
    // and ends the string.
    static char szPassPhrase[kPassPhraseBuffer] = {};
    if (szPassPhrase[0] != '\0')
        return szPassPhrase;
    const char* pszSetting = std::getenv("VARANDELS_PASSPHRASE");
    const char* pszSource = (pszSetting && *pszSetting) ? pszSetting : kDefaultPassPhrase;
    std::strncpy(szPassPhrase, pszSource, kPassPhraseBuffer - 1);
    return szPassPhrase;
}

CFileCipher::CFileCipher() : m_aWork(2, 0), m_aResult(2, 0)
{
    // Creating the container fails when it already exists, so the second call opens the existing
    // one. If both fail, m_hProvider stays zero and Process refuses to work.
    if (CryptAcquireContextA(&m_hProvider, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET))
        return;
    if (CryptAcquireContextA(&m_hProvider, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, 0))
        return;
    m_hProvider = 0;
    ReportError(
        "Error during CryptAcquireContext for a new key container.\nA container with this name probably "
        "already exists.");
}

CFileCipher::~CFileCipher()
{
    if (m_hProvider)
        CryptReleaseContext(m_hProvider, 0);
}

bool CFileCipher::Encrypt(const BYTE* pData, UINT nLength, const char* pszPassPhrase)
{
    if (!Process(pData, nLength, pszPassPhrase, true))
        return false;
    AddHeader();
    return true;
}

bool CFileCipher::Decrypt(const BYTE* pData, UINT nLength, const char* pszPassPhrase)
{
    if (!pData || nLength < CRYPTED_FILE_MAGIC_LENGTH ||
        std::memcmp(pData, GetCryptedFileMagic(), CRYPTED_FILE_MAGIC_LENGTH) != 0)
        return false;
    return Process(pData + CRYPTED_FILE_MAGIC_LENGTH, nLength - CRYPTED_FILE_MAGIC_LENGTH, pszPassPhrase,
                   false);
}

const BYTE* CFileCipher::GetResult()
{
    // m_nSize leaves out the spare byte at the end of m_aWork, and the zero appended here is not
    // counted by GetResultSize either.
    m_aResult.assign(m_aWork.begin(), m_aWork.begin() + m_nSize);
    m_aResult.push_back(0);
    return m_aResult.data();
}

void CFileCipher::CopyResult(BYTE* pTarget) const
{
    if (m_nSize > 0)
        std::memcpy(pTarget, m_aWork.data(), m_nSize);
}

bool CFileCipher::Process(const BYTE* pData, UINT nLength, const char* pszPassPhrase, bool bEncrypt)
{
    if (!m_hProvider)
    {
        ReportError("No handle to cryptography key container.");
        return false;
    }
    HCRYPTHASH hHash = 0;
    if (!CryptCreateHash(m_hProvider, CALG_MD5, 0, 0, &hHash))
    {
        ReportError("Error during CryptCreateHash.");
        return false;
    }
    bool bOk = CryptHashData(hHash, reinterpret_cast<const BYTE*>(pszPassPhrase),
                             static_cast<DWORD>(std::strlen(pszPassPhrase)), 0);
    HCRYPTKEY hKey = 0;
    if (!bOk)
        ReportError("Error during CryptHashData.");
    else if (!(bOk = CryptDeriveKey(m_hProvider, CALG_RC4, hHash, 0, &hKey)))
        ReportError("Error during CryptDeriveKey.");
    if (bOk)
    {
        // The spare byte keeps the vector non-empty, so Transform has a real buffer to pass even
        // when nLength is 0.
        m_aWork.assign(static_cast<size_t>(nLength) + 1, 0);
        if (nLength > 0)
            std::memcpy(m_aWork.data(), pData, nLength);
        m_nSize = nLength;
        bOk = Transform(hKey, bEncrypt);
        CryptDestroyKey(hKey);
    }
    CryptDestroyHash(hHash);
    return bOk;
}

// RC4 keeps the length, so the work buffer always has room for the result.
bool CFileCipher::Transform(HCRYPTKEY hKey, bool bEncrypt)
{
    DWORD nLength = m_nSize;
    const bool bOk = bEncrypt ? CryptEncrypt(hKey, 0, TRUE, 0, m_aWork.data(), &nLength, m_nSize)
                              : CryptDecrypt(hKey, 0, TRUE, 0, m_aWork.data(), &nLength);
    if (!bOk)
    {
        ReportError(bEncrypt ? "Error during CryptEncrypt." : "Error during CryptDecrypt.");
        return false;
    }
    m_nSize = std::min<DWORD>(nLength, m_nSize);
    return true;
}

void CFileCipher::AddHeader()
{
    const BYTE* pMagic = reinterpret_cast<const BYTE*>(GetCryptedFileMagic());
    // Runs after Transform so that the header stays readable. m_nSize must grow with the buffer:
    // 10 bytes of input give a result of 23 + 10 = 33.
    m_aWork.insert(m_aWork.begin(), pMagic, pMagic + CRYPTED_FILE_MAGIC_LENGTH);
    m_nSize += CRYPTED_FILE_MAGIC_LENGTH;
}
