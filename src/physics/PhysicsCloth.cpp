/*
 * Turns a render mesh of the model into a runtime cloth mesh and describes the cloth to the SDK.
 * Load reads the settings, finds the render mesh by index and calls Cook, which gathers
 * world-space triangles, passes them to CookMesh and makes the receive buffers. BuildDescriptor
 * then combines mesh, buffers, pose and settings. Cooked meshes are shared between copies and
 * replaced rather than altered, while each cloth owns its buffers.
 */
#include "physics/PhysicsCloth.h"

#include "physics/PhysicsIds.h"
#include "physics/PhysicsModel.h"
#include "physics/PhysicsStream.h"
#include "platform/physx/NxCooking.h"
#include "platform/physx/NxMeshes.h"
#include "platform/physx/NxPhysicsSDK.h"
#include "platform/physx/NxStream.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstring>

SClothReceiveBuffers::SClothReceiveBuffers(std::uint32_t n) : aPositions(n), aNormals(n), aParentIndices(n)
{
    // Runs in the body, once the vectors have their storage, because it takes their addresses.
    Bind();
}

SClothReceiveBuffers::SClothReceiveBuffers(const SClothReceiveBuffers& other)
    : aPositions(other.aPositions), aNormals(other.aNormals), aParentIndices(other.aParentIndices), nVertices(other.nVertices),
      nIndices(other.nIndices), nParentIndices(other.nParentIndices)
{
    // A copied meshData would still point into the other object's vectors and counters, so it is
    // built anew here.
    Bind();
}

// Points the record at this object's own storage. Resizing a vector afterwards would leave the
// pointers dangling until this runs again.
void SClothReceiveBuffers::Bind()
{
    meshData = NxMeshData();
    meshData.verticesPosBegin = aPositions.data();
    meshData.verticesNormalBegin = aNormals.data();
    meshData.verticesPosByteStride = meshData.verticesNormalByteStride = sizeof(NxVec3);
    meshData.maxVertices = static_cast<NxU32>(aPositions.size());
    meshData.numVerticesPtr = &nVertices;
    meshData.indicesByteStride = 4;
    meshData.numIndicesPtr = &nIndices;
    meshData.parentIndicesBegin = aParentIndices.data();
    meshData.parentIndicesByteStride = 4;
    meshData.maxParentIndices = static_cast<NxU32>(aParentIndices.size());
    meshData.numParentIndicesPtr = &nParentIndices;
}

CPhysicsCloth::CPhysicsCloth() : m_nId(TakePhysicsId(gNextPhysicsClothId))
{
}

CPhysicsCloth::CPhysicsCloth(const CPhysicsCloth& other)
    : m_nId(other.m_nId), m_sName(other.m_sName), m_pRenderMesh(other.m_pRenderMesh),
      m_nAttachedShapeId(other.m_nAttachedShapeId), m_pClothMesh(other.m_pClothMesh), m_pose(other.m_pose),
      m_nMeshIndex(other.m_nMeshIndex)
{
    // The buffers are written to by the runtime, so two cloths must not share them; the cooked
    // mesh can be shared.
    if (other.m_pBuffers)
        m_pBuffers = std::make_unique<SClothReceiveBuffers>(*other.m_pBuffers);
    std::memcpy(m_afParameters, other.m_afParameters, sizeof(m_afParameters));
    std::memcpy(m_abSwitches, other.m_abSwitches, sizeof(m_abSwitches));
}

void CPhysicsCloth::NewId()
{
    m_nId = TakePhysicsId(gNextPhysicsClothId);
}

