#pragma once
// The Direct3D 9 device and the resources the scene draws with: vertex and index buffers in
// memory, render states, transforms and draw calls. The device hands every state change and
// draw to a backend. The null backend, used headless and by every test, records the calls in
// order so that a test can see what a frame drew; a later backend draws them for real.

#include "platform/d3d9/Math.h"
#include "platform/dsound/DSound.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

constexpr HRESULT D3DERR_INVALIDCALL = MakeStatus(0x8876086Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeStatus(0x8876086Au);

// Usage, pool and lock flags
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
enum D3DPOOL : DWORD
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
};
enum D3DFORMAT : DWORD
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_D24S8 = 75,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_DXT1 = 0x31545844, // the four characters "DXT1"
    D3DFMT_DXT3 = 0x33545844,
    D3DFMT_DXT5 = 0x35545844,
};

// Flexible vertex format bits
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_XYZB1 = 0x006;
constexpr DWORD D3DFVF_XYZB5 = 0x00E;
constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_LASTBETA_UBYTE4 = 0x1000;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;

enum D3DPRIMITIVETYPE : DWORD
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DRENDERSTATETYPE : DWORD
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_LIGHTING = 137,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
};
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DTA_TFACTOR = 3;
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFILL_WIREFRAME = 2;
constexpr DWORD D3DFILL_SOLID = 3;
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DBLEND_BLENDFACTOR = 14;
constexpr DWORD D3DBLEND_INVBLENDFACTOR = 15;
constexpr DWORD D3DSTENCILOP_KEEP = 1;
constexpr DWORD D3DSTENCILOP_ZERO = 2;
constexpr DWORD D3DSTENCILOP_REPLACE = 3;
constexpr DWORD D3DCMP_NOTEQUAL = 6;
constexpr DWORD D3DCMP_ALWAYS = 8;
// Stream frequency settings: the indexed geometry drawn the low bits' number of times, and the
// per-instance data stepped once per instance.
constexpr UINT D3DSTREAMSOURCE_INDEXEDDATA = 1u << 30;
constexpr UINT D3DSTREAMSOURCE_INSTANCEDATA = 2u << 30;
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
constexpr DWORD D3DTOP_MODULATE = 4;
constexpr DWORD D3DTA_TEXTURE = 2;

enum D3DSAMPLERSTATETYPE : DWORD
{
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPMAPLODBIAS = 8,
};
constexpr DWORD D3DTEXF_LINEAR = 2;
enum D3DTEXTURESTAGESTATETYPE : DWORD
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
};
constexpr DWORD D3DTTFF_DISABLE = 0;
constexpr DWORD D3DTOP_DISABLE = 1;
constexpr DWORD D3DTOP_SELECTARG1 = 2;
constexpr DWORD D3DTA_DIFFUSE = 0;
enum D3DQUERYTYPE : DWORD
{
    D3DQUERYTYPE_OCCLUSION = 9,
};
constexpr DWORD D3DISSUE_END = 1;
constexpr DWORD D3DISSUE_BEGIN = 2;

enum D3DTRANSFORMSTATETYPE : DWORD
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_WORLD = 256,
};

// One subset's run of faces and vertices in a mesh's buffers.
struct D3DXATTRIBUTERANGE
{
    DWORD AttribId = 0;
    DWORD FaceStart = 0;
    DWORD FaceCount = 0;
    DWORD VertexStart = 0;
    DWORD VertexCount = 0;
};

// Bytes per vertex of a flexible vertex format; 0 for a position kind it does not know.
UINT D3DXGetFVFVertexSize(DWORD dwFVF);
struct D3DVERTEXELEMENT9;
// Bytes per vertex of one stream of a declaration ending in D3DDECL_END: the end of its widest
// element.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* pElements, DWORD nStream);

struct D3DVERTEXBUFFER_DESC
{
    DWORD Usage = 0;
    DWORD FVF = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
};

struct D3DINDEXBUFFER_DESC
{
    D3DFORMAT Format = D3DFMT_INDEX16;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
};

// A reference-counted device resource; the last Release deletes it.
class IDirect3DResource9
{
public:
    ULONG AddRef() { return ++m_nReferences; }
    ULONG Release()
    {
        const ULONG nLeft = --m_nReferences;
        if (nLeft == 0)
            delete this;
        return nLeft;
    }
    // The residency priority; the old one is returned.
    DWORD SetPriority(DWORD nPriority)
    {
        const DWORD nOld = m_nPriority;
        m_nPriority = nPriority;
        return nOld;
    }
    DWORD GetPriority() const { return m_nPriority; }

protected:
    virtual ~IDirect3DResource9() = default;

private:
    ULONG m_nReferences = 1;
    DWORD m_nPriority = 0;
};

