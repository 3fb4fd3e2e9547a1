// The net's road view overlay, the point-light sphere and the local burner, drawn on the
// recording device.
#include "engine/terrain/LocalBurner.h"
#include "engine/terrain/NetDebugOverlay.h"
#include "engine/terrain/PointLightSphere.h"
#include "platform/engine/D3DWatch.h"
#include "system/battlenet/Halo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class SceneDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.SetBackend(&backend);
        gpD3DDevice = &device;
    }
    void TearDown() override
    {
        gpD3DDevice = nullptr;
        // Global pointers outlive the fixture, so both are cleared to keep a later test from using
        // a dead device or an overlay it never registered.
        gpfnCreateNetDebugView = nullptr;
    }
    // Declared before the device so that it is destroyed after it, as the device holds a pointer
    // to it.
    CNullD3D9Backend backend;
    IDirect3DDevice9 device;
};

// Cells stand 100 units apart and their height is column plus row, so a vertex read back later can
// be traced to its cell.
void MakeNet(C_Halo& net, int nWidth, int nHeight)
{
    net.CreateCells(nWidth, nHeight);
    for (int r = 0; r < nHeight; ++r)
        for (int c = 0; c < nWidth; ++c)
        {
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            pCell->x = static_cast<short>(c * 100);
            pCell->y = static_cast<short>(r * 100);
            pCell->height = static_cast<short>(c + r);
            pCell->SetGroundCode(TEREPTIPUS_MEZO);
        }
    net.NoteGroundChanged();
}

CNetDebugOverlay::SVertex VertexAt(IDirect3DVertexBuffer9* pBuffer, int i)
{
    CNetDebugOverlay::SVertex v;
    // Copies the bytes out rather than casting the pointer. Nothing checks i, so it must lie
    // within the buffer.
    std::memcpy(&v, pBuffer->GetBytes().data() + static_cast<size_t>(i) * sizeof(v), sizeof(v));
    return v;
}

TEST_F(SceneDrawTest, RoadViewBuffersAndDraws)
{
    // Must come before the net draws: the test never hands the net an overlay, so this
    // registration is the only link between them.
    CNetDebugOverlay::Register();
    C_Halo net;
    MakeNet(net, 4, 3);
    net.GetCellAtColRow(1, 2)->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
    net.GetCellAtColRow(3, 0)->flags |= MovementVertex::FLAG_BYPASS_ROAD;
    net.SetRoadView(true);

    // Drawn only through the net's entry: lines lifted 20 units, states put back.
    device.SetRenderState(D3DRS_LIGHTING, 1);
    device.SetRenderState(D3DRS_STENCILENABLE, 1);
    backend.Clear();
    net.RenderDebug();
    std::vector<SD3DCall> aDraws = backend.GetDraws();
    // Three rows come first, then four columns, each as one line strip. Draw 3 is therefore the
    // first column.
    ASSERT_EQ(aDraws.size(), 3u + 4u);
    EXPECT_EQ(aDraws[0].nState, D3DPT_LINESTRIP);
    EXPECT_EQ(aDraws[0].nValue, 3u); // a row: width - 1 lines
    EXPECT_EQ(aDraws[3].nValue, 2u); // a column: height - 1 lines
    DWORD dwValue = 0;
    device.GetRenderState(D3DRS_LIGHTING, &dwValue);
    EXPECT_EQ(dwValue, 1u);
    device.GetRenderState(D3DRS_STENCILENABLE, &dwValue);
    EXPECT_EQ(dwValue, 1u);
    bool bLifted = false;
    // The lift is a z translation, held in _43, and not part of the vertices, so it is looked for
    // among the recorded transforms.
    for (const SD3DCall& call : backend.GetCalls())
        if (call.eKind == SD3DCall::TRANSFORM && call.mTransform._43 == CNetDebugOverlay::LIFT)
            bLifted = true;
    EXPECT_TRUE(bLifted);

    // The vertices: each cell's position and colour, rows from column 0, columns from row 0.
    CNetDebugOverlay overlay;
    overlay.BuildLineBuffers(net, net.GetRoadViewColours());
    ASSERT_EQ(overlay.GetRowBufferCount(), 3);
    ASSERT_EQ(overlay.GetColumnBufferCount(), 4);
    // A row buffer has width + 1 vertices of 16 bytes, 80 bytes for 4 cells, although its strip of
    // 3 lines uses only 4 of them. Columns follow the same rule with the height.
    EXPECT_EQ(overlay.GetRowBuffer(0)->GetBytes().size(), 5u * 16u);
    EXPECT_EQ(overlay.GetColumnBuffer(0)->GetBytes().size(), 4u * 16u);
    // Row 2, vertex 1 is the cell at column 1, row 2, so its height is 1 + 2 = 3. It is the cell
    // given its own ground code above, hence the blue.
    const CNetDebugOverlay::SVertex v = VertexAt(overlay.GetRowBuffer(2), 1);
    EXPECT_EQ(v.x, 100.0f);
    EXPECT_EQ(v.y, 200.0f);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(v.colour, 0xFF0000FFu);
    // Column 3, vertex 0 is the cell with the bypass flag; the next line reads an unmarked cell
    // for contrast.
    EXPECT_EQ(VertexAt(overlay.GetColumnBuffer(3), 0).colour, 0xFF3FFF3Fu);
    EXPECT_EQ(VertexAt(overlay.GetColumnBuffer(0), 0).colour, 0xFFFF7F00u);

    // Off: buffers released and nothing drawn.
    net.SetRoadView(false);
    backend.Clear();
    net.RenderDebug();
    EXPECT_TRUE(backend.GetDraws().empty());
}

