// The cryptography layer: what it accepts, and that a final call restarts the key stream.

#include "platform/crypto/WinCrypt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Hands back two handles, the key as the result and the hash through hHash, and the caller must
// destroy both. The phrase is hashed without its terminating NUL.
HCRYPTKEY DeriveKey(HCRYPTPROV hProv, HCRYPTHASH& hHash, const char* pszPhrase)
{
    HCRYPTKEY hKey = 0;
    EXPECT_TRUE(CryptCreateHash(hProv, CALG_MD5, 0, 0, &hHash));
    EXPECT_TRUE(CryptHashData(hHash, reinterpret_cast<const BYTE*>(pszPhrase), std::strlen(pszPhrase), 0));
    EXPECT_TRUE(CryptDeriveKey(hProv, CALG_RC4, hHash, 0, &hKey));
    return hKey;
}
} // namespace

TEST(WinCrypt, OnlyTheBaseProviderIsOffered)
{
    HCRYPTPROV hProv = 0;
    EXPECT_FALSE(CryptAcquireContextA(&hProv, "c", "Some Other Provider", PROV_RSA_FULL, 0));
    // The right name with another type number is refused too, so both have to match.
    EXPECT_FALSE(CryptAcquireContextA(&hProv, "c", MS_DEF_PROV_A, 24, 0));
    ASSERT_TRUE(CryptAcquireContextA(&hProv, "c", MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET));
    HCRYPTHASH hHash = 0;
    // RC4 is a cipher and not a hash algorithm.
    EXPECT_FALSE(CryptCreateHash(hProv, CALG_RC4, 0, 0, &hHash));
    EXPECT_TRUE(CryptReleaseContext(hProv, 0));
}

TEST(WinCrypt, FinalCallsRestartTheStreamAndDecryptInverts)
{
    HCRYPTPROV hProv = 0;
    ASSERT_TRUE(CryptAcquireContextA(&hProv, "c", MS_DEF_PROV_A, PROV_RSA_FULL, 0));
    HCRYPTHASH hHash = 0;
    const HCRYPTKEY hKey = DeriveKey(hProv, hHash, "phrase");
    BYTE aFirst[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BYTE aSecond[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    DWORD nLength = 8;
    ASSERT_TRUE(CryptEncrypt(hKey, 0, TRUE, 0, aFirst, &nLength, 8));
    // Equal input gives equal output only because the first final call put the key stream back to
    // its start. Otherwise RC4 would carry on with later key bytes.
    ASSERT_TRUE(CryptEncrypt(hKey, 0, TRUE, 0, aSecond, &nLength, 8));
    EXPECT_EQ(nLength, 8u);
    EXPECT_EQ(0, std::memcmp(aFirst, aSecond, 8));
    // RC4 decrypts by applying the same key stream again, so this too depends on the restart made
    // by the call before.
    ASSERT_TRUE(CryptDecrypt(hKey, 0, TRUE, 0, aFirst, &nLength));
    const BYTE aPlain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(aFirst, aPlain, 8));
    // nLength still says 8 while the buffer size is given as 4.
    EXPECT_FALSE(CryptEncrypt(hKey, 0, TRUE, 0, aFirst, &nLength, 4)) << "data longer than the buffer";
    // The key and the hash go before the provider context they were made from.
    EXPECT_TRUE(CryptDestroyKey(hKey));
    EXPECT_TRUE(CryptDestroyHash(hHash));
    EXPECT_TRUE(CryptReleaseContext(hProv, 0));
}
