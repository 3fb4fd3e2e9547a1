// The battle's message list: lines added plainly or formatted keep their order, a long line is
// kept whole, and the headless presentation's list is what the scripts write and starts empty
// again for the next battle.

#include "engine/ui/MessageConsole.h"
#include "engine/scene/HeadlessScriptPresentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MessageConsole, LinesKeepTheirOrderAndFormattedLinesTheirText)
{
    C_MessageConsole console;
    console.AddMessage("Venetians joining to player.");
    console.Printf("Sending %d. form to place.", 3);
    console.Printf("Gathered forms (%d) joining to AI.", 6);
    const std::string sLong(2000, 'x');
    console.Printf("%s", sLong.c_str());
    const std::vector<std::string> aExpected = {"Venetians joining to player.", "Sending 3. form to place.",
                                                "Gathered forms (6) joining to AI.", sLong};
    EXPECT_EQ(console.GetLines(), aExpected);
    console.Clear();
    EXPECT_TRUE(console.GetLines().empty());
}

TEST(MessageConsole, TheScriptsReachTheHeadlessListThroughThePresentation)
{
    CHeadlessScriptPresentation& presentation = HeadlessScriptPresentation();
    presentation.Reset();
    ASSERT_EQ(gpScriptPresentation, &presentation);
    gpScriptPresentation->AddConsoleMessage("You failed to rescue venetian army.");
    ASSERT_EQ(presentation.GetMessageConsole().GetLines().size(), 1u);
    EXPECT_EQ(presentation.GetMessageConsole().GetLines()[0], "You failed to rescue venetian army.");
    presentation.Reset();
    EXPECT_TRUE(presentation.GetMessageConsole().GetLines().empty());
}
