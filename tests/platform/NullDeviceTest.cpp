// The null device: every call reaches the backend as one record of its kind with the call's
// fields, the surfaces the device is set to are held by one reference each, and buffers keep
// their descriptions.

#include "platform/d3d9/Device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Float states travel through the DWORD parameter as raw bits. Copying with memcpy keeps clear of
// the aliasing rules that a pointer cast would break.
DWORD FloatBits(float f)
{
    DWORD dw = 0;
    std::memcpy(&dw, &f, 4);
    return dw;
}

// The references a resource holds now.
template <typename T> ULONG References(T* pResource)
{
    // There is no getter for the count, but Release returns what is left, so a pair of calls reads
    // it and leaves it as it was.
    pResource->AddRef();
    return pResource->Release();
}

// The creations before the first state call must leave no record, since the list is compared from
// its first entry. SetInstanceCount leaves none either; it shows only in the draws after it.
TEST(NullDevice, EveryCallIsRecordedWithItsFields)
{
    CNullD3D9Backend backend;
    IDirect3DDevice9 device(&backend);
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    ASSERT_EQ(
        device.CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &pBuffer, nullptr),
        S_OK);
    IDirect3DSurface9* pTarget = nullptr;
    // 8 by 4 pixels of 4 bytes each: 128 bytes, which the pixel check at the end relies on.
    ASSERT_EQ(device.CreateRenderTarget(8, 4, D3DFMT_A8R8G8B8, 0, 0, FALSE, &pTarget, nullptr), S_OK);
    IDirect3DQuery9* pQuery = nullptr;
    ASSERT_EQ(device.CreateQuery(D3DQUERYTYPE_OCCLUSION, &pQuery), S_OK);
    D3DXMATRIX mWorld;
    D3DXMatrixIdentity(&mWorld);
    // Sets the matrix apart from a plain identity, so the comparison shows that this very matrix
    // was recorded.
    mWorld._41 = 5.0f;
    D3DVIEWPORT9 viewport;
    viewport.Width = 640;
    viewport.Height = 480;

    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetTransform(D3DTS_WORLD, &mWorld);
    device.SetStreamSource(1, pBuffer, 0, 12);
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // The count holds for the draws that follow until it is set again; records of other kinds
    // carry 1 all the same.
    device.SetInstanceCount(3);
    device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 7);
    device.DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2);
    device.SetInstanceCount(0); // one instance again
    device.DrawPrimitive(D3DPT_LINELIST, 0, 1);
    device.SetRenderTarget(0, pTarget);
    device.SetDepthStencilSurface(pTarget);
    device.SetViewport(&viewport);
    device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    device.BeginScene();
    device.EndScene();
    device.SetSamplerState(2, D3DSAMP_MIPMAPLODBIAS, FloatBits(-0.5f));
    device.SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, FloatBits(2.0f));
    pQuery->Issue(D3DISSUE_END);

    // What nState and nValue hold depends on the kind: primitive type and count for a draw, width
    // and height for a viewport, flags and colour for a clear, stream number and stride for a
    // stream source.
    struct SExpected
    {
        SD3DCall::EKind eKind;
        DWORD nState;
        DWORD nValue;
        DWORD nInstances;
        const void* pResource;
        // Filled for sampler and texture stage states, where the value's bits are read back as a
        // float. The render state's value 1 leaves it at 0.
        float fValue; // afValue[0]
    };
    const SExpected aExpected[] = {
        {SD3DCall::RENDER_STATE, D3DRS_ZENABLE, 1, 1, nullptr, 0.0f},
        {SD3DCall::TRANSFORM, D3DTS_WORLD, 0, 1, nullptr, 0.0f},
        {SD3DCall::STREAM_SOURCE, 1, 12, 1, pBuffer, 0.0f},
        {SD3DCall::FVF, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, 1, nullptr, 0.0f},
        {SD3DCall::DRAW_PRIMITIVE, D3DPT_TRIANGLELIST, 7, 3, nullptr, 0.0f},
        {SD3DCall::DRAW_INDEXED_PRIMITIVE, D3DPT_TRIANGLESTRIP, 2, 3, nullptr, 0.0f},
        {SD3DCall::DRAW_PRIMITIVE, D3DPT_LINELIST, 1, 1, nullptr, 0.0f},
        {SD3DCall::RENDER_TARGET, 0, 0, 1, pTarget, 0.0f},
        {SD3DCall::DEPTH_STENCIL, 0, 0, 1, pTarget, 0.0f},
        {SD3DCall::VIEWPORT, 640, 480, 1, nullptr, 0.0f},
        {SD3DCall::CLEAR, D3DCLEAR_TARGET, 0xFF102030u, 1, nullptr, 0.0f},
        {SD3DCall::BEGIN_SCENE, 0, 0, 1, nullptr, 0.0f},
        {SD3DCall::END_SCENE, 0, 0, 1, nullptr, 0.0f},
        {SD3DCall::SAMPLER_STATE, 2, D3DSAMP_MIPMAPLODBIAS, 1, nullptr, -0.5f},
        {SD3DCall::TEXTURE_STAGE_STATE, 1, D3DTSS_TEXTURETRANSFORMFLAGS, 1, nullptr, 2.0f},
        {SD3DCall::QUERY, D3DISSUE_END, 0, 1, pQuery, 0.0f},
    };
    const std::vector<SD3DCall>& aCalls = backend.GetCalls();
    // Must stop the test on a mismatch, because the loop below indexes aExpected with the
    // positions of aCalls.
    ASSERT_EQ(aCalls.size(), std::size(aExpected));
    for (size_t i = 0; i < aCalls.size(); ++i)
    {
        const SD3DCall& call = aCalls[i];
        const SExpected& e = aExpected[i];
        EXPECT_EQ(call.eKind, e.eKind) << i;
        EXPECT_EQ(call.nState, e.nState) << i;
        EXPECT_EQ(call.nValue, e.nValue) << i;
        EXPECT_EQ(call.nInstances, e.nInstances) << i;
        EXPECT_EQ(call.pResource, e.pResource) << i;
        EXPECT_EQ(call.afValue[0], e.fValue) << i;
        // Records of other kinds hold a default matrix.
        EXPECT_TRUE(call.mTransform == (e.eKind == SD3DCall::TRANSFORM ? mWorld : D3DXMATRIX())) << i;
        EXPECT_TRUE(call.sName.empty()) << i;
    }
    // The two plain draws and the indexed one.
    EXPECT_EQ(backend.GetDraws().size(), 3u);

    // The clear filled the target with the colour.
    DWORD dwPixel = 0;
    // Pixel 31 is the last of the 32, at byte 124, so the clear must have reached the end of the
    // surface.
    std::memcpy(&dwPixel, pTarget->GetBytes().data() + 4 * 31, 4);
    EXPECT_EQ(dwPixel, 0xFF102030u);

    pQuery->Release();
    pBuffer->Release();
    // The target sits in both slots. Both must be emptied first, or the last Release wouldn't
    // return 0.
    device.SetRenderTarget(0, nullptr);
    device.SetDepthStencilSurface(nullptr);
    EXPECT_EQ(pTarget->Release(), 0u);
}

