/*
 * Builds a unit sphere as an indexed triangle list once, in the constructor, and keeps it in two
 * managed buffers. Setup turns a centre and a radius into the world matrix, and Render draws the
 * mesh with its own render states between a save and a restore. When the sphere cannot be made,
 * the buffers stay null and the counts zero, which Render takes as nothing to draw.
 */
#include "engine/terrain/PointLightSphere.h"

#include "platform/engine/D3DWatch.h"
#include "system/foundation/math/Numbers.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// A unit sphere round the z axis: the top pole, stacks - 1 rings of slices vertices, the
// bottom pole; the caps as fans, the bands as two triangles per quad.
void MakeUnitSphere(int nSlices, int nStacks, std::vector<D3DXVECTOR3>& aVertices, std::vector<WORD>& aIndices)
{
    aVertices.push_back(D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    for (int i = 1; i < nStacks; ++i)
    {
        // The angle runs from the top pole down, and the loop leaves out both ends because each
        // pole is a single vertex of its own.
        const float fPhi = PI * static_cast<float>(i) / static_cast<float>(nStacks);
        for (int j = 0; j < nSlices; ++j)
        {
            const float fTheta = 2.0f * PI * static_cast<float>(j) / static_cast<float>(nSlices);
            aVertices.push_back(
                D3DXVECTOR3(std::sin(fPhi) * std::cos(fTheta), std::sin(fPhi) * std::sin(fTheta), std::cos(fPhi)));
        }
    }
    aVertices.push_back(D3DXVECTOR3(0.0f, 0.0f, -1.0f));
    // Vertex 0 is the top pole, so ring 1 starts at index 1. The remainder closes the ring: with 8
    // slices, ring(2, 8) is 1 + 8 + 0 = 9, the same vertex as ring(2, 0).
    const auto ring = [nSlices](int i, int j) { return static_cast<WORD>(1 + (i - 1) * nSlices + (j % nSlices)); };
    for (int j = 0; j < nSlices; ++j)
    {
        // Seen from outside, with right-handed axes, the corners run clockwise here as in the
        // bands and the bottom cap. One cull mode therefore selects the same side of the whole
        // sphere; a triangle wound the other way would leave a hole.
        aIndices.insert(aIndices.end(), {0, ring(1, j + 1), ring(1, j)});
    }
    // With two stacks there is a single ring and this loop does not run; the two caps meet
    // directly.
    for (int i = 1; i + 1 < nStacks; ++i)
    {
        for (int j = 0; j < nSlices; ++j)
        {
            aIndices.insert(aIndices.end(), {ring(i, j), ring(i, j + 1), ring(i + 1, j)});
            aIndices.insert(aIndices.end(), {ring(i, j + 1), ring(i + 1, j + 1), ring(i + 1, j)});
        }
    }
    const WORD nBottom = static_cast<WORD>(aVertices.size() - 1);
    for (int j = 0; j < nSlices; ++j)
        aIndices.insert(aIndices.end(), {nBottom, ring(nStacks - 1, j), ring(nStacks - 1, j + 1)});
}

// Must name each render state that Render sets. One that is set there but not listed here would
// leak into the draws that follow.
constexpr D3DRENDERSTATETYPE SAVED_STATES[] = {
    D3DRS_FOGENABLE,    D3DRS_LIGHTING,         D3DRS_CULLMODE, D3DRS_ALPHATESTENABLE,
    D3DRS_ALPHABLENDENABLE, D3DRS_ZWRITEENABLE, D3DRS_ZENABLE,  D3DRS_COLORWRITEENABLE,
    D3DRS_SRCBLEND,     D3DRS_DESTBLEND,        D3DRS_BLENDFACTOR};
} // namespace

