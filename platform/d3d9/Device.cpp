/*
 * Implements the device as a state store that also reports what it is told. A typical setter saves
 * the value for its getter, packs it into an SD3DCall and passes it to Send, which forwards it to
 * the backend if one is set; draws carry the instance count that stream 0's frequency left behind.
 * Resources live in plain memory and start with one reference, which belongs to the caller of the
 * create method. The device holds references only to its render target and depth surface; buffers
 * and declarations must be kept alive by whoever sets them.
 */
#include "platform/d3d9/Device.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// A call of the kind with the fields most calls carry.
SD3DCall MakeCall(SD3DCall::EKind eKind, DWORD nState = 0, DWORD nValue = 0, const void* pResource = nullptr)
{
    // The resource pointer is stored without a reference, so a recorded call does not keep its
    // resource alive.
    SD3DCall call;
    call.eKind = eKind;
    call.nState = nState;
    call.nValue = nValue;
    call.pResource = pResource;
    return call;
}

// A sampler or texture stage state: the slot, the state, and the value's bits seen as a float.
SD3DCall MakeStateCall(SD3DCall::EKind eKind, DWORD nSlot, DWORD nType, DWORD dwValue)
{
    // The value itself travels only in afValue[0], as copied bits: 0xBF800000 reads as -1.0, but
    // an integer such as 2 does not read as 2.0 and has to be copied back into a DWORD.
    SD3DCall call = MakeCall(eKind, nSlot, nType);
    std::memcpy(&call.afValue[0], &dwValue, 4);
    return call;
}

SD3DCall MakeDrawCall(SD3DCall::EKind eKind, D3DPRIMITIVETYPE type, UINT nPrimitives, UINT nInstances)
{
    SD3DCall call = MakeCall(eKind, type, nPrimitives);
    call.nInstances = nInstances;
    return call;
}

// The device holds one reference to each surface it is set to.
void HoldSurface(IDirect3DSurface9*& pHeld, IDirect3DSurface9* pSurface)
{
    // The new surface is referenced before the old one is released. If both are the same surface
    // and the device has the last reference, the other order would delete it before it is stored
    // again.
    if (pSurface)
        pSurface->AddRef();
    if (pHeld)
        pHeld->Release();
    pHeld = pSurface;
}

// The getters add a reference for the caller.
void HandOutSurface(IDirect3DSurface9* pHeld, IDirect3DSurface9** ppSurface)
{
    *ppSurface = pHeld;
    if (pHeld)
        pHeld->AddRef();
}
} // namespace

// A refused lock changes neither the buffer's state nor *ppData. The flags are only remembered for
// GetLastLockFlags; even a discarding lock hands out the old bytes.
HRESULT CD3DBufferBase::Lock(UINT nOffset, UINT nSize, void** ppData, DWORD dwFlags)
{
    if (!ppData || m_bLocked || nOffset > m_aBytes.size())
        return D3DERR_INVALIDCALL;
    // Subtracting cannot wrap, because the offset was checked above, whereas nOffset + nSize
    // could. In a 16-byte buffer, offset 10 accepts a size of 6 and refuses 7.
    if (nSize != 0 && nSize > m_aBytes.size() - nOffset)
        return D3DERR_INVALIDCALL;
    m_bLocked = true;
    m_dwLastLockFlags = dwFlags;
    *ppData = m_aBytes.data() + nOffset;
    return S_OK;
}

HRESULT CD3DBufferBase::Unlock()
{
    if (!m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return S_OK;
}

// Returns copies in the order recorded, so the result stays valid after Clear or further calls.
std::vector<SD3DCall> CNullD3D9Backend::GetDraws() const
{
    std::vector<SD3DCall> aDraws;
    for (const SD3DCall& call : m_aCalls)
        if (call.eKind == SD3DCall::DRAW_PRIMITIVE || call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE)
            aDraws.push_back(call);
    return aDraws;
}

// The description's fields are filled by position: usage, vertex format, pool, size. The buffer
// allocates as many bytes as that size says.
HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT nLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** ppBuffer, void*)
{
    if (!ppBuffer || nLength == 0)
        return D3DERR_INVALIDCALL;
    *ppBuffer = new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{dwUsage, dwFVF, pool, nLength});
    return S_OK;
}