// A buffer held in memory. Lock hands out the bytes from the offset (size 0: to the end);
// a locked buffer cannot be locked again until it is unlocked.
class CD3DBufferBase : public IDirect3DResource9
{
public:
    HRESULT Lock(UINT nOffset, UINT nSize, void** ppData, DWORD dwFlags);
    HRESULT Unlock();
    bool IsLocked() const { return m_bLocked; }
    const std::vector<BYTE>& GetBytes() const { return m_aBytes; }
    DWORD GetLastLockFlags() const { return m_dwLastLockFlags; }

protected:
    explicit CD3DBufferBase(UINT nSize) : m_aBytes(nSize) {}

private:
    std::vector<BYTE> m_aBytes;
    bool m_bLocked = false;
    DWORD m_dwLastLockFlags = 0;
};

// A buffer that keeps the description it was made with.
template <typename DESC> class CD3DDescribedBuffer : public CD3DBufferBase
{
public:
    explicit CD3DDescribedBuffer(const DESC& desc) : CD3DBufferBase(desc.Size), m_desc(desc) {}
    HRESULT GetDesc(DESC* pDesc) const
    {
        if (!pDesc)
            return D3DERR_INVALIDCALL;
        *pDesc = m_desc;
        return S_OK;
    }

private:
    DESC m_desc;
};

class IDirect3DVertexBuffer9 : public CD3DDescribedBuffer<D3DVERTEXBUFFER_DESC>
{
public:
    using CD3DDescribedBuffer::CD3DDescribedBuffer;
};

class IDirect3DIndexBuffer9 : public CD3DDescribedBuffer<D3DINDEXBUFFER_DESC>
{
public:
    using CD3DDescribedBuffer::CD3DDescribedBuffer;
};

// One call the device passed to its backend.
struct SD3DCall
{
    enum EKind
    {
        RENDER_STATE,
        TRANSFORM,
        STREAM_SOURCE,
        FVF,
        DRAW_PRIMITIVE,
        DRAW_INDEXED_PRIMITIVE,
        SAMPLER_STATE,       // nState sampler, nValue state, fValue the float view of the value
        TEXTURE_STAGE_STATE, // nState stage, nValue state
        CLEAR,               // nState flags, nValue colour
        BEGIN_SCENE,
        END_SCENE,
        RENDER_TARGET,  // nState index, pResource surface
        DEPTH_STENCIL,  // pResource surface
        VIEWPORT,       // nState width, nValue height
        QUERY,          // nState issue flags, pResource query
        PARAMETER,      // an effect parameter: sName, afValue or pResource
        TEXT,           // a font's text: sName the text, nState the format, nValue the colour,
                        // afValue the rectangle (left, top, right, bottom)
        SHADER,         // nState 0 the vertex shader, 1 the pixel shader; pResource the shader
        STREAM_FREQUENCY,   // nState stream, nValue setting
        VERTEX_DECLARATION, // pResource the declaration
    };

    EKind eKind = RENDER_STATE;
    DWORD nState = 0;          // render state, transform state, stream number or primitive type
    DWORD nValue = 0;          // state value, FVF, stride or primitive count
    DWORD nInstances = 1;      // draws: instances drawn by the call
    D3DXMATRIX mTransform;     // transforms
    const void* pResource = nullptr;
    float afValue[4] = {};
    std::string sName;
    // Draws: the first vertex (plain draws); base vertex, minimum index, vertex count and first
    // index (indexed draws).
    INT nBaseVertex = 0;
    UINT nMinIndex = 0;
    UINT nVertexCount = 0;
    UINT nStartIndex = 0;
};

// A surface: one level of a texture, a render target or a depth buffer; its bytes are kept in
// memory (4 per pixel) so that copies and clears can be checked.
class IDirect3DSurface9 : public IDirect3DResource9
{
public:
    IDirect3DSurface9(UINT nWidth, UINT nHeight, D3DFORMAT format, D3DPOOL pool)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_format(format), m_pool(pool),
          m_aBytes(static_cast<size_t>(nWidth) * nHeight * 4)
    {
    }
    UINT GetWidth() const { return m_nWidth; }
    UINT GetHeight() const { return m_nHeight; }
    D3DFORMAT GetFormat() const { return m_format; }
    D3DPOOL GetPool() const { return m_pool; }
    std::vector<BYTE>& GetBytes() { return m_aBytes; }
    const std::vector<BYTE>& GetBytes() const { return m_aBytes; }

private:
    UINT m_nWidth;
    UINT m_nHeight;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<BYTE> m_aBytes;
};

