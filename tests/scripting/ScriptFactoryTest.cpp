// The script factory: every type number gives its type and key, an unknown number or key gives
// nothing with one error line, and keys match exactly.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/PendingScript.h"
#include "system/scripting/ScriptFactory.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/ScriptingModule.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& sText, const std::string& sPart)
{
    int nCount = 0;
    for (size_t nAt = sText.find(sPart); nAt != std::string::npos; nAt = sText.find(sPart, nAt + 1))
        ++nCount;
    return nCount;
}

constexpr const char* NOT_FOUND = "SCRIPTING ERROR! Script not found!";
} // namespace

TEST(ScriptFactory, EveryNumberGivesItsTypeAndKeyAndEveryKeyItsNumber)
{
    CScriptingModule module; // fills the key table
    int nTypes = 0;
    for (int nId = 0; nId < SOTID_NONE; ++nId)
    {
        // This number lies outside the round trip because no script stands behind it, and it is
        // left out of nTypes as well.
        if (nId == SOTID_UNUSED)
            continue;
        // The factory returns a raw pointer that the caller owns, hence the unique_ptr here and
        // for the lookup by key.
        const std::unique_ptr<IScriptBase> pScript(CreateScript(nId));
        ASSERT_NE(pScript, nullptr) << nId;
        EXPECT_EQ(pScript->GetTypeId(), nId);
        const CString sKey = GetScriptName(nId);
        // Searching backwards from position 0 can only match at the very start, so 0 means the key
        // has the prefix and npos means it doesn't.
        EXPECT_EQ(std::string(sKey.GetString()).rfind("SOTID_", 0), 0u) << nId;
        const std::unique_ptr<IScriptBase> pByName(CreateScriptByName(sKey));
        ASSERT_NE(pByName, nullptr) << sKey.GetString();
        EXPECT_EQ(pByName->GetTypeId(), nId);
        ++nTypes;
    }
    EXPECT_EQ(nTypes, SOTID_COUNT);
    EXPECT_EQ(GetScriptName(SOTID_MISSION01_LOADER), CString("SOTID_MISSION01_LOADER"));
    // Literal numbers pin the numbering itself. A check through the enum name alone would still
    // pass if the enum and table were renumbered together.
    EXPECT_EQ(GetScriptName(110), CString("SOTID_MISSION01_LOADER"));
    EXPECT_EQ(GetScriptName(174), CString("SOTID_MISSION11_SPY"));
    EXPECT_EQ(GetScriptName(118), CString("SOTID_GENERAL_DIFFICULTY_LEVEL"));
    EXPECT_EQ(GetScriptName(0), CString("SOTID_MISSION09_LOADER"));
    // A second registration leaves the table as it is.
    RegisterScriptNames();
    // For a number without a script the name lookup answers with an empty string.
    EXPECT_EQ(GetScriptName(117), CString());
    EXPECT_EQ(GetScriptName(175), CString());
    EXPECT_EQ(GetScriptName(-1), CString());
}

TEST(ScriptFactory, UnknownNumbersAndKeysGiveNothingWithOneErrorLineEach)
{
    CScriptBattle battle;
    const struct
    {
        int nId;
        // A null key selects creation by number. When a key is given, nId is not used for the
        // lookup and only appears in the failure message.
        const char* pszKey;
    } cases[] = {{117, nullptr}, {175, nullptr}, {-1, nullptr}, {1000, nullptr},
                 {0, "sotid_mission01_loader"}, {0, "SOTID_MISSION01_LOADER "}, {0, ""}, {0, "SOTID_MISSION117"}};
    int nCalls = 0;
    for (const auto& c : cases)
    {
        IScriptBase* pScript = c.pszKey ? CreateScriptByName(c.pszKey) : CreateScript(c.nId);
        EXPECT_EQ(pScript, nullptr) << c.nId << " " << (c.pszKey ? c.pszKey : "");
        ++nCalls;
        // The log grows across the cases, so the count must equal the calls made so far: 3 after
        // the third case. A missing line and a doubled one both show up at the call that caused
        // them.
        EXPECT_EQ(CountOf(battle.Log(), NOT_FOUND), nCalls);
    }
}

TEST(ScriptFactory, AnUnwrittenScriptEndsAtItsFirstStepWithALine)
{
    CScriptBattle battle;
    // Every mission's scripts are written now: the stand-in itself, under a number it names.
    const std::unique_ptr<IScriptBase> pScript(new CPendingScript<SOTID_MISSION14_LOADER>());
    EXPECT_EQ(pScript->GetTypeId(), SOTID_MISSION14_LOADER);
    EXPECT_FALSE(pScript->Run());
    EXPECT_EQ(CountOf(battle.Log(), "SOTID_MISSION14_LOADER not built yet"), 1);
}