CPointLightSphere::CPointLightSphere(int nSlices, int nStacks)
{
    // Gives GetWorld a valid matrix before the first Setup, also when the constructor returns
    // early.
    D3DXMatrixIdentity(&m_mWorld);
    // 16-bit indexes: the vertex count must fit them.
    if (nSlices < 3 || nStacks < 2 || static_cast<long long>(nSlices) * (nStacks - 1) + 2 > 0xFFFF)
        return;
    std::vector<D3DXVECTOR3> aVertices;
    std::vector<WORD> aIndices;
    MakeUnitSphere(nSlices, nStacks, aVertices, aIndices);
    const UINT nVertices = static_cast<UINT>(aVertices.size());
    const UINT nFaces = static_cast<UINT>(aIndices.size() / 3);
    // A vertex is three floats, 12 bytes; a face is three 16-bit indexes, 6 bytes.
    if (FAILED(CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, gpD3DDevice, nVertices * 12, 0, D3DFVF_XYZ,
                                                 D3DPOOL_MANAGED, &m_pVertexBuffer)) ||
        FAILED(CD3DWatch::SafeCreateIndexBuffer(__FILE__, __LINE__, gpD3DDevice, nFaces * 6, D3DUSAGE_WRITEONLY,
                                                D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIndexBuffer)))
    {
        // If the vertex buffer failed, the index buffer was not tried; if the index buffer failed,
        // the vertex buffer is given back, so no half-made sphere remains.
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pVertexBuffer);
        return;
    }
    void* pData = nullptr;
    if (SUCCEEDED(m_pVertexBuffer->Lock(0, 0, &pData, 0)))
    {
        std::memcpy(pData, aVertices.data(), nVertices * 12);
        m_pVertexBuffer->Unlock();
    }
    if (SUCCEEDED(m_pIndexBuffer->Lock(0, 0, &pData, 0)))
    {
        std::memcpy(pData, aIndices.data(), nFaces * 6);
        m_pIndexBuffer->Unlock();
    }
    m_nVertices = nVertices;
    m_nFaces = nFaces;
}

CPointLightSphere::~CPointLightSphere()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pVertexBuffer);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pIndexBuffer);
}

void CPointLightSphere::Setup(const D3DXVECTOR3& vCentre, float fRadius)
{
    D3DXMATRIX mScale;
    D3DXMATRIX mMove;
    D3DXMatrixScaling(&mScale, fRadius, fRadius, fRadius);
    D3DXMatrixTranslation(&mMove, vCentre.x, vCentre.y, vCentre.z);
    // With row vectors the left matrix applies first. For radius 5 and centre x = 10, the point x
    // = 1 goes to 5 and then 15; the other order would scale the centre too and give 55.
    m_mWorld = mScale * mMove;
}

void CPointLightSphere::Render(DWORD dwCullMode, const D3DXMATRIX& mViewProjection)
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (!pDevice || !m_pVertexBuffer || !m_pIndexBuffer)
        return;
    DWORD adwSaved[std::size(SAVED_STATES)] = {};
    for (size_t i = 0; i < std::size(SAVED_STATES); ++i)
        pDevice->GetRenderState(SAVED_STATES[i], &adwSaved[i]);

    pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
    pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    pDevice->SetRenderState(D3DRS_CULLMODE, dwCullMode);
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // The sphere is tested against the depth already drawn but leaves it unchanged for later
    // passes.
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR);
    pDevice->SetRenderState(D3DRS_BLENDFACTOR, 0);
    // The deferred renderer's light effect takes GetWorldViewProjection as "g_mWVP" and draws
    // in its pass 3; until that effect exists the draw goes to the device alone.
    (void)mViewProjection;
    pDevice->SetFVF(D3DFVF_XYZ);
    pDevice->SetStreamSource(0, m_pVertexBuffer, 0, 12);
    pDevice->SetIndices(m_pIndexBuffer);
    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_nVertices, 0, m_nFaces);

    // Only render states are put back; the vertex format, stream 0 and the index buffer stay as
    // set here.
    for (size_t i = 0; i < std::size(SAVED_STATES); ++i)
        pDevice->SetRenderState(SAVED_STATES[i], adwSaved[i]);
}
