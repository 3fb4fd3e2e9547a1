/*
 * The tests check what a new C_Engine reports about the machine and its display, and how it takes
 * a change of resolution.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(Engine, ProbeFindsTheCoresAndALevelForThem)
{
    const C_Engine engine;
    // The standard library may return 0 when it can't tell the count; the engine then reports one
    // core.
    const unsigned int nCores = std::thread::hardware_concurrency();
    EXPECT_EQ(nCores ? static_cast<int>(nCores) : 1, engine.GetNumberOfCPUCores());
    // The level goes up at 2, 4 and 8 cores, so 6 cores give level 3.
    const int nExpectedLevel = engine.GetNumberOfCPUCores() >= 8   ? 4
                               : engine.GetNumberOfCPUCores() >= 4 ? 3
                               : engine.GetNumberOfCPUCores() >= 2 ? 2
                                                                   : 1;
    EXPECT_EQ(nExpectedLevel, engine.GetCPULevel());
    EXPECT_EQ(2, engine.GetResolution());
    EXPECT_EQ(1280, engine.GetDisplaySettings().m_nWidth);
}

TEST(Engine, ResolutionOutsideTheModesKeepsTheCurrentOne)
{
    C_Engine engine;
    struct SCase
    {
        int nResolution;
        int nExpected;
        int nWidth, nHeight;
    };
    // One engine takes the rows in order: 5 and -1 are refused and leave the 4 set before them.
    const SCase aCases[] = {
        {0, 0, 800, 600}, {4, 4, 1920, 1200}, {5, 4, 1920, 1200}, {-1, 4, 1920, 1200}, {1, 1, 1024, 768},
    };
    for (const SCase& test : aCases)
    {
        engine.SetResolution(test.nResolution, false);
        EXPECT_EQ(test.nExpected, engine.GetResolution()) << test.nResolution;
        EXPECT_EQ(test.nWidth, engine.GetDisplaySettings().m_nWidth) << test.nResolution;
        EXPECT_EQ(test.nHeight, engine.GetDisplaySettings().m_nHeight) << test.nResolution;
    }
}
} // namespace