void CPhysicsCloth::Load(CCryptedFile& file, const CString&, unsigned char, NxPhysicsSDK* pSDK, const IPhysicsModel* pModel)
{
    m_nId = PhysicsStream::ReadInt(file);
    RaisePhysicsId(gNextPhysicsClothId, m_nId);
    m_sName = PhysicsStream::ReadText(file);
    m_nAttachedShapeId = PhysicsStream::ReadInt(file);
    m_pose = PhysicsStream::ReadPose(file);
    // The enum counts set how many values are read, 8 floats and 7 flags, so a new entry in either
    // changes the file layout for Save as well.
    for (float& f : m_afParameters)
        f = PhysicsStream::ReadFloat(file);
    for (unsigned char& b : m_abSwitches)
        b = PhysicsStream::ReadFlag(file);
    m_nMeshIndex = PhysicsStream::ReadInt(file);
    // An index of -1 or one past the end gives no mesh and no cooking, but the index itself stays
    // and is written back.
    m_pRenderMesh = pModel && m_nMeshIndex >= 0 && m_nMeshIndex < pModel->GetMeshCount() ? pModel->GetMesh(m_nMeshIndex) : nullptr;
    if (m_pRenderMesh)
        Cook(*m_pRenderMesh, pSDK);
}

void CPhysicsCloth::Save(CCryptedFile& file, const CString&, unsigned char) const
{
    file.WriteInt(m_nId);
    PhysicsStream::WriteText(file, m_sName);
    file.WriteInt(m_nAttachedShapeId);
    PhysicsStream::WritePose(file, m_pose);
    for (float f : m_afParameters)
        file.WriteFloat(f);
    for (unsigned char b : m_abSwitches)
        file.WriteChar(static_cast<char>(b));
    file.WriteInt(m_nMeshIndex);
}

std::shared_ptr<NxClothMesh> CPhysicsCloth::CookMesh(const std::vector<NxVec3>& aPoints, const std::vector<std::uint32_t>& aIndices,
                                                     NxPhysicsSDK* pSDK)
{
    NxClothMeshDesc desc;
    desc.numVertices = static_cast<NxU32>(aPoints.size());
    // Whole triangles only: 8 indices give 2.
    desc.numTriangles = static_cast<NxU32>(aIndices.size() / 3);
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    desc.points = aPoints.data();
    desc.triangles = aIndices.data();
    desc.vertexMassStrideBytes = desc.vertexFlagStrideBytes = 4;
    NxInitCooking();
    MemoryWriteBuffer cooked;
    if (!pSDK || !NxCookClothMesh(desc, cooked))
        return nullptr;
    NxClothMesh* pMesh = pSDK->createClothMesh(MemoryReadBuffer(cooked));
    if (!pMesh)
        return nullptr;
    // The deleter keeps the raw SDK pointer, so the SDK must outlive the last cloth holding this
    // mesh.
    return std::shared_ptr<NxClothMesh>(pMesh, [pSDK](NxClothMesh* p) { pSDK->releaseClothMesh(*p); });
}

void CPhysicsCloth::Cook(const IPhysicsRenderMesh& mesh, NxPhysicsSDK* pSDK)
{
    std::vector<NxVec3> aPoints;
    std::vector<unsigned char> aBytes;
    bool b32 = false;
    // If either buffer cannot be read, the earlier cloth mesh and receive buffers stay as they
    // were.
    if (!mesh.ReadVertices(aPoints) || !mesh.ReadIndices(aBytes, b32))
        return;
    const D3DXMATRIX& mWorld = mesh.GetWorldMatrix();
    for (NxVec3& p : aPoints)
    {
        D3DXVECTOR3 v(p.x, p.y, p.z);
        D3DXVECTOR3 w;
        D3DXVec3TransformCoord(&w, &v, &mWorld);
        p = NxVec3(w.x, w.y, w.z);
    }
    // Three indices a face, widened to 32 bits; no more than the buffer holds.
    const std::size_t nSize = b32 ? 4 : 2;
    // A negative face count is raised to 0 first, as it would turn into a huge unsigned size. With
    // 10 faces and 40 bytes of 16-bit indices, the smaller of 30 and 20 is taken, then cut to 18,
    // six triangles.
    const std::size_t nIndices = std::min(static_cast<std::size_t>(std::max(mesh.GetFaceCount(), 0)) * 3, aBytes.size() / nSize);
    std::vector<std::uint32_t> aIndices(nIndices - nIndices % 3);
    for (std::size_t i = 0; i < aIndices.size(); ++i)
    {
        if (b32)
            std::memcpy(&aIndices[i], &aBytes[i * 4], 4);
        else
        {
            // Copied bytewise, since the byte buffer promises no alignment for 16-bit reads.
            std::uint16_t n = 0;
            std::memcpy(&n, &aBytes[i * 2], 2);
            aIndices[i] = n;
        }
    }
    m_pClothMesh = CookMesh(aPoints, aIndices, pSDK);
    // Sized by the source vertices. The old buffers are freed here, so a descriptor built earlier
    // must not be used any more.
    m_pBuffers = std::make_unique<SClothReceiveBuffers>(static_cast<std::uint32_t>(aPoints.size()));
}