// Here the format comes first in the description, unlike in the vertex buffer's, so the two
// initialisers are not interchangeable.
HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT nLength, DWORD dwUsage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** ppBuffer, void*)
{
    if (!ppBuffer || nLength == 0)
        return D3DERR_INVALIDCALL;
    *ppBuffer = new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{format, dwUsage, pool, nLength});
    return S_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD dwValue)
{
    // Stored and sent even when the value is unchanged, so the record shows redundant sets too.
    m_renderStates[state] = dwValue;
    Send(MakeCall(SD3DCall::RENDER_STATE, state, dwValue));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) const
{
    if (!pValue)
        return D3DERR_INVALIDCALL;
    // A state that was never set reads as 0, not as a runtime default.
    const auto it = m_renderStates.find(state);
    *pValue = it == m_renderStates.end() ? 0 : it->second;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX* pMatrix)
{
    if (!pMatrix)
        return D3DERR_INVALIDCALL;
    m_transforms[state] = *pMatrix;
    SD3DCall call = MakeCall(SD3DCall::TRANSFORM, state);
    call.mTransform = *pMatrix;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DXMATRIX* pMatrix) const
{
    if (!pMatrix)
        return D3DERR_INVALIDCALL;
    const auto it = m_transforms.find(state);
    // A transform that was never set reads as the identity.
    if (it == m_transforms.end())
        D3DXMatrixIdentity(pMatrix);
    else
        *pMatrix = it->second;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT nStream, IDirect3DVertexBuffer9* pBuffer, UINT, UINT nStride)
{
    // Creates the stream's entry on first use. Only buffer and stride are replaced, so a frequency
    // set earlier stays in force.
    SStream& stream = m_streams[nStream];
    stream.pBuffer = pBuffer;
    stream.nStride = nStride;
    Send(MakeCall(SD3DCall::STREAM_SOURCE, nStream, nStride, pBuffer));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT nStream, IDirect3DVertexBuffer9** ppBuffer, UINT* pOffset,
                                          UINT* pStride) const
{
    if (!ppBuffer || !pStride)
        return D3DERR_INVALIDCALL;
    const auto it = m_streams.find(nStream);
    *ppBuffer = it == m_streams.end() ? nullptr : it->second.pBuffer;
    *pStride = it == m_streams.end() ? 0 : it->second.nStride;
    if (pOffset)
        *pOffset = 0;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetStreamSourceFreq(UINT nStream, UINT nSetting)
{
    // Both kinds of data at once, or a count of 0, the runtime refuses.
    const UINT nKinds = nSetting & (D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
    // The low 30 bits are the count. D3DSTREAMSOURCE_INDEXEDDATA | 50 gives 50, and a flag without
    // a count is refused.
    const UINT nCount = nSetting & ~(D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
    if (nKinds == (D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA) || nCount == 0)
        return D3DERR_INVALIDCALL;
    m_streams[nStream].nFrequency = nSetting;
    // Only stream 0 steers the instance count. With the indexed flag and 50, later draws carry 50
    // instances; a plain setting of 1 brings them back to one. Per-instance streams leave the
    // count alone.
    if (nStream == 0)
        SetInstanceCount((nSetting & D3DSTREAMSOURCE_INDEXEDDATA) ? nCount : 1);
    Send(MakeCall(SD3DCall::STREAM_FREQUENCY, nStream, nSetting));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetStreamSourceFreq(UINT nStream, UINT* pSetting) const
{
    if (!pSetting)
        return D3DERR_INVALIDCALL;
    const auto it = m_streams.find(nStream);
    *pSetting = it == m_streams.end() ? 1 : it->second.nFrequency;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD dwFVF)
{
    m_dwFVF = dwFVF;
    // Only the FVF call is sent; the backend gets no separate call for the declaration dropped
    // here.
    m_pDecl = nullptr;
    Send(MakeCall(SD3DCall::FVF, 0, dwFVF));
    return S_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl)
{
    m_pDecl = pDecl;
    // The vertex format is cleared even when pDecl is null, which leaves the device with neither.
    m_dwFVF = 0;
    Send(MakeCall(SD3DCall::VERTEX_DECLARATION, 0, 0, pDecl));
    return S_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT nStart, UINT nPrimitives)
{
    SD3DCall call = MakeDrawCall(SD3DCall::DRAW_PRIMITIVE, type, nPrimitives, m_nInstances);
    // Plain draws reuse nBaseVertex for the first vertex; the index fields keep their zeros.
    call.nBaseVertex = static_cast<INT>(nStart);
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT nBase, UINT nMinIndex, UINT nVertices,
                                               UINT nStartIndex, UINT nPrimitives)
{
    SD3DCall call = MakeDrawCall(SD3DCall::DRAW_INDEXED_PRIMITIVE, type, nPrimitives, m_nInstances);
    call.nBaseVertex = nBase;
    call.nMinIndex = nMinIndex;
    call.nVertexCount = nVertices;
    call.nStartIndex = nStartIndex;
    Send(call);
    return S_OK;
}

// Takes the furthest element end, not a sum, so the order of elements does not matter. A
// three-float position at 0, a three-float normal at 12 and two floats at 24 give 32. A null list
// gives 0.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* pElements, DWORD nStream)
{
    // Indexed by the element type, 0 to 5. The size test in the loop keeps larger types from
    // reading past the table; they add nothing to the result.
    static constexpr UINT TYPE_BYTES[] = {4, 8, 12, 16, 4, 4};
    UINT nSize = 0;
    for (const D3DVERTEXELEMENT9* p = pElements; p && p->Stream != 0xFF; ++p)
        if (p->Stream == nStream && p->Type < std::size(TYPE_BYTES))
            nSize = std::max(nSize, static_cast<UINT>(p->Offset) + TYPE_BYTES[p->Type]);
    return nSize;
}

// Without a backend the call is dropped, while the setters still keep their state.
void IDirect3DDevice9::Send(const SD3DCall& call) const
{
    if (m_pBackend)
        m_pBackend->OnCall(call);
}

IDirect3DTexture9::~IDirect3DTexture9()
{
    // Gives up only the texture's own reference; a surface handed out by GetSurfaceLevel lives on
    // until its holder releases it.
    m_pSurface->Release();
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT nLevel, IDirect3DSurface9** ppSurface)
{
    if (!ppSurface || nLevel != 0)
        return D3DERR_INVALIDCALL;
    m_pSurface->AddRef();
    *ppSurface = m_pSurface;
    return S_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT nLevel, D3DLOCKED_RECT* pRect, const void*, DWORD)
{
    if (!pRect || nLevel != 0)
        return D3DERR_INVALIDCALL;
    // The pitch follows the surface's storage of 4 bytes per pixel, whatever the format: a width
    // of 256 gives 1024.
    pRect->Pitch = static_cast<INT>(m_pSurface->GetWidth() * 4);
    pRect->pBits = m_pSurface->GetBytes().data();
    return S_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT nLevel)
{
    return nLevel == 0 ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DQuery9::Issue(DWORD dwFlags)
{
    // The query keeps a plain pointer to its device, so the device must outlive any query that is
    // still issued. A query without a device records nothing and still succeeds.
    if (m_pDevice)
        m_pDevice->Record(MakeCall(SD3DCall::QUERY, dwFlags, 0, this));
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT nWidth, UINT nHeight, UINT, DWORD dwUsage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** ppTexture, void*)
{
    if (!ppTexture || nWidth == 0 || nHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppTexture = new IDirect3DTexture9(nWidth, nHeight, dwUsage, format, pool);
    // Counts textures made, not textures alive: releasing one does not lower the number. Surfaces
    // from CreateRenderTarget are not included.
    if (dwUsage & D3DUSAGE_RENDERTARGET)
        ++m_nRenderTargetTextures;
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT nWidth, UINT nHeight, D3DFORMAT format, DWORD, DWORD, BOOL,
                                                    IDirect3DSurface9** ppSurface, void*)
{
    if (!ppSurface || nWidth == 0 || nHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = new IDirect3DSurface9(nWidth, nHeight, format, D3DPOOL_DEFAULT);
    ++m_nDepthStencilSurfaces;
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT nWidth, UINT nHeight, D3DFORMAT format, DWORD, DWORD, BOOL,
                                             IDirect3DSurface9** ppSurface, void*)
{
    if (!ppSurface || nWidth == 0 || nHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = new IDirect3DSurface9(nWidth, nHeight, format, D3DPOOL_DEFAULT);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT nWidth, UINT nHeight, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** ppSurface, void*)
{
    if (!ppSurface || nWidth == 0 || nHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = new IDirect3DSurface9(nWidth, nHeight, format, pool);
    return S_OK;
}

// Adds up the parts named by the format bits. Position, normal and one two-float texture set give
// 12 + 12 + 8 = 32. A format without a position starts from 0 and still counts its other parts.
UINT D3DXGetFVFVertexSize(DWORD dwFVF)
{
    UINT nSize = 0;
    const DWORD dwPosition = dwFVF & D3DFVF_POSITION_MASK;
    if (dwPosition == D3DFVF_XYZ)
        nSize = 12;
    else if (dwPosition == D3DFVF_XYZRHW || dwPosition == 0x4000) // the latter: x, y, z, w
        nSize = 16;
    else if (dwPosition >= D3DFVF_XYZB1 && dwPosition <= D3DFVF_XYZB5)
        nSize = 12 + 4 * ((dwPosition - D3DFVF_XYZRHW) / 2);
    else if (dwPosition != 0)
        return 0;
    // These parts have fixed sizes: three floats for the normal, and four bytes each for point
    // size and the two colours.
    nSize += (dwFVF & D3DFVF_NORMAL) ? 12 : 0;
    nSize += (dwFVF & D3DFVF_PSIZE) ? 4 : 0;
    nSize += (dwFVF & D3DFVF_DIFFUSE) ? 4 : 0;
    nSize += (dwFVF & D3DFVF_SPECULAR) ? 4 : 0;
    const DWORD nSets = (dwFVF & D3DFVF_TEXCOUNT_MASK) >> 8;
    // Each set's two format bits: 0 two floats, 1 three, 2 four, 3 one.
    static constexpr UINT kSetBytes[4] = {8, 12, 16, 4};
    // The count field can hold up to 15, but the format bits start at bit 16 and leave room for
    // eight sets. Without the limit of 8 the shift would reach 32, which is undefined.
    for (DWORD i = 0; i < nSets && i < 8; ++i)
        nSize += kSetBytes[(dwFVF >> (16 + 2 * i)) & 3];
    return nSize;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                                  IDirect3DVertexDeclaration9** ppDecl)
{
    if (!pElements || !ppDecl)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> aElements;
    // The list must end with a stream of 0xFF, since nothing else stops the loop. The elements are
    // copied, so the caller's array may go away afterwards.
    for (const D3DVERTEXELEMENT9* p = pElements; p->Stream != 0xFF; ++p)
        aElements.push_back(*p);
    *ppDecl = new IDirect3DVertexDeclaration9(std::move(aElements));
    return S_OK;
}

HRESULT IDirect3DDevice9::CheckDeviceFormat(D3DFORMAT, DWORD dwUsage, D3DFORMAT format) const
{
    // The refusal list applies only to render-target use and is checked before the table, so a
    // format refused there can still pass as an ordinary texture.
    if ((dwUsage & D3DUSAGE_RENDERTARGET) &&
        std::find(m_aRefusedTargetFormats.begin(), m_aRefusedTargetFormats.end(), format) !=
            m_aRefusedTargetFormats.end())
        return D3DERR_NOTAVAILABLE;
    static constexpr D3DFORMAT kAccepted[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,   D3DFMT_R5G6B5,
                                              D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_DXT1,
                                              D3DFMT_DXT3,     D3DFMT_DXT5};
    for (D3DFORMAT accepted : kAccepted)
        if (accepted == format)
            return S_OK;
    return D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3DDevice9::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** ppQuery)
{
    if (!ppQuery)
        return D3DERR_INVALIDCALL;
    *ppQuery = new IDirect3DQuery9(type);
    (*ppQuery)->SetDevice(this);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* pTarget, IDirect3DSurface9* pDestination)
{
    if (!pTarget || !pDestination || pTarget->GetWidth() != pDestination->GetWidth() ||
        pTarget->GetHeight() != pDestination->GetHeight())
        return D3DERR_INVALIDCALL;
    // Equal dimensions mean equal byte counts. The formats are not compared and nothing is
    // converted, and the copy sends no call to the backend.
    pDestination->GetBytes() = pTarget->GetBytes();
    return S_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD nIndex, IDirect3DSurface9* pSurface)
{
    if (nIndex != 0)
        return D3DERR_INVALIDCALL;
    // Null is accepted and leaves no target, after which Clear fills nothing.
    HoldSurface(m_pRenderTarget, pSurface);
    Send(MakeCall(SD3DCall::RENDER_TARGET, nIndex, 0, pSurface));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD nIndex, IDirect3DSurface9** ppSurface)
{
    if (nIndex != 0 || !ppSurface)
        return D3DERR_INVALIDCALL;
    // With no target set the caller receives null and S_OK, so the pointer has to be checked as
    // well as the result.
    HandOutSurface(m_pRenderTarget, ppSurface);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* pSurface)
{
    HoldSurface(m_pDepthStencil, pSurface);
    Send(MakeCall(SD3DCall::DEPTH_STENCIL, 0, 0, pSurface));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** ppSurface)
{
    if (!ppSurface)
        return D3DERR_INVALIDCALL;
    HandOutSurface(m_pDepthStencil, ppSurface);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* pViewport)
{
    if (!pViewport)
        return D3DERR_INVALIDCALL;
    m_viewport = *pViewport;
    // The call carries only the size; the full viewport, position included, is kept for
    // GetViewport.
    Send(MakeCall(SD3DCall::VIEWPORT, pViewport->Width, pViewport->Height));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* pViewport) const
{
    if (!pViewport)
        return D3DERR_INVALIDCALL;
    *pViewport = m_viewport;
    return S_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD, const void*, DWORD dwFlags, DWORD dwColor, float, DWORD)
{
    // The whole target is filled, whatever rectangles are passed. Depth and stencil flags appear
    // in the recorded call but change no bytes of the depth surface.
    if ((dwFlags & D3DCLEAR_TARGET) && m_pRenderTarget)
    {
        std::vector<BYTE>& aBytes = m_pRenderTarget->GetBytes();
        // Each pixel takes the colour's four bytes in host order: on a little-endian machine
        // 0xFF102030 is stored as 30 20 10 FF.
        for (size_t i = 0; i + 4 <= aBytes.size(); i += 4)
            std::memcpy(&aBytes[i], &dwColor, 4);
    }
    Send(MakeCall(SD3DCall::CLEAR, dwFlags, dwColor));
    return S_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    Send(MakeCall(SD3DCall::BEGIN_SCENE));
    return S_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    Send(MakeCall(SD3DCall::END_SCENE));
    return S_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD nSampler, D3DSAMPLERSTATETYPE type, DWORD dwValue)
{
    // Slot and state together form the key, so the same state on two samplers is kept apart.
    m_samplerStates[{nSampler, type}] = dwValue;
    Send(MakeStateCall(SD3DCall::SAMPLER_STATE, nSampler, type, dwValue));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD nSampler, D3DSAMPLERSTATETYPE type, DWORD* pValue) const
{
    if (!pValue)
        return D3DERR_INVALIDCALL;
    const auto it = m_samplerStates.find({nSampler, type});
    *pValue = it == m_samplerStates.end() ? 0 : it->second;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD nStage, D3DTEXTURESTAGESTATETYPE type, DWORD dwValue)
{
    m_textureStageStates[{nStage, type}] = dwValue;
    Send(MakeStateCall(SD3DCall::TEXTURE_STAGE_STATE, nStage, type, dwValue));
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD nStage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue) const
{
    if (!pValue)
        return D3DERR_INVALIDCALL;
    // A lookup with find adds no entry for an unset state, which operator[] would do and a const
    // method could not.
    const auto it = m_textureStageStates.find({nStage, type});
    *pValue = it == m_textureStageStates.end() ? 0 : it->second;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    // Both shader stages share one kind of call, told apart by nState: 0 here, 1 for the pixel
    // shader. The device does not store the shader, so the call is the only trace of it.
    SD3DCall call = MakeCall(SD3DCall::SHADER, 0, 0);
    call.pResource = pShader;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    SD3DCall call = MakeCall(SD3DCall::SHADER, 1, 0);
    call.pResource = pShader;
    Send(call);
    return S_OK;
}
