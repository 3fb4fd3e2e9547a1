// The timing graph: its ring of samples as line vertices, the scrolling marker, the value texts
// in each unit, and the draw calls, texts and restored states on the null backend.

#include "engine/scene/DataGraphVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class DataGraphVisualizerTest : public testing::Test
{
protected:
    DataGraphVisualizerTest() { gpD3DDevice = &m_device; }
    ~DataGraphVisualizerTest() override { gpD3DDevice = nullptr; }

    CNullD3D9Backend m_backend;
    IDirect3DDevice9 m_device{&m_backend};
};

// The battle core's frame-rate graph.
CDataGraphVisualizer FpsGraph(int nMode = CDataGraphVisualizer::UNIT_HERTZ, int nCount = 125)
{
    return CDataGraphVisualizer("FPS", nCount, 0xBBAACCCC, 10, 600, 510, 700, nMode);
}
} // namespace

TEST_F(DataGraphVisualizerTest, SampleSeriesGiveTheirVertices)
{
    CDataGraphVisualizer graph("t", 5, 0xFF00FF00, 0, 0, 102, 52, CDataGraphVisualizer::UNIT_SECONDS);
    const float fBottom = graph.GetLowerRight().y;
    const float fTop = graph.GetUpperLeft().y;
    EXPECT_FLOAT_EQ(graph.GetUpperLeft().x, 1.49f);
    EXPECT_FLOAT_EQ(fBottom, 51.49f);
    struct SCase
    {
        const char* pszName;
        std::vector<float> afSamples; // one per frame; a negative value: no measurement
    };
    const SCase kCases[] = {
        {"unmeasured frames", {-1, -1, -1}},
        {"one value", {0.5f}},
        {"rising", {0.1f, 0.2f, 0.4f}},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CDataGraphVisualizer fresh("t", 5, 0xFF00FF00, 0, 0, 102, 52, CDataGraphVisualizer::UNIT_SECONDS);
        for (float fSample : c.afSamples)
        {
            if (fSample >= 0.0f)
                fresh.AddSample(fSample);
            fresh.UpdateGeometry();
            // The first vertex of every pass is at the bottom: the pass's maximum is still 0.
            EXPECT_FLOAT_EQ(fresh.GetRawLine()[0].y, fBottom);
            EXPECT_FLOAT_EQ(fresh.GetSmoothedLine()[0].y, fBottom);
        }
        // The first pass with a sample has no scale yet: every vertex is finite.
        for (const auto& vertex : fresh.GetRawLine())
        {
            EXPECT_TRUE(std::isfinite(vertex.y));
            EXPECT_GE(vertex.y, fTop - 1000.0f);
            EXPECT_EQ(vertex.z, 0.5f);
            EXPECT_EQ(vertex.rhw, 1.0f);
        }
    }
    // An unmeasured frame gives a 0 sample, drawn at the bottom; a measured one above it.
    graph.AddSample(0.5f);
    graph.UpdateGeometry(); // sample at 0, position now 1
    graph.UpdateGeometry(); // nothing measured: 0 at 1
    graph.AddSample(0.5f);
    graph.UpdateGeometry(); // sample at 2
    const auto aRaw = graph.GetRawLine();
    EXPECT_FLOAT_EQ(aRaw[1].y, fBottom);
    EXPECT_LT(aRaw[2].y, fBottom);
    EXPECT_FLOAT_EQ(aRaw[4].x, graph.GetLowerRight().x);
    EXPECT_FLOAT_EQ(graph.GetMaximum(), 0.5f);
    EXPECT_FLOAT_EQ(graph.GetMinimum(), 0.0f);
}