// The result holds raw pointers to this cloth's mesh and buffers, so the cloth must outlive its
// use.
NxClothDesc CPhysicsCloth::BuildDescriptor() const
{
    NxClothDesc desc;
    desc.clothMesh = m_pClothMesh.get();
    if (m_pBuffers)
        desc.meshData = m_pBuffers->meshData;
    desc.globalPose = m_pose;
    desc.thickness = m_afParameters[PARAM_THICKNESS];
    desc.density = m_afParameters[PARAM_DENSITY];
    desc.bendingStiffness = m_afParameters[PARAM_BENDING_STIFFNESS];
    desc.stretchingStiffness = m_afParameters[PARAM_STRETCHING_STIFFNESS];
    desc.dampingCoefficient = m_afParameters[PARAM_DAMPING];
    desc.friction = m_afParameters[PARAM_FRICTION];
    desc.pressure = m_afParameters[PARAM_PRESSURE];
    desc.tearFactor = m_afParameters[PARAM_TEAR_FACTOR];
    // The one inverted switch: the SDK has a flag for turning collision off, not on.
    if (!m_abSwitches[SWITCH_COLLISION])
        desc.flags |= NX_CLF_DISABLE_COLLISION;
    // Indexed by ESwitch, so the order must follow the enum; slot 0 is a filler, as collision is
    // handled above. Flags are only added, so a cleared switch does not remove a default one.
    const NxU32 aFlags[] = {0, NX_CLF_SELFCOLLISION, NX_CLF_GRAVITY, NX_CLF_BENDING, NX_CLF_DAMPING, NX_CLF_PRESSURE, NX_CLF_TEARABLE};
    for (int i = SWITCH_SELF_COLLISION; i < SWITCH_COUNT; ++i)
        if (m_abSwitches[i])
            desc.flags |= aFlags[i];
    return desc;
}

void CPhysicsCloth::TransformPose(const NxMat34& transform)
{
    m_pose = transform * m_pose;
}

void CPhysicsCloth::Scale(float fFactor, NxPhysicsSDK* pSDK)
{
    // Written as a negation so that a NaN factor is refused too.
    if (!(fFactor > 0.0f) || !m_pClothMesh)
        return;
    NxClothMeshDesc desc;
    m_pClothMesh->saveToDesc(desc);
    // Scales a copy of the points, as other cloths may share the mesh.
    std::vector<NxVec3> aPoints(m_pClothMesh->getPoints());
    for (NxVec3& p : aPoints)
        p = p * fFactor;
    std::shared_ptr<NxClothMesh> pMesh = CookMesh(aPoints, m_pClothMesh->getTriangles(), pSDK);
    if (!pMesh)
        return;
    // Changed only after cooking succeeded, so a failure leaves the cloth whole. A factor of 0.5
    // takes thickness 0.1 to 0.05 and halves the pose's translation; rotation and the other
    // parameters stay.
    m_pClothMesh = pMesh;
    m_pose.t = m_pose.t * fFactor;
    m_afParameters[PARAM_THICKNESS] *= fFactor;
}
