/*
 * Checks the text and throw site an SQBException carries, and how GuardSerialize turns it into a
 * CString naming the innermost serializer.
 */
#include "system/gamedata/QBException.h"

#include "system/foundation/stream/SaveLoadBuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(SQBException, TextNamesFileAndLineAndEndsInABlank)
{
    EXPECT_EQ(SQBException("ai/Level0AI.cpp", 0).GetText(), "EXCEPTION: ai/Level0AI.cpp line:0 ");
    EXPECT_EQ(SQBException("x.cpp", 1234).GetText(), "EXCEPTION: x.cpp line:1234 ");
}

TEST(SQBException, CaughtByTypeWithItsThrowSite)
{
    int nLine = 0;
    try
    {
        // The macro must stay on the line right after this one, or the recorded line no longer
        // matches.
        nLine = __LINE__ + 1;
        THROW_QB_EXCEPTION();
    }
    catch (const SQBException& e)
    {
        EXPECT_EQ(e.m_nLine, nLine);
        EXPECT_NE(std::string(e.m_pszFile).find("QBExceptionTest.cpp"), std::string::npos);
    }
}

namespace
{
struct SCommandItemIO : ISerializable
{
    void Serialize(CSLBuffer&) override
    {
        GuardSerialize(__FILE__, "CCommandItemIO::Serialize", [] { THROW_QB_EXCEPTION(); });
    }
};
struct SSaveRoot : ISerializable
{
    SCommandItemIO m_item;
    void Serialize(CSLBuffer& buffer) override
    {
        GuardSerialize(__FILE__, "CCore::Serialize", [&] { m_item.Serialize(buffer); });
    }
};
} // namespace

TEST(SQBException, BecomesTheTextOfTheFirstEnclosingSerialize)
{
    SSaveRoot root;
    CSLMemBuffer out(true, true);
    try
    {
        root.Serialize(out);
        FAIL() << "no throw";
    }
    catch (const CString& sText)
    {
        // Two guards are nested here: the inner one makes the text, and the outer one lets it pass
        // without adding its own name.
        EXPECT_EQ(sText, "Unexpected exception in CCommandItemIO::Serialize");
    }
}
