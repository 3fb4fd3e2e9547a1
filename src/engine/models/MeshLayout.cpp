// The mesh's vertex layouts: the four vertex kinds with their declarations, the tangent layout
// and its tangents, colour stripping, narrowed indices and face normals.

#include "engine/models/Mesh.h"

#include "platform/engine/Engine.h"
#include "system/foundation/ShellServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr DWORD FVF_RIGID = 0x112;
// Position, normal, one texture coordinate pair and two sets of three floats: 12 + 12 + 8 + 12 +
// 12 = 56 bytes, which is STRIDE_TANGENT. The last two sets hold the V direction at byte 32 and
// the U direction at byte 44.
constexpr DWORD FVF_TANGENT = 0x140312;
constexpr int STRIDE_RIGID = 32;
constexpr int STRIDE_TANGENT = 56;
constexpr size_t TEXCOORD_OFFSET = 24;
constexpr size_t V_DIRECTION_OFFSET = 32;
constexpr size_t U_DIRECTION_OFFSET = 44;
// The largest finite float, used in place of a quotient whose divisor is zero.
constexpr float NO_QUOTIENT = 3.4028235e38f;
constexpr int MAX_16_BIT_VERTICES = 65536;

struct SVertexKindLayout
{
    DWORD dwFVF;
    int nStride;
    int nWeights;
};

// Indexed by vertex kind minus 1. Each weight adds 4 bytes and the blend indices another 4, so
// kind 3 takes 12 + 8 + 4 + 12 + 8 = 44 bytes. FVF and stride must agree with the offsets that
// KindElements produces.
constexpr SVertexKindLayout KIND_LAYOUTS[4] = {{0x112, 32, 0}, {0x1118, 40, 1}, {0x111A, 44, 2}, {0x111C, 48, 3}};

// Builds the declaration by moving a running offset past the blend data. With two weights, the
// weights lie at 12, the indices at 20, the normal at 24 and the texture coordinates at 36.
std::vector<D3DVERTEXELEMENT9> KindElements(int nWeights)
{
    std::vector<D3DVERTEXELEMENT9> a;
    WORD nOffset = 0;
    a.push_back({0, nOffset, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0});
    nOffset = 12;
    if (nWeights > 0)
    {
        // The float declaration types are consecutive values, so one to three weights select
        // FLOAT1 to FLOAT3.
        a.push_back({0, nOffset, static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + nWeights - 1), 0, D3DDECLUSAGE_BLENDWEIGHT, 0});
        nOffset = static_cast<WORD>(nOffset + 4 * nWeights);
        a.push_back({0, nOffset, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0});
        nOffset = static_cast<WORD>(nOffset + 4);
    }
    a.push_back({0, nOffset, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0});
    a.push_back({0, static_cast<WORD>(nOffset + 12), D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0});
    a.push_back(D3DDECL_END);
    return a;
}

// Without a shell or an engine the answer is true, and CreateVertexFormat then keeps the FVF as
// the table gives it.
bool HardwareVertexProcessing()
{
    IShellServices* pShell = GetShellServices();
    const C_Engine* pEngine = pShell ? pShell->GetEngine() : nullptr;
    return !pEngine || pEngine->HasHardwareVertexProcessing();
}

// Copies bytewise because a vertex inside a byte array has no guaranteed float alignment.
D3DXVECTOR3 ReadVector3(const BYTE* p)
{
    D3DXVECTOR3 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void WriteVector3(BYTE* p, const D3DXVECTOR3& v)
{
    std::memcpy(p, &v, sizeof(v));
}

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 w;
    D3DXVec3Normalize(&w, &v);
    return w;
}