struct D3DLOCKED_RECT
{
    INT Pitch = 0;
    void* pBits = nullptr;
};

// A texture: its top level keeps its pixels (4 bytes each, ARGB); the levels below are
// counted, not kept.
class IDirect3DTexture9 : public IDirect3DResource9
{
public:
    IDirect3DTexture9(UINT nWidth, UINT nHeight, DWORD dwUsage, D3DFORMAT format, D3DPOOL pool, UINT nLevels = 1)
        : m_dwUsage(dwUsage), m_pSurface(new IDirect3DSurface9(nWidth, nHeight, format, pool)),
          m_nLevels(nLevels == 0 ? 1 : nLevels)
    {
    }
    UINT GetLevelCount() const { return m_nLevels; }
    // The caller releases the surface it gets.
    HRESULT GetSurfaceLevel(UINT nLevel, IDirect3DSurface9** ppSurface);
    HRESULT LockRect(UINT nLevel, D3DLOCKED_RECT* pRect, const void* pArea, DWORD dwFlags);
    HRESULT UnlockRect(UINT nLevel);
    DWORD GetUsage() const { return m_dwUsage; }
    const IDirect3DSurface9* GetSurface() const { return m_pSurface; }
    CString GetName() const { return m_sName; }
    void SetName(const char* pszName) { m_sName = pszName; }

protected:
    ~IDirect3DTexture9() override;

private:
    DWORD m_dwUsage;
    IDirect3DSurface9* m_pSurface;
    UINT m_nLevels;
    CString m_sName;
};

// One element of a vertex declaration; a stream of 0xFF ends the list.
struct D3DVERTEXELEMENT9
{
    WORD Stream = 0;
    WORD Offset = 0;
    BYTE Type = 0;
    BYTE Method = 0;
    BYTE Usage = 0;
    BYTE UsageIndex = 0;
};
constexpr BYTE D3DDECLTYPE_FLOAT1 = 0;
constexpr BYTE D3DDECLTYPE_FLOAT2 = 1;
constexpr BYTE D3DDECLTYPE_FLOAT3 = 2;
constexpr BYTE D3DDECLTYPE_FLOAT4 = 3;
constexpr BYTE D3DDECLTYPE_UBYTE4 = 5;
constexpr BYTE D3DDECLTYPE_UNUSED = 17;
constexpr BYTE D3DDECLUSAGE_POSITION = 0;
constexpr BYTE D3DDECLUSAGE_BLENDWEIGHT = 1;
constexpr BYTE D3DDECLUSAGE_BLENDINDICES = 2;
constexpr BYTE D3DDECLUSAGE_NORMAL = 3;
constexpr BYTE D3DDECLUSAGE_TEXCOORD = 5;
constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

// A vertex declaration: the elements it was made with, the end marker left out.
class IDirect3DVertexDeclaration9 : public IDirect3DResource9
{
public:
    explicit IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> aElements) : m_aElements(std::move(aElements))
    {
    }
    const std::vector<D3DVERTEXELEMENT9>& GetElements() const { return m_aElements; }
    // The elements with the end marker, as the runtime hands them out.
    std::vector<D3DVERTEXELEMENT9> GetDeclaration() const
    {
        std::vector<D3DVERTEXELEMENT9> a = m_aElements;
        a.push_back(D3DDECL_END);
        return a;
    }

private:
    std::vector<D3DVERTEXELEMENT9> m_aElements;
};

class IDirect3DQuery9 : public IDirect3DResource9
{
public:
    explicit IDirect3DQuery9(D3DQUERYTYPE type) : m_type(type) {}
    D3DQUERYTYPE GetType() const { return m_type; }
    // Recorded on the device that made the query.
    HRESULT Issue(DWORD dwFlags);
    void SetDevice(class IDirect3DDevice9* pDevice) { m_pDevice = pDevice; }

private:
    D3DQUERYTYPE m_type;
    class IDirect3DDevice9* m_pDevice = nullptr;
};