TEST_F(DataGraphVisualizerTest, TheMarkerStepsOneSampleAFrameAndWraps)
{
    CDataGraphVisualizer graph = FpsGraph();
    const float fLeft = graph.GetUpperLeft().x;
    const float fStep = (graph.GetLowerRight().x - fLeft) / 125.0f;
    for (int nFrame = 1; nFrame <= 126; ++nFrame)
    {
        graph.UpdateGeometry();
        const int nPosition = nFrame % 125;
        ASSERT_EQ(graph.GetWritePosition(), nPosition);
        const auto aMarker = graph.GetMarker();
        ASSERT_NEAR(aMarker[0].x, fLeft + fStep * static_cast<float>(nPosition), 1e-3f) << nFrame;
        EXPECT_FLOAT_EQ(aMarker[0].x, aMarker[1].x);
        EXPECT_FLOAT_EQ(aMarker[0].y, graph.GetUpperLeft().y + 1.0f);
        EXPECT_FLOAT_EQ(aMarker[1].y, graph.GetLowerRight().y - 1.0f);
    }
    // Fewer than two samples are raised to two.
    EXPECT_EQ(CDataGraphVisualizer("x", 1, 0, 0, 0, 10, 10, 0).GetSampleCount(), 2);
}

TEST_F(DataGraphVisualizerTest, ValueTextsFollowTheUnit)
{
    const struct
    {
        int nMode;
        float fSample;
        const char* pszCurrent;
        const char* pszAverage;
    } kCases[] = {
        {CDataGraphVisualizer::UNIT_SECONDS, 0.02f, "Curr:0.0200 s", "AV:0.0020 s"},
        {CDataGraphVisualizer::UNIT_MILLISECONDS, 0.02f, "Curr:20.0000 ms", "AV:2.0000 ms"},
        {CDataGraphVisualizer::UNIT_HERTZ, 0.02f, "Curr:50.0000 Hz", "AV:500.0000 Hz"},
        {CDataGraphVisualizer::UNIT_MEGAHERTZ, 0.5f, "Curr:2000.0000 MHz", "AV:20000.0000 MHz"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nMode);
        CDataGraphVisualizer graph = FpsGraph(c.nMode);
        graph.AddSample(c.fSample);
        graph.Draw();
        ASSERT_EQ(graph.GetTexts().size(), 4u);
        EXPECT_EQ(graph.GetTexts()[2], c.pszCurrent);
        EXPECT_EQ(graph.GetTexts()[3], c.pszAverage);
    }
    // A zero sample stays zero in the inverted units.
    CDataGraphVisualizer idle = FpsGraph();
    idle.Draw();
    EXPECT_EQ(idle.GetTexts()[2], "Curr:0.0000 Hz");
}

TEST_F(DataGraphVisualizerTest, DrawingRecordsItsCallsAndRestoresTheStates)
{
    m_device.SetRenderState(D3DRS_DESTBLEND, 7);
    m_device.SetRenderState(D3DRS_ZENABLE, TRUE);
    CDataGraphVisualizer graph = FpsGraph();
    graph.StopTiming(); // without a start: nothing stored
    graph.StartTiming();
    graph.StopTiming();
    m_backend.Clear();
    graph.Draw();
    std::vector<std::pair<DWORD, DWORD>> aDraws;
    std::vector<std::string> aTexts;
    for (const SD3DCall& call : m_backend.GetCalls())
    {
        if (call.eKind == SD3DCall::DRAW_PRIMITIVE)
            aDraws.emplace_back(call.nState, call.nValue);
        if (call.eKind == SD3DCall::TEXT)
            aTexts.push_back(call.sName);
    }
    const std::vector<std::pair<DWORD, DWORD>> kDraws = {
        {D3DPT_TRIANGLEFAN, 2}, {D3DPT_LINESTRIP, 4}, {D3DPT_LINESTRIP, 124}, {D3DPT_LINELIST, 1},
        {D3DPT_LINESTRIP, 124}};
    EXPECT_EQ(aDraws, kDraws);
    ASSERT_EQ(aTexts.size(), 5u);
    EXPECT_EQ(aTexts[0].rfind("Max:", 0), 0u);
    EXPECT_EQ(aTexts[4], "FPS");
    DWORD dwValue = 0;
    m_device.GetRenderState(D3DRS_DESTBLEND, &dwValue);
    EXPECT_EQ(dwValue, 7u);
    m_device.GetRenderState(D3DRS_ZENABLE, &dwValue);
    EXPECT_EQ(dwValue, static_cast<DWORD>(TRUE));
}