// Adds the two directions of corner A of the face (A, B, C) to A's vertex.
void AddCornerTangents(BYTE* pA, const BYTE* pB, const BYTE* pC)
{
    // Solves for the combination of the edges C - A and B - A along which one texture coordinate
    // grows by 1 while the other stays put. With A, B, C at (0,0), (1,0), (0,1), d and fDu are 1,
    // so s = 0 and t = 1 give B - A for U, and s2 = 1 and t2 = 0 give C - A for V. Only pA is
    // written, and only its two directions.
    const D3DXVECTOR3 A = ReadVector3(pA), B = ReadVector3(pB), C = ReadVector3(pC);
    float au[2], bu[2], cu[2];
    std::memcpy(au, pA + TEXCOORD_OFFSET, sizeof(au));
    std::memcpy(bu, pB + TEXCOORD_OFFSET, sizeof(bu));
    std::memcpy(cu, pC + TEXCOORD_OFFSET, sizeof(cu));
    // Twice the signed area of the face in texture space; it is zero when the three texture
    // coordinates lie on one line.
    const float d = (cu[1] - au[1]) * bu[0] + (au[1] - bu[1]) * cu[0] + (bu[1] - cu[1]) * au[0];
    const float fDu = bu[0] - au[0];
    const float s = d == 0.0f ? NO_QUOTIENT : (au[1] - bu[1]) / d;
    const float t = fDu == 0.0f ? NO_QUOTIENT : (1.0f - (cu[0] - au[0]) * s) / fDu;
    // Each face adds a unit vector, so a large face weighs no more than a small one in the
    // vertex's sum.
    WriteVector3(pA + U_DIRECTION_OFFSET, ReadVector3(pA + U_DIRECTION_OFFSET) + Normalized((C - A) * s + (B - A) * t));
    const float s2 = d == 0.0f ? NO_QUOTIENT : fDu / d;
    const float t2 = fDu == 0.0f ? NO_QUOTIENT : -(cu[0] - au[0]) * s2 / fDu;
    WriteVector3(pA + V_DIRECTION_OFFSET, ReadVector3(pA + V_DIRECTION_OFFSET) + Normalized((C - A) * s2 + (B - A) * t2));
}

template <typename TBuffer> void StoreBytes(TBuffer* pBuffer, const std::vector<BYTE>& aBytes);

// Sums the directions of the faces around each vertex, then normalizes the sums. The level must
// already have the 56-byte layout with both directions zeroed, because whatever they hold is added
// to.
void ComputeTangents(SMeshLODInfo& lod)
{
    if (!lod.m_pVB)
        return;
    std::vector<BYTE> aBytes = lod.m_pVB->GetBytes();
    const size_t nVertices = aBytes.size() / STRIDE_TANGENT;
    const std::vector<DWORD> aIndices = ReadLODIndices(lod);
    // Stops at the end of the indices or at the face count, whichever comes first; an incomplete
    // last triple is left out.
    for (size_t f = 0; f + 2 < aIndices.size() && f / 3 < static_cast<size_t>(lod.m_iFaceCount); f += 3)
    {
        const DWORD* p = &aIndices[f];
        if (p[0] >= nVertices || p[1] >= nVertices || p[2] >= nVertices)
            continue;
        // The corners are worked on in local copies and written back together. Each call changes
        // just the directions of its first corner, so the positions and texture coordinates the
        // next call reads are unchanged.
        BYTE av[3][STRIDE_TANGENT];
        for (int k = 0; k < 3; ++k)
            std::memcpy(av[k], &aBytes[p[k] * STRIDE_TANGENT], STRIDE_TANGENT);
        AddCornerTangents(av[0], av[1], av[2]);
        AddCornerTangents(av[1], av[2], av[0]);
        AddCornerTangents(av[2], av[0], av[1]);
        for (int k = 0; k < 3; ++k)
            std::memcpy(&aBytes[p[k] * STRIDE_TANGENT], av[k], STRIDE_TANGENT);
    }
    for (size_t i = 0; i < nVertices; ++i)
        for (size_t nOffset : {V_DIRECTION_OFFSET, U_DIRECTION_OFFSET})
        {
            BYTE* pAt = &aBytes[i * STRIDE_TANGENT + nOffset];
            WriteVector3(pAt, Normalized(ReadVector3(pAt)));
        }
    StoreBytes(lod.m_pVB, aBytes);
}
// Overwrites the buffer from its start with as many bytes as both sides hold. An empty source, an
// empty buffer or a failed lock leaves the buffer as it was, and the caller is not told.
template <typename TBuffer> void StoreBytes(TBuffer* pBuffer, const std::vector<BYTE>& aBytes)
{
    void* pData = nullptr;
    if (aBytes.empty() || pBuffer->GetBytes().empty() || pBuffer->Lock(0, 0, &pData, 0) != S_OK)
        return;
    std::memcpy(pData, aBytes.data(), std::min(aBytes.size(), pBuffer->GetBytes().size()));
    pBuffer->Unlock();
}
} // namespace