// Set surfaces are held by one reference each, whatever was held before; the getters add one for
// the caller; the device lets go of what it holds when it goes.
TEST(NullDevice, SurfacesAreHeldAndHandedOutByReference)
{
    // Declared outside the block so that it outlives the device; the Release after the block then
    // shows whether the device gave back its references.
    IDirect3DSurface9* pSurface = nullptr;
    {
        IDirect3DDevice9 device;
        ASSERT_EQ(
            device.CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &pSurface, nullptr),
            S_OK);
        IDirect3DSurface9* pOther = nullptr;
        ASSERT_EQ(device.CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, 0, 0, FALSE, &pOther, nullptr), S_OK);
        using SetFn = HRESULT (*)(IDirect3DDevice9&, IDirect3DSurface9*);
        using GetFn = HRESULT (*)(IDirect3DDevice9&, IDirect3DSurface9**);
        // Lambdas without captures turn into plain function pointers, so both slots go through the
        // same checks.
        struct SSlot
        {
            const char* pszName;
            SetFn set;
            GetFn get;
        };
        const SSlot aSlots[] = {
            {"render target",
             [](IDirect3DDevice9& d, IDirect3DSurface9* p) { return d.SetRenderTarget(0, p); },
             [](IDirect3DDevice9& d, IDirect3DSurface9** pp) { return d.GetRenderTarget(0, pp); }},
            {"depth stencil",
             [](IDirect3DDevice9& d, IDirect3DSurface9* p) { return d.SetDepthStencilSurface(p); },
             [](IDirect3DDevice9& d, IDirect3DSurface9** pp) { return d.GetDepthStencilSurface(pp); }},
        };
        for (const SSlot& slot : aSlots)
        {
            // Starts as a valid pointer, so the null expected below must have been written by the
            // getter.
            IDirect3DSurface9* pGot = pSurface;
            ASSERT_EQ(slot.get(device, &pGot), S_OK) << slot.pszName;
            EXPECT_EQ(pGot, nullptr) << slot.pszName;
            EXPECT_EQ(slot.get(device, nullptr), D3DERR_INVALIDCALL) << slot.pszName;

            // 1 in the first round. In the second it is 2, because the render target slot still
            // holds the surface from the round before.
            const ULONG nBase = References(pSurface);
            ASSERT_EQ(slot.set(device, pSurface), S_OK) << slot.pszName;
            ASSERT_EQ(slot.set(device, pSurface), S_OK) << slot.pszName; // the same again: still one
            EXPECT_EQ(References(pSurface), nBase + 1) << slot.pszName;
            ASSERT_EQ(slot.get(device, &pGot), S_OK) << slot.pszName;
            EXPECT_EQ(pGot, pSurface) << slot.pszName;
            // One more for the slot and one for pGot, which the caller has to release.
            EXPECT_EQ(References(pSurface), nBase + 2) << slot.pszName;
            pGot->Release();

            // Another surface in its place lets go of the first.
            ASSERT_EQ(slot.set(device, pOther), S_OK) << slot.pszName;
            EXPECT_EQ(References(pSurface), nBase) << slot.pszName;
            // The test's own reference and the slot's.
            EXPECT_EQ(References(pOther), 2u) << slot.pszName;
            // Puts the surface back for the count after the loop and frees pOther from the slot.
            ASSERT_EQ(slot.set(device, pSurface), S_OK) << slot.pszName;
            EXPECT_EQ(References(pOther), 1u) << slot.pszName;
        }
        // Only target 0 is accepted, for setting and for getting alike.
        EXPECT_EQ(device.SetRenderTarget(1, pSurface), D3DERR_INVALIDCALL);
        IDirect3DSurface9* pGot = nullptr;
        EXPECT_EQ(device.GetRenderTarget(1, &pGot), D3DERR_INVALIDCALL);
        // Neither slot holds it any more, so the test's reference is the last one.
        EXPECT_EQ(pOther->Release(), 0u);
        // Held as render target and as depth stencil.
        EXPECT_EQ(References(pSurface), 3u);
    }
    // The device gave back both of its references when it was destroyed, which leaves only the one
    // from the creation.
    EXPECT_EQ(pSurface->Release(), 0u);
}

