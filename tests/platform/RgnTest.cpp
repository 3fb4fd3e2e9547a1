/*
 * Checks polygon regions by probing single points and by reading the bounding box together with
 * the region kind that GetRgnBox returns. Make turns a list of points into a region, and the tests
 * question the result through PtInRegion and GetRgnBox. A polygon that covers no ground still
 * gives a valid region of kind NULLREGION, while an object that holds no region answers RGN_ERROR.
 */
#include "platform/mfc/Rgn.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

CRgn Make(const std::vector<RGNPOINT>& aPoints)
{
    CRgn rgn;
    // A refusal is recorded but does not stop the test: gtest's fatal ASSERT macros need a
    // function that returns void.
    EXPECT_TRUE(rgn.CreatePolygonRgn(aPoints.data(), static_cast<int>(aPoints.size()), ALTERNATE));
    return rgn;
}

// Left and top edges inside, right and bottom edges outside.
TEST(RgnTest, EdgeRules)
{
    struct SCase
    {
        const char* pszName;
        std::vector<RGNPOINT> aPoints;
        std::vector<std::pair<RGNPOINT, bool>> aProbes;
        RGNRECT rcBox;
    };
    // In the triangle the slanted edge meets row 5 at x = 5, so 4 is inside and 5 is outside. In
    // "slanted edge" it meets row 1 at about 2.57, which keeps 2 and drops 3. In "slanted left
    // edge" row 3 starts at 2.25, so 3 is the first point inside.
    const SCase aCases[] = {
        {"square",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{{0, 0}, true}, {{9, 9}, true}, {{0, 9}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false},
          {{5, -1}, false}},
         {0, 0, 10, 10}},
        {"square clockwise on negative ground",
         {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}},
         {{{-5, -5}, true}, {{4, 4}, true}, {{5, 0}, false}, {{0, 5}, false}},
         {-5, -5, 5, 5}},
        {"triangle",
         {{0, 0}, {10, 0}, {0, 10}},
         {{{0, 0}, true}, {{9, 0}, true}, {{4, 5}, true}, {{5, 5}, false}, {{0, 9}, true}, {{1, 9}, false},
          {{0, 10}, false}},
         {0, 0, 10, 10}},
        // A crossing between two whole x: the point right of it is the first one inside.
        {"slanted edge",
         {{0, 0}, {3, 0}, {0, 7}},
         {{{2, 1}, true}, {{3, 1}, false}, {{1, 4}, true}, {{2, 4}, false}},
         {0, 0, 3, 7}},
        {"slanted left edge",
         {{0, 0}, {10, 0}, {10, 4}, {3, 4}},
         {{{1, 1}, true}, {{0, 1}, false}, {{2, 3}, false}, {{3, 3}, true}, {{9, 3}, true}},
         {0, 0, 10, 4}},
    };
    for (const SCase& c : aCases)
    {
        const CRgn rgn = Make(c.aPoints);
        for (const auto& [pt, bInside] : c.aProbes)
            EXPECT_EQ(rgn.PtInRegion(pt.x, pt.y), bInside) << c.pszName << " (" << pt.x << ", " << pt.y << ")";
        RGNRECT rc;
        EXPECT_NE(rgn.GetRgnBox(&rc), NULLREGION) << c.pszName;
        EXPECT_EQ(rc.left, c.rcBox.left) << c.pszName;
        EXPECT_EQ(rc.top, c.rcBox.top) << c.pszName;
        EXPECT_EQ(rc.right, c.rcBox.right) << c.pszName;
        EXPECT_EQ(rc.bottom, c.rcBox.bottom) << c.pszName;
    }
}

// Even-odd: ground covered twice is outside; an inner ring is a hole.
TEST(RgnTest, EvenOddFill)
{
    // The same outline is walked twice, so row 5 has two crossings at x = 0 and two at x = 10, and
    // they pair off into spans of no width.
    const CRgn twice = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FALSE(twice.PtInRegion(5, 5));
    // Starts with nonzero values so that the 0 read back shows GetRgnBox writing the rectangle for
    // an empty region too.
    RGNRECT rc{1, 2, 3, 4};
    EXPECT_EQ(twice.GetRgnBox(&rc), NULLREGION);
    EXPECT_EQ(rc.right, 0);

    // Outer square, then back along a seam round an inner square.
    const CRgn ring = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}});
    // Row 5 crosses the outline at 0, 3, 7 and 10, which leaves 0 to 2 and 7 to 9 inside. The seam
    // is walked both ways and cancels itself.
    EXPECT_TRUE(ring.PtInRegion(1, 5));
    EXPECT_FALSE(ring.PtInRegion(5, 5));
    EXPECT_TRUE(ring.PtInRegion(8, 5));
    EXPECT_EQ(ring.GetRgnBox(&rc), COMPLEXREGION);
}

TEST(RgnTest, RefusedAndEmpty)
{
    CRgn rgn;
    const RGNPOINT aLine[] = {{0, 0}, {10, 10}};
    EXPECT_FALSE(rgn.CreatePolygonRgn(aLine, 2, ALTERNATE));
    const RGNPOINT aSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Four points would be enough here; it is the WINDING fill mode that is refused.
    EXPECT_FALSE(rgn.CreatePolygonRgn(aSquare, 4, WINDING));
    EXPECT_FALSE(rgn.PtInRegion(5, 5));
    RGNRECT rc;
    EXPECT_EQ(rgn.GetRgnBox(&rc), RGN_ERROR);

    // A flat polygon covers nothing.
    const CRgn flat = Make({{0, 5}, {10, 5}, {4, 5}});
    EXPECT_FALSE(flat.PtInRegion(2, 5));
    EXPECT_EQ(flat.GetRgnBox(&rc), NULLREGION);

    // The object that refused twice can still take a polygon, and DeleteObject empties it again.
    ASSERT_TRUE(rgn.CreatePolygonRgn(aSquare, 4, ALTERNATE));
    EXPECT_EQ(rgn.GetRgnBox(&rc), SIMPLEREGION);
    rgn.DeleteObject();
    EXPECT_FALSE(rgn.PtInRegion(5, 5));
}

} // namespace