void CMesh::CreateVertexFormat(DWORD nKind)
{
    // The kind is stored even when it is outside 1 to 4; the declaration is then null while FVF
    // and stride keep their former values.
    m_iVertexKind = static_cast<int>(nKind);
    if (m_pDecl)
        m_pDecl->Release();
    m_pDecl = nullptr;
    if (nKind >= 1 && nKind <= 4)
    {
        const SVertexKindLayout& layout = KIND_LAYOUTS[nKind - 1];
        m_dwFVF = layout.dwFVF;
        m_iStride = layout.nStride;
        // The temporary element array lives until the end of this statement, which covers the call
        // that reads it.
        if (m_pDevice)
            m_pDevice->CreateVertexDeclaration(KindElements(layout.nWeights).data(), &m_pDecl);
    }
    // Without hardware vertex processing the flag that marks the last blend value as four bytes is
    // dropped, so 0x1118 becomes 0x118. The stride is unaffected, since that value takes 4 bytes
    // either way.
    if (!HardwareVertexProcessing())
        m_dwFVF &= ~D3DFVF_LASTBETA_UBYTE4;
}

// Rebuilds every level's vertex buffer in another layout; copy receives one old vertex and its
// zero-filled successor. Ten vertices of 32 bytes go from 320 bytes to 560 at stride 56. Levels
// without a buffer are passed over.
template <typename TCopy> void CMesh::RelayVertices(DWORD dwFVF, int nStride, TCopy copy)
{
    for (SMeshLODInfo& lod : m_aLODs)
    {
        if (!lod.m_pVB)
            continue;
        const std::vector<BYTE>& aOld = lod.m_pVB->GetBytes();
        const size_t nVertices = m_iStride > 0 ? aOld.size() / static_cast<size_t>(m_iStride) : 0;
        D3DVERTEXBUFFER_DESC desc;
        lod.m_pVB->GetDesc(&desc);
        auto* pNew = new IDirect3DVertexBuffer9(
            D3DVERTEXBUFFER_DESC{desc.Usage, dwFVF, D3DPOOL_MANAGED, static_cast<UINT>(nVertices * static_cast<size_t>(nStride))});
        std::vector<BYTE> aNew(nVertices * static_cast<size_t>(nStride), 0);
        for (size_t i = 0; i < nVertices; ++i)
            copy(&aOld[i * static_cast<size_t>(m_iStride)], &aNew[i * static_cast<size_t>(nStride)]);
        // The old buffer is released only after the copy, because aOld refers to bytes inside it.
        StoreBytes(pNew, aNew);
        lod.m_pVB->Release();
        lod.m_pVB = pNew;
    }
    // Set after the loop: each level still needs the old stride to find its vertices.
    m_dwFVF = dwFVF;
    m_iStride = nStride;
}

// Switches between the rigid and the tangent layout, which share their first 32 bytes. Stripping
// therefore just cuts each vertex short. A mesh already in the wanted state is left alone, so a
// repeated call does nothing.
void CMesh::ConvertTangentLayout(bool bStrip)
{
    const bool bTangent = m_dwFVF == FVF_TANGENT;
    if (bStrip && bTangent)
        RelayVertices(FVF_RIGID, STRIDE_RIGID, [](const BYTE* pOld, BYTE* pNew) { std::memcpy(pNew, pOld, STRIDE_RIGID); });
    else if (!bStrip && !bTangent && m_iStride >= STRIDE_RIGID)
    {
        RelayVertices(FVF_TANGENT, STRIDE_TANGENT, [](const BYTE* pOld, BYTE* pNew) {
            std::memcpy(pNew, pOld, STRIDE_RIGID);
            std::memset(pNew + STRIDE_RIGID, 0, STRIDE_TANGENT - STRIDE_RIGID);
        });
        // Runs after the relay because ComputeTangents reads vertices at the 56-byte stride.
        for (SMeshLODInfo& lod : m_aLODs)
            ComputeTangents(lod);
    }
}

void CMesh::RecomputeTangents()
{
    if (m_dwFVF != FVF_TANGENT)
        return;
    for (SMeshLODInfo& lod : m_aLODs)
    {
        if (!lod.m_pVB)
            continue;
        std::vector<BYTE> aBytes = lod.m_pVB->GetBytes();
        // Clears bytes 32 to 55 of each vertex. Otherwise the old directions would be added into
        // the new sums.
        for (size_t i = 0; i + STRIDE_TANGENT <= aBytes.size(); i += STRIDE_TANGENT)
            std::memset(&aBytes[i + V_DIRECTION_OFFSET], 0, STRIDE_TANGENT - V_DIRECTION_OFFSET);
        // Stored before the computation, which reads the buffer afresh rather than this array.
        StoreBytes(lod.m_pVB, aBytes);
        ComputeTangents(lod);
    }
}