TEST(NullDevice, BuffersKeepTheirDescriptions)
{
    IDirect3DDevice9 device;
    IDirect3DVertexBuffer9* pVertices = nullptr;
    IDirect3DIndexBuffer9* pIndices = nullptr;
    ASSERT_EQ(device.CreateVertexBuffer(96, D3DUSAGE_DYNAMIC, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT,
                                        &pVertices, nullptr),
              S_OK);
    ASSERT_EQ(
        device.CreateIndexBuffer(48, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &pIndices, nullptr),
        S_OK);
    // An empty buffer is refused, and pVertices must still point at the first buffer: the checks
    // below read its 96 bytes through the same pointer.
    EXPECT_EQ(device.CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &pVertices, nullptr), D3DERR_INVALIDCALL);

    D3DVERTEXBUFFER_DESC vertexDesc;
    ASSERT_EQ(pVertices->GetDesc(&vertexDesc), S_OK);
    EXPECT_EQ(vertexDesc.Usage, D3DUSAGE_DYNAMIC);
    EXPECT_EQ(vertexDesc.FVF, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    EXPECT_EQ(vertexDesc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(vertexDesc.Size, 96u);
    // The storage has the full described size from the start, before anything is written.
    EXPECT_EQ(pVertices->GetBytes().size(), 96u);
    D3DINDEXBUFFER_DESC indexDesc;
    ASSERT_EQ(pIndices->GetDesc(&indexDesc), S_OK);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
    EXPECT_EQ(indexDesc.Usage, D3DUSAGE_WRITEONLY);
    EXPECT_EQ(indexDesc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(indexDesc.Size, 48u);
    EXPECT_EQ(pIndices->GetBytes().size(), 48u);
    // A null record is refused, not written through.
    EXPECT_EQ(pVertices->GetDesc(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(pIndices->GetDesc(nullptr), D3DERR_INVALIDCALL);
    pVertices->Release();
    pIndices->Release();
}
} // namespace