TEST_F(SceneDrawTest, LightSphere)
{
    CPointLightSphere sphere(8, 6);
    // Six stacks leave five inner rings of 8 vertices, plus one vertex at each pole: 42.
    EXPECT_EQ(sphere.GetVertexCount(), 8u * 5u + 2u);
    // The two caps take 8 triangles each and the four bands between the rings 16 each: 16 + 64 =
    // 80.
    EXPECT_EQ(sphere.GetFaceCount(), 2u * 8u * 5u);
    ASSERT_NE(sphere.GetVertexBuffer(), nullptr);
    EXPECT_EQ(sphere.GetVertexBuffer()->GetBytes().size(), sphere.GetVertexCount() * 12u);
    // A triangle is three 16-bit indexes, 6 bytes; a vertex above is three floats, 12 bytes.
    EXPECT_EQ(sphere.GetIndexBuffer()->GetBytes().size(), sphere.GetFaceCount() * 6u);
    // Every index names a vertex, and every vertex lies on the unit sphere.
    const std::vector<BYTE>& indexes = sphere.GetIndexBuffer()->GetBytes();
    for (size_t i = 0; i < indexes.size(); i += 2)
    {
        WORD n = 0;
        std::memcpy(&n, &indexes[i], 2);
        EXPECT_LT(n, sphere.GetVertexCount());
    }
    const std::vector<BYTE>& vertices = sphere.GetVertexBuffer()->GetBytes();
    for (size_t i = 0; i < vertices.size(); i += 12)
    {
        D3DXVECTOR3 v;
        std::memcpy(&v, &vertices[i], 12);
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
    }

    sphere.Setup(D3DXVECTOR3(100, 0, 50), 10.0f);
    const D3DXMATRIX& m = sphere.GetWorld();
    // The radius scales the unit sphere on the diagonal, and the centre goes into the fourth row.
    EXPECT_EQ(m._11, 10.0f);
    EXPECT_EQ(m._22, 10.0f);
    EXPECT_EQ(m._33, 10.0f);
    EXPECT_EQ(m._41, 100.0f);
    EXPECT_EQ(m._42, 0.0f);
    EXPECT_EQ(m._43, 50.0f);
    EXPECT_EQ(m._44, 1.0f);
    EXPECT_EQ(m._12, 0.0f);

    // Both states get known values first, so that the checks after Render can tell whether they
    // were put back.
    device.SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    backend.Clear();
    D3DXMATRIX mViewProjection;
    D3DXMatrixIdentity(&mViewProjection);
    sphere.Render(D3DCULL_NONE, mViewProjection);
    const std::vector<SD3DCall> aDraws = backend.GetDraws();
    ASSERT_EQ(aDraws.size(), 1u);
    EXPECT_EQ(aDraws[0].eKind, SD3DCall::DRAW_INDEXED_PRIMITIVE);
    bool bNoColour = false;
    for (const SD3DCall& call : backend.GetCalls())
    {
        // The last recorded call is left out, so colour writes must go off before something else
        // happens. Comparing addresses works only while GetCalls returns the same container each
        // time.
        if (&call == &backend.GetCalls().back())
            break;
        if (call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_COLORWRITEENABLE && call.nValue == 0)
            bNoColour = true;
    }
    EXPECT_TRUE(bNoColour);
    DWORD dwValue = 0;
    device.GetRenderState(D3DRS_COLORWRITEENABLE, &dwValue);
    EXPECT_EQ(dwValue, 0xFu);
    device.GetRenderState(D3DRS_CULLMODE, &dwValue);
    EXPECT_EQ(dwValue, D3DCULL_CCW);

    // Too few slices or stacks: no buffers, no draw.
    CPointLightSphere flat(2, 6);
    // Six stacks are enough, so the two slices alone cause the refusal. Render must then cope with
    // having no buffers.
    EXPECT_EQ(flat.GetVertexBuffer(), nullptr);
    backend.Clear();
    flat.Render(D3DCULL_NONE, mViewProjection);
    EXPECT_TRUE(backend.GetDraws().empty());
}

TEST_F(SceneDrawTest, LocalBurner)
{
    C_LocalBurner burner;
    ASSERT_EQ(burner.GetManagerCount(), 10);
    EXPECT_TRUE(burner.GetManager(9)->IsAutoSortByEmitterDistance());
    EXPECT_EQ(burner.GetManager(0)->GetDevice(), &device);
    // With no burn infos yet, a pass must leave the managers alone.
    burner.Render();
    EXPECT_EQ(burner.GetManager(0)->GetRenderCount(), 0);
    // Valid managers are 0 to 9. The two infos for 3 give it two renders, while 12 and -1 must be
    // skipped without indexing outside the list.
    for (int n : {3, 3, 12, -1})
    {
        SLocalBurnInfo info;
        info.m_nManager = n;
        burner.GetBurnInfos().Add(info);
    }
    burner.Render();
    EXPECT_EQ(burner.GetManager(3)->GetRenderCount(), 2);
    // The infos set only their manager number, so this world scale and the flags below are what an
    // otherwise default info yields.
    EXPECT_EQ(burner.GetManager(3)->GetLastWorld()._22, 1.0f);
    EXPECT_EQ(burner.GetManager(3)->GetLastFlags(), 0u);
}

} // namespace