class ID3D9Backend
{
public:
    virtual ~ID3D9Backend() = default;
    virtual void OnCall(const SD3DCall& call) = 0;
};

// Keeps every call; Clear starts a new record.
class CNullD3D9Backend : public ID3D9Backend
{
public:
    void OnCall(const SD3DCall& call) override { m_aCalls.push_back(call); }
    const std::vector<SD3DCall>& GetCalls() const { return m_aCalls; }
    void Clear() { m_aCalls.clear(); }
    // The draw calls alone.
    std::vector<SD3DCall> GetDraws() const;

private:
    std::vector<SD3DCall> m_aCalls;
};

class IDirect3DVertexShader9;
class IDirect3DPixelShader9;

class IDirect3DDevice9
{
public:
    // The backend is not owned; null keeps no record.
    explicit IDirect3DDevice9(ID3D9Backend* pBackend = nullptr) : m_pBackend(pBackend) {}

    void SetBackend(ID3D9Backend* pBackend) { m_pBackend = pBackend; }
    ID3D9Backend* GetBackend() const { return m_pBackend; }

    // Resources: a size of 0 is refused, as the runtime refuses it.
    HRESULT CreateVertexBuffer(UINT nLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL pool,
                               IDirect3DVertexBuffer9** ppBuffer, void* pSharedHandle);
    HRESULT CreateIndexBuffer(UINT nLength, DWORD dwUsage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** ppBuffer, void* pSharedHandle);

    // States
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD dwValue);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) const;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX* pMatrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DXMATRIX* pMatrix) const;
    HRESULT SetStreamSource(UINT nStream, IDirect3DVertexBuffer9* pBuffer, UINT nOffset, UINT nStride);
    // The buffer (not referenced) and stride last set on the stream; null and 0 before.
    HRESULT GetStreamSource(UINT nStream, IDirect3DVertexBuffer9** ppBuffer, UINT* pOffset, UINT* pStride) const;
    // A stream's frequency, 1 until set. Stream 0's indexed-data count is how many instances
    // a draw draws.
    HRESULT SetStreamSourceFreq(UINT nStream, UINT nSetting);
    HRESULT GetStreamSourceFreq(UINT nStream, UINT* pSetting) const;
    HRESULT SetFVF(DWORD dwFVF);
    DWORD GetFVF() const { return m_dwFVF; }
    // The declaration the draws read; not referenced. Setting one clears the FVF and the FVF
    // clears the declaration, as on the runtime.
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl);
    IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_pDecl; }
    // The index buffer of the indexed draws; not owned.
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndices)
    {
        m_pIndices = pIndices;
        return S_OK;
    }
    IDirect3DIndexBuffer9* GetIndices() const { return m_pIndices; }

    // Drawing; the instance count is what the current stream frequency asks for.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT nStart, UINT nPrimitives);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT nBase, UINT nMinIndex, UINT nVertices,
                                 UINT nStartIndex, UINT nPrimitives);
    void SetInstanceCount(UINT nInstances) { m_nInstances = nInstances == 0 ? 1 : nInstances; }

    // Textures, surfaces and queries; sizes of 0 are refused.
    HRESULT CreateTexture(UINT nWidth, UINT nHeight, UINT nLevels, DWORD dwUsage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** ppTexture, void* pSharedHandle);
    HRESULT CreateRenderTarget(UINT nWidth, UINT nHeight, D3DFORMAT format, DWORD dwMultisample, DWORD dwQuality,
                               BOOL bLockable, IDirect3DSurface9** ppSurface, void* pSharedHandle);
    HRESULT CreateOffscreenPlainSurface(UINT nWidth, UINT nHeight, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** ppSurface, void* pSharedHandle);
    HRESULT CreateDepthStencilSurface(UINT nWidth, UINT nHeight, D3DFORMAT format, DWORD dwMultisample,
                                      DWORD dwQuality, BOOL bDiscard, IDirect3DSurface9** ppSurface,
                                      void* pSharedHandle);
    // Render-target textures made and depth-stencil surfaces made, for the checks of a test.
    int GetRenderTargetTextureCount() const { return m_nRenderTargetTextures; }
    int GetDepthStencilSurfaceCount() const { return m_nDepthStencilSurfaces; }
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** ppQuery);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements, IDirect3DVertexDeclaration9** ppDecl);
    // Copies a render target's bytes into a surface of the same size.
    HRESULT GetRenderTargetData(IDirect3DSurface9* pTarget, IDirect3DSurface9* pDestination);

    // Targets: the getters add a reference the caller releases.
    HRESULT SetRenderTarget(DWORD nIndex, IDirect3DSurface9* pSurface);
    HRESULT GetRenderTarget(DWORD nIndex, IDirect3DSurface9** ppSurface);
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pSurface);
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppSurface);
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport);
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) const;
    // The widest texture the device takes (its capabilities); 4096 unless a test sets less.
    DWORD GetMaxTextureWidth() const { return m_nMaxTextureWidth; }
    void SetMaxTextureWidth(DWORD nWidth) { m_nMaxTextureWidth = nWidth; }
    DWORD GetMaxTextureHeight() const { return m_nMaxTextureHeight; }
    void SetMaxTextureHeight(DWORD nHeight) { m_nMaxTextureHeight = nHeight; }
    // The display's back-buffer format, the adapter format textures are checked against.
    D3DFORMAT GetDisplayFormat() const { return D3DFMT_X8R8G8B8; }
    // Whether a texture of the format can be made: S_OK for the formats of the null backend's
    // table (the 32-, 24- and 16-bit colour formats and the three block-compressed ones).
    HRESULT CheckDeviceFormat(D3DFORMAT adapterFormat, DWORD dwUsage, D3DFORMAT format) const;
    // A format refused for render-target textures, as a device without it answers; tests set it.
    void RefuseRenderTargetFormat(D3DFORMAT format) { m_aRefusedTargetFormats.push_back(format); }
    // Whether the device generates mipmaps of render targets itself (its capabilities).
    bool CanAutoGenerateMipmaps() const { return m_bAutoGenMipmaps; }
    void SetCanAutoGenerateMipmaps(bool bCan) { m_bAutoGenMipmaps = bCan; }
    // Fills the current render target with the colour when the target flag is given.
    HRESULT Clear(DWORD nRects, const void* pRects, DWORD dwFlags, DWORD dwColor, float fZ, DWORD dwStencil);
    HRESULT BeginScene();
    HRESULT EndScene();

    HRESULT SetSamplerState(DWORD nSampler, D3DSAMPLERSTATETYPE type, DWORD dwValue);
    HRESULT GetSamplerState(DWORD nSampler, D3DSAMPLERSTATETYPE type, DWORD* pValue) const;
    HRESULT SetTextureStageState(DWORD nStage, D3DTEXTURESTAGESTATETYPE type, DWORD dwValue);
    HRESULT GetTextureStageState(DWORD nStage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue) const;
    // Programmable stages; null goes back to the fixed function.
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader);
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader);

    // Every call passes through here to the backend.
    void Record(const SD3DCall& call) const { Send(call); }
    ~IDirect3DDevice9()
    {
        if (m_pRenderTarget)
            m_pRenderTarget->Release();
        if (m_pDepthStencil)
            m_pDepthStencil->Release();
    }