// Cuts the 4 colour bytes out of each vertex and closes the gap. With FVF 0x152 and stride 36, the
// colour starts at 24: 24 bytes are copied, 4 skipped and the remaining 8 moved up, giving stride
// 32.
void CMesh::StripVertexColor()
{
    if (!(m_dwFVF & D3DFVF_DIFFUSE) || m_iStride < 4)
        return;
    // The colour follows position, blend data and normal.
    const size_t nColour = D3DXGetFVFVertexSize(m_dwFVF & ~(D3DFVF_DIFFUSE | 0xF00u));
    const size_t nOldStride = static_cast<size_t>(m_iStride);
    RelayVertices(m_dwFVF & ~D3DFVF_DIFFUSE, m_iStride - 4, [&](const BYTE* pOld, BYTE* pNew) {
        // Limited to the new stride, so the length of the second copy cannot wrap below zero.
        const size_t nBefore = std::min(nColour, nOldStride - 4);
        std::memcpy(pNew, pOld, nBefore);
        std::memcpy(pNew + nBefore, pOld + nBefore + 4, nOldStride - 4 - nBefore);
    });
    m_bVertexColor = false;
}

// Replaces 32-bit index buffers by 16-bit ones where the level has fewer than 65536 vertices.
// Levels already at 16 bits keep their buffer.
void CMesh::NarrowIndices()
{
    for (SMeshLODInfo& lod : m_aLODs)
    {
        if (!lod.m_pIB || lod.m_iVertexCount >= MAX_16_BIT_VERTICES)
            continue;
        D3DINDEXBUFFER_DESC desc;
        lod.m_pIB->GetDesc(&desc);
        if (desc.Format != D3DFMT_INDEX32)
            continue;
        const std::vector<DWORD> aWide = ReadLODIndices(lod);
        // The new buffer is sized by the face count, not by the old buffer: 100 faces give 300
        // entries and 600 bytes. Entries the old buffer lacks stay 0.
        const size_t nEntries = static_cast<size_t>(std::max(lod.m_iFaceCount, 0)) * 3;
        auto* pNarrow = new IDirect3DIndexBuffer9(
            D3DINDEXBUFFER_DESC{D3DFMT_INDEX16, desc.Usage, D3DPOOL_MANAGED, static_cast<UINT>(nEntries * 2)});
        std::vector<BYTE> aBytes(nEntries * 2, 0);
        for (size_t i = 0; i < nEntries && i < aWide.size(); ++i)
        {
            const auto n = static_cast<std::uint16_t>(aWide[i] & 0xFFFF);
            std::memcpy(&aBytes[i * 2], &n, 2);
        }
        StoreBytes(pNarrow, aBytes);
        lod.m_pIB->Release();
        lod.m_pIB = pNarrow;
    }
}

// Hands the caller an array made with new[], one normal per face, which the caller must free with
// delete[]. It is null when the mesh has no levels; a level without faces still yields an array to
// free. nLOD is clamped to the existing levels.
void CMesh::BuildFaceNormals(D3DXVECTOR3** ppNormals, int nLOD) const
{
    if (!ppNormals)
        return;
    *ppNormals = nullptr;
    if (m_aLODs.empty())
        return;
    const SMeshLODInfo& lod = m_aLODs[static_cast<size_t>(std::clamp(nLOD, 0, static_cast<int>(m_aLODs.size()) - 1))];
    const std::vector<D3DXVECTOR3> aPositions = ReadLODPositions(lod, m_iStride);
    const std::vector<DWORD> aIndices = ReadLODIndices(lod);
    const int nFaces = std::max(lod.m_iFaceCount, 0);
    *ppNormals = new D3DXVECTOR3[static_cast<size_t>(nFaces)];
    for (int f = 0; f < nFaces; ++f)
    {
        const size_t i = static_cast<size_t>(f) * 3;
        D3DXVECTOR3& n = (*ppNormals)[f];
        // A face whose indices are missing or out of range keeps this zero normal, so the array
        // still lines up with the face numbers.
        n = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        if (i + 2 >= aIndices.size() || aIndices[i] >= aPositions.size() || aIndices[i + 1] >= aPositions.size() ||
            aIndices[i + 2] >= aPositions.size())
            continue;
        // The order of the differences sets the side the normal points to. Corners (0,0,0),
        // (1,0,0), (0,1,0) give a = (-1,0,0), b = (1,-1,0) and the normal (0,0,1).
        const D3DXVECTOR3 a = aPositions[aIndices[i]] - aPositions[aIndices[i + 1]];
        const D3DXVECTOR3 b = aPositions[aIndices[i + 1]] - aPositions[aIndices[i + 2]];
        D3DXVECTOR3 c;
        D3DXVec3Cross(&c, &a, &b);
        D3DXVec3Normalize(&n, &c);
    }
}

