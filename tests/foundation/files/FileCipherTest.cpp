// The file cipher: header handling and lengths.

#include "system/foundation/files/FileCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The cipher takes raw bytes with a separate length, so the helpers pass both taken from one
// string. The pointer is valid only while that string lives and stays unchanged.
const BYTE* Bytes(const std::string& s)
{
    return reinterpret_cast<const BYTE*>(s.data());
}
UINT Size(const std::string& s)
{
    return static_cast<UINT>(s.size());
}
std::string Result(CFileCipher& cipher)
{
    return std::string(reinterpret_cast<const char*>(cipher.GetResult()), cipher.GetResultSize());
}
} // namespace

TEST(FileCipher, EncryptAddsTheHeaderAndDecryptRestores)
{
    // The length is given because the text holds a NUL: 4 + 1 + 5 + 1 = 11 bytes. Without it the
    // string would end after "some".
    const std::string sPlain("some\0bytes\xff", 11);
    CFileCipher encrypt;
    ASSERT_TRUE(encrypt.Encrypt(Bytes(sPlain), Size(sPlain), "phrase"));
    const std::string sCrypted = Result(encrypt);
    ASSERT_EQ(sCrypted.size(), sPlain.size() + CRYPTED_FILE_MAGIC_LENGTH);
    EXPECT_EQ(sCrypted.substr(0, CRYPTED_FILE_MAGIC_LENGTH), "Morvenholt Crypted File");
    EXPECT_NE(sCrypted.substr(CRYPTED_FILE_MAGIC_LENGTH), sPlain);
    EXPECT_EQ(encrypt.GetResult()[encrypt.GetResultSize()], 0) << "the copy is zero-terminated";

    CFileCipher decrypt;
    ASSERT_TRUE(decrypt.Decrypt(Bytes(sCrypted), Size(sCrypted), "phrase"));
    EXPECT_EQ(Result(decrypt), sPlain);

    CFileCipher wrong;
    ASSERT_TRUE(wrong.Decrypt(Bytes(sCrypted), Size(sCrypted), "other phrase"));
    EXPECT_NE(Result(wrong), sPlain) << "a wrong phrase yields garbage, not an error";
}

TEST(FileCipher, HeaderAloneDecryptsToNothing)
{
    CFileCipher cipher;
    // The input is 23 bytes of header and no content, so success with a size of zero has to be
    // told apart from a refusal.
    const std::string sMagic = GetCryptedFileMagic();
    ASSERT_TRUE(cipher.Decrypt(Bytes(sMagic), Size(sMagic), BuildCryptPassPhrase()));
    EXPECT_EQ(cipher.GetResultSize(), 0u);
}

TEST(FileCipher, DataWithoutTheExactHeaderIsNotDecrypted)
{
    std::string sLower = std::string(GetCryptedFileMagic()) + "xyz";
    // Index 11 is the "C" after "Morvenholt ", so one letter's case is enough to refuse the data.
    // The next case is the header cut to 22 of its 23 bytes.
    sLower[11] = 'c';
    const std::string aRefused[] = {sLower, std::string(GetCryptedFileMagic()).substr(0, 22), ""};
    for (const std::string& s : aRefused)
    {
        CFileCipher cipher;
        EXPECT_FALSE(cipher.Decrypt(Bytes(s), Size(s), "phrase")) << s;
    }
}

TEST(FileCipher, PassPhraseIsBuiltOnceAndStaysTheSame)
{
    const char* pszFirst = BuildCryptPassPhrase();
    ASSERT_NE(pszFirst[0], '\0');
    EXPECT_LT(std::strlen(pszFirst), 200u);
    // Two char pointers are compared here, not their text, so the second call must return the same
    // buffer.
    EXPECT_EQ(BuildCryptPassPhrase(), pszFirst);
}