private:
    void Send(const SD3DCall& call) const;

    ID3D9Backend* m_pBackend;
    std::map<DWORD, DWORD> m_renderStates;
    std::map<DWORD, D3DXMATRIX> m_transforms;
    std::map<std::pair<DWORD, DWORD>, DWORD> m_samplerStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> m_textureStageStates;
    UINT m_nInstances = 1;
    struct SStream
    {
        IDirect3DVertexBuffer9* pBuffer = nullptr;
        UINT nStride = 0;
        UINT nFrequency = 1;
    };
    std::map<UINT, SStream> m_streams;
    DWORD m_dwFVF = 0;
    IDirect3DVertexDeclaration9* m_pDecl = nullptr;
    IDirect3DIndexBuffer9* m_pIndices = nullptr;
    IDirect3DSurface9* m_pRenderTarget = nullptr; // referenced
    IDirect3DSurface9* m_pDepthStencil = nullptr; // referenced
    D3DVIEWPORT9 m_viewport;
    DWORD m_nMaxTextureWidth = 4096;
    DWORD m_nMaxTextureHeight = 4096;
    std::vector<D3DFORMAT> m_aRefusedTargetFormats;
    bool m_bAutoGenMipmaps = true;
    int m_nRenderTargetTextures = 0;
    int m_nDepthStencilSurfaces = 0;
};

// The device the scene draws on; set by whoever creates it (the host, a test). Not owned.
inline IDirect3DDevice9* gpD3DDevice = nullptr;