// Renumbers each level's vertices in the order the ranges first use them and drops the unused
// ones. If the first face reads 5, 2, 7, these become 0, 1, 2. The moved and removed counts add up
// over all levels, while pRemap ends up with the old-to-new map of the last level processed.
void CMesh::OptimizeSubsets(int* pMoved, int* pRemoved, AMap<int, int>* pRemap)
{
    if (pMoved)
        *pMoved = 0;
    if (pRemoved)
        *pRemoved = 0;
    if (pRemap)
        pRemap->RemoveAll();
    const size_t nStride = static_cast<size_t>(std::max(m_iStride, 0));
    for (SMeshLODInfo& lod : m_aLODs)
    {
        if (!lod.m_pVB || !lod.m_pIB || nStride == 0)
            continue;
        const std::vector<BYTE>& aOld = lod.m_pVB->GetBytes();
        const size_t nOldVertices = std::min(aOld.size() / nStride, static_cast<size_t>(std::max(lod.m_iVertexCount, 0)));
        std::vector<DWORD> aIndices = ReadLODIndices(lod);
        std::vector<BYTE> aScratch(nOldVertices * nStride);
        // One map serves all ranges of the level, so a vertex shared by two ranges is stored once
        // and keeps one number.
        AMap<int, int> map;
        int n = 0;
        for (D3DXATTRIBUTERANGE& r : lod.m_pRanges)
        {
            // Start values beyond any vertex number; if no index is accepted, nMax stays below
            // nMin and marks the range as empty.
            int nMin = 100000000;
            int nMax = -100000000;
            for (DWORD f = r.FaceStart; f < r.FaceStart + r.FaceCount && static_cast<size_t>(f) * 3 + 2 < aIndices.size(); ++f)
                for (size_t k = 0; k < 3; ++k)
                {
                    DWORD& nIndex = aIndices[static_cast<size_t>(f) * 3 + k];
                    // An index past the vertices is left as it stands and does not count towards
                    // the range's span.
                    if (nIndex >= nOldVertices)
                        continue;
                    const int j = static_cast<int>(nIndex);
                    const auto known = map.Find(j);
                    const bool bKnown = known != map.end();
                    const int nNew = bKnown ? known->second : n;
                    if (!bKnown)
                    {
                        std::memcpy(&aScratch[static_cast<size_t>(n) * nStride], &aOld[static_cast<size_t>(j) * nStride], nStride);
                        if (pMoved && n != j)
                            ++*pMoved;
                        map[j] = n++;
                    }
                    nIndex = static_cast<DWORD>(nNew);
                    nMin = std::min(nMin, nNew);
                    nMax = std::max(nMax, nNew);
                }
            // A range without faces keeps start 0 and count 0.
            r.VertexStart = nMax >= nMin ? static_cast<DWORD>(nMin) : 0;
            // The span includes both ends: new numbers from 4 to 9 give start 4 and count 6.
            r.VertexCount = nMax >= nMin ? static_cast<DWORD>(nMax - nMin + 1) : 0;
        }
        D3DINDEXBUFFER_DESC ib;
        lod.m_pIB->GetDesc(&ib);
        std::vector<BYTE> aIndexBytes(lod.m_pIB->GetBytes().size());
        const size_t nSize = ib.Format == D3DFMT_INDEX32 ? 4 : 2;
        for (size_t i = 0; i < aIndices.size(); ++i)
        {
            const std::uint32_t nWide = aIndices[i];
            // The cast loses nothing for renumbered entries: indices that fit 16 bits name at most
            // 65536 different vertices, numbered from 0.
            const auto nNarrow = static_cast<std::uint16_t>(nWide);
            std::memcpy(&aIndexBytes[i * nSize], nSize == 4 ? static_cast<const void*>(&nWide) : &nNarrow, nSize);
        }
        StoreBytes(lod.m_pIB, aIndexBytes);
        if (static_cast<size_t>(n) < nOldVertices)
        {
            D3DVERTEXBUFFER_DESC vb;
            lod.m_pVB->GetDesc(&vb);
            // From here on aOld must not be read, as it refers to the released buffer; the kept
            // vertices are already in aScratch.
            lod.m_pVB->Release();
            lod.m_pVB = new IDirect3DVertexBuffer9(
                D3DVERTEXBUFFER_DESC{vb.Usage, vb.FVF, vb.Pool, static_cast<UINT>(static_cast<size_t>(n) * nStride)});
            if (pRemoved)
                *pRemoved += static_cast<int>(nOldVertices) - n;
            lod.m_iVertexCount = n;
        }
        aScratch.resize(static_cast<size_t>(n) * nStride);
        StoreBytes(lod.m_pVB, aScratch);
        if (pRemap)
            *pRemap = map;
    }
}
