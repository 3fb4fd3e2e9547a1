/*
 * Creates volumes by kind and owns the device buffers that their meshes are drawn from. Reading
 * and rebuilding follow a fixed sequence here, while the derived classes supply the record, the
 * saved copy and the mesh through virtual calls. The buffers live in the default pool, so they are
 * dropped when the device is lost, and they return only with the next RebuildDrawing.
 */
#include "physics/bounding/BoundingObject.h"

#include "physics/bounding/BoundingBox.h"
#include "physics/bounding/BoundingCapsule.h"
#include "physics/bounding/BoundingConvexHull.h"
#include "physics/bounding/BoundingSphere.h"
#include "platform/engine/D3DWatch.h"

#include <cstring>

CBoundingObject::CBoundingObject(IDirect3DDevice9* pDevice, std::uint16_t nSegments) : m_pDevice(pDevice), m_nSegments(nSegments)
{
    D3DXMatrixIdentity(&m_mWorld);
}

CBoundingObject::~CBoundingObject()
{
    ReleaseBuffers();
}

std::unique_ptr<CBoundingObject> CBoundingObject::Create(std::uint32_t nKind, IDirect3DDevice9* pDevice)
{
    switch (nKind)
    {
    case KIND_SPHERE:
        return std::make_unique<CBoundingSphere>(pDevice);
    case KIND_CAPSULE:
        return std::make_unique<CBoundingCapsule>(pDevice);
    case KIND_BOX:
        return std::make_unique<CBoundingBox>(pDevice);
    case KIND_HULL:
        return std::make_unique<CBoundingConvexHull>(pDevice);
    default:
        return nullptr;
    }
}

void CBoundingObject::ReleaseBuffers()
{
    if (m_pVertices)
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pVertices);
    if (m_pIndices)
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pIndices);
    // Zeroed with the buffers, since RebuildDrawing compares capacity with the new counts to
    // decide on reuse.
    m_nVertexCapacity = 0;
    m_nIndexCapacity = 0;
}

void CBoundingObject::OnLostDevice()
{
    ReleaseBuffers();
}

bool CBoundingObject::Read(CCryptedFile& file, NxPhysicsSDK* pSDK)
{
    // On failure the saved copy and the drawing stay as they were, though the derived class may
    // already have overwritten some current values.
    if (!ReadRecord(file, pSDK))
        return false;
    SaveCurrent();
    RebuildDrawing();
    return true;
}

void CBoundingObject::RebuildDrawing()
{
    std::vector<SVertex> aVertices;
    std::vector<std::uint16_t> aIndices;
    BuildMesh(aVertices, aIndices);
    // Set before the device test, so a volume without a device still reports its mesh size.
    m_nVertexCount = static_cast<int>(aVertices.size());
    m_nIndexCount = static_cast<int>(aIndices.size());
    if (!m_pDevice)
        return;
    // A buffer is replaced only when it is too small. One made for 20 vertices still serves 12,
    // while 30 release it and the step below makes a larger one.
    if (m_pVertices && m_nVertexCapacity < m_nVertexCount)
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pVertices);
    if (m_pIndices && m_nIndexCapacity < m_nIndexCount)
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pIndices);
    if (!m_pVertices && m_nVertexCount > 0 &&
        SUCCEEDED(CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, m_pDevice, static_cast<UINT>(m_nVertexCount * sizeof(SVertex)),
                                                    D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, VERTEX_FORMAT, D3DPOOL_DEFAULT, &m_pVertices)))
        m_nVertexCapacity = m_nVertexCount;
    if (!m_pIndices && m_nIndexCount > 0 &&
        SUCCEEDED(CD3DWatch::SafeCreateIndexBuffer(__FILE__, __LINE__, m_pDevice, static_cast<UINT>(m_nIndexCount * 2),
                                                   D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pIndices)))
        m_nIndexCapacity = m_nIndexCount;
    void* pData = nullptr;
    // Discard suits a full rewrite and needs the dynamic usage given at creation. If creation
    // failed the pointer is null and the copy is skipped.
    if (m_pVertices && m_nVertexCount > 0 && SUCCEEDED(m_pVertices->Lock(0, 0, &pData, D3DLOCK_DISCARD)))
    {
        std::memcpy(pData, aVertices.data(), aVertices.size() * sizeof(SVertex));
        m_pVertices->Unlock();
    }
    if (m_pIndices && m_nIndexCount > 0 && SUCCEEDED(m_pIndices->Lock(0, 0, &pData, D3DLOCK_DISCARD)))
    {
        std::memcpy(pData, aIndices.data(), aIndices.size() * 2);
        m_pIndices->Unlock();
    }
}
