/*
 * Turns a cloth mesh into a Bullet soft body and carries it through the scene's substeps. The body
 * gets one node per mesh point in the same order, so a vertex number means the same in the mesh,
 * the nodes, the force array and the written mesh data. Around a substep the anchored nodes are
 * put back on their shapes, and before it the gathered forces are handed to the body. Those forces
 * act until finishSimulate clears them, so that call belongs after the last substep.
 */
#include "platform/physx/NxCloth.h"

#include "platform/physx/BulletConversions.h"
#include "platform/physx/NxMeshes.h"
#include "platform/physx/NxScene.h"
#include "platform/physx/NxShape.h"

#include <BulletSoftBody/btSoftBody.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace
{
// A vertex counts as inside a shape that far beyond its surface too.
bool IsInside(const NxShape& shape, const NxVec3& vWorld, NxReal fSlack)
{
    // The vertex is taken into the shape's own frame, where a box is axis-aligned and a capsule
    // stands along y.
    const NxVec3 v = shape.getGlobalPose().inverseRT() * vWorld;
    switch (shape.getType())
    {
    case NX_SHAPE_SPHERE:
        return v.magnitude() <= static_cast<const NxSphereShape&>(shape).getRadius() + fSlack;
    case NX_SHAPE_BOX:
    {
        const NxVec3& d = static_cast<const NxBoxShape&>(shape).getDimensions();
        return std::fabs(v.x) <= d.x + fSlack && std::fabs(v.y) <= d.y + fSlack && std::fabs(v.z) <= d.z + fSlack;
    }
    case NX_SHAPE_CAPSULE:
    {
        const auto& capsule = static_cast<const NxCapsuleShape&>(shape);
        const NxReal fHalf = 0.5f * capsule.getHeight();
        // The nearest point of the capsule's core segment. With height 2 and radius 1, a vertex at
        // y = 1.5 on the axis clamps to y = 1 and lies 0.5 away, so it is inside.
        const NxVec3 vAxis(0.0f, std::clamp(v.y, -fHalf, fHalf), 0.0f);
        return (v - vAxis).magnitude() <= capsule.getRadius() + fSlack;
    }
    case NX_SHAPE_CONVEX:
    {
        // The hull's bounds stand for the hull.
        const std::vector<NxVec3>& a = static_cast<const NxConvexShape&>(shape).getConvexMesh().getVertices();
        // Bounds that start inside out let the first vertex set both ends.
        NxVec3 vMin(NX_MAX_REAL, NX_MAX_REAL, NX_MAX_REAL);
        NxVec3 vMax(-NX_MAX_REAL, -NX_MAX_REAL, -NX_MAX_REAL);
        for (const NxVec3& p : a)
        {
            vMin = {std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z)};
            vMax = {std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z)};
        }
        return v.x >= vMin.x - fSlack && v.x <= vMax.x + fSlack && v.y >= vMin.y - fSlack && v.y <= vMax.y + fSlack &&
               v.z >= vMin.z - fSlack && v.z <= vMax.z + fSlack;
    }
    // Other shape types hold no vertex, so attaching to one of them adds no anchor.
    default:
        return false;
    }
}
} // namespace

NxCloth::NxCloth(NxScene& scene, const NxClothDesc& desc, btSoftBodyWorldInfo& worldInfo)
    : userData(desc.userData), m_pMesh(desc.clothMesh), m_meshData(desc.meshData), m_nFlags(desc.flags),
      m_fThickness(desc.thickness)
{
    // The cloth keeps a raw pointer to the mesh, so it holds a reference for its whole life and
    // gives it back in the destructor.
    m_pMesh->addReference();
    build(desc, worldInfo);
}

NxCloth::~NxCloth()
{
    m_pMesh->removeReference();
}

// The order matters: nodes come first because links and faces name them by index, and the
// stretching links come before the bending ones, which are generated from them. Triangle indices
// are used unchecked here, because loading the mesh has already refused those out of range.
void NxCloth::build(const NxClothDesc& desc, btSoftBodyWorldInfo& worldInfo)
{
    const std::vector<NxVec3>& aPoints = m_pMesh->getPoints();
    const std::vector<NxU32>& aTriangles = m_pMesh->getTriangles();
    std::vector<btVector3> aWorld;
    aWorld.reserve(aPoints.size());
    for (const NxVec3& p : aPoints)
        aWorld.push_back(ToBullet(desc.globalPose * p));
    NxReal fArea = 0.0f;
    for (std::size_t i = 0; i + 2 < aTriangles.size(); i += 3)
        fArea += 0.5f * (aWorld[aTriangles[i + 1]] - aWorld[aTriangles[i]]).cross(aWorld[aTriangles[i + 2]] - aWorld[aTriangles[i]]).length();
    // The area is measured in world space, after the pose. A 10 by 10 square of two triangles has
    // area 100, so density 1 and thickness 0.01 give mass 1, or 0.25 for each of its four points.
    NxReal fMass = desc.density * desc.thickness * fArea;
    // Written as a negation so that NaN also falls back to 1. A thickness of 0 passes the
    // descriptor's check and ends up here.
    if (!(fMass > 0.0f))
        fMass = 1.0f;
    const std::vector<btScalar> aMasses(aPoints.size(), fMass / static_cast<float>(aPoints.size()));
    m_pBody = std::make_unique<btSoftBody>(&worldInfo, static_cast<int>(aWorld.size()), aWorld.data(), aMasses.data());
    // Each edge once, in a fixed order.
    std::set<std::pair<NxU32, NxU32>> edges;
    // Neighbouring triangles share edges in opposite directions, so the smaller index goes first
    // and the set drops the repeat: a square of two triangles gives five links, not six. The set's
    // sorting also fixes the order in which links are solved, and that order affects the result.
    for (std::size_t i = 0; i + 2 < aTriangles.size(); i += 3)
        for (int e = 0; e < 3; ++e)
        {
            const NxU32 a = aTriangles[i + static_cast<std::size_t>(e)];
            const NxU32 b = aTriangles[i + static_cast<std::size_t>((e + 1) % 3)];
            if (a != b)
                edges.insert({std::min(a, b), std::max(a, b)});
        }
    btSoftBody::Material* pMaterial = m_pBody->m_materials[0];
    pMaterial->m_kLST = std::clamp(desc.stretchingStiffness, 0.0f, 1.0f);
    for (const auto& [a, b] : edges)
        m_pBody->appendLink(static_cast<int>(a), static_cast<int>(b), pMaterial);
    for (std::size_t i = 0; i + 2 < aTriangles.size(); i += 3)
        m_pBody->appendFace(static_cast<int>(aTriangles[i]), static_cast<int>(aTriangles[i + 1]), static_cast<int>(aTriangles[i + 2]));
    if (desc.flags & NX_CLF_BENDING)
    {
        // Bending gets a material of its own so that its stiffness does not change the stretching
        // links. The distance of 2 joins nodes that are two links apart.
        btSoftBody::Material* pBending = m_pBody->appendMaterial();
        pBending->m_kLST = std::clamp(desc.bendingStiffness, 0.0f, 1.0f);
        m_pBody->generateBendingConstraints(2, pBending);
    }
    m_pBody->m_cfg.kDF = std::clamp(desc.friction, 0.0f, 1.0f);
    m_pBody->m_cfg.kDP = (desc.flags & NX_CLF_DAMPING) ? std::clamp(desc.dampingCoefficient, 0.0f, 1.0f) : 0.0f;
    m_pBody->m_cfg.piterations = static_cast<int>(std::max<NxU32>(desc.solverIterations, 1));
    m_pBody->m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
    if (desc.flags & NX_CLF_SELFCOLLISION)
        m_pBody->m_cfg.collisions |= btSoftBody::fCollision::VF_SS;
    // The margin never goes below 0.05, so the default thickness of 0.01 still collides with a
    // margin of 0.05.
    m_pBody->getCollisionShape()->setMargin(std::max(desc.thickness, 0.05f));
    m_pBody->setUserPointer(this);
    m_aForces.assign(aPoints.size(), NxVec3());
}

NxU32 NxCloth::getNumberOfParticles() const
{
    return static_cast<NxU32>(m_pBody->m_nodes.size());
}

NxVec3 NxCloth::getPosition(NxU32 nVertex) const
{
    return nVertex < getNumberOfParticles() ? FromBullet(m_pBody->m_nodes[static_cast<int>(nVertex)].m_x) : NxVec3();
}

void NxCloth::addForceAtVertex(const NxVec3& v, NxU32 nVertex, NxForceMode mode)
{
    if (nVertex >= getNumberOfParticles() || !v.isFinite())
        return;
    const btSoftBody::Node& node = m_pBody->m_nodes[static_cast<int>(nVertex)];
    // An anchored node has inverse mass 0. It counts as massless here, so an acceleration on it
    // adds nothing.
    const NxReal fMass = node.m_im > 0.0f ? 1.0f / node.m_im : 0.0f;
    const bool bAcceleration = mode == NX_ACCELERATION || mode == NX_VELOCITY_CHANGE || mode == NX_SMOOTH_VELOCITY_CHANGE;
    // Calls add up until finishSimulate. An acceleration is turned into a force with the node's
    // mass, so the array holds forces alone.
    m_aForces[nVertex] = m_aForces[nVertex] + (bAcceleration ? v * fMass : v);
    m_bForces = true;
}

// Tests the nodes where they are now and records each one inside in the shape's frame, so later
// moves and turns of the shape carry it along. The anchor keeps the shape's raw pointer, so the
// shape must be detached before it is destroyed.
void NxCloth::attachToShape(const NxShape* pShape, NxU32 nAttachmentFlags)
{
    if (!pShape)
        return;
    // Attaching again to the same shape replaces its old anchors instead of doubling them.
    detachFromShape(pShape);
    const NxMat34 toShape = pShape->getGlobalPose().inverseRT();
    for (int i = 0; i < m_pBody->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_pBody->m_nodes[i];
        const NxVec3 v = FromBullet(node.m_x);
        if (!IsInside(*pShape, v, m_fThickness))
            continue;
        m_aAnchors.push_back({pShape, i, toShape * v});
        // With no inverse mass the solver cannot move the node; placeAnchors alone does.
        node.m_im = 0.0f;
    }
}

void NxCloth::detachFromShape(const NxShape* pShape)
{
    std::erase_if(m_aAnchors, [&](const SAnchor& a) { return a.pShape == pShape; });
}

bool NxCloth::isAttachedTo(const NxShape& shape) const
{
    return std::any_of(m_aAnchors.begin(), m_aAnchors.end(), [&](const SAnchor& a) { return a.pShape == &shape; });
}

void NxCloth::placeAnchors()
{
    for (const SAnchor& a : m_aAnchors)
    {
        btSoftBody::Node& node = m_pBody->m_nodes[a.nNode];
        node.m_x = ToBullet(a.pShape->getGlobalPose() * a.vLocal);
        // The previous position is set too, and the velocity cleared, so the jump to the new place
        // is not taken for motion.
        node.m_q = node.m_x;
        node.m_v.setZero();
    }
}

void NxCloth::prepareSubstep()
{
    placeAnchors();
    if (!m_bForces)
        return;
    // Bullet clears a node's force once it has been integrated, so the same forces are added again
    // before every substep.
    for (int i = 0; i < m_pBody->m_nodes.size(); ++i)
        m_pBody->m_nodes[i].m_f += ToBullet(m_aForces[static_cast<std::size_t>(i)]);
}

void NxCloth::afterSubstep()
{
    // The shape may have moved during the substep, so its nodes are brought to its new pose.
    placeAnchors();
}

void NxCloth::finishSimulate()
{
    if (!m_bForces)
        return;
    std::fill(m_aForces.begin(), m_aForces.end(), NxVec3());
    m_bForces = false;
}

void NxCloth::writeMeshData() const
{
    // Never writes past the caller's buffers: 100 particles with room for 64 give 64 vertices, and
    // 64 is the count reported. Positions, normals and the count are each skipped when their
    // pointer is null.
    const NxU32 nCount = std::min(getNumberOfParticles(), m_meshData.maxVertices);
    for (NxU32 i = 0; i < nCount; ++i)
    {
        const btSoftBody::Node& node = m_pBody->m_nodes[static_cast<int>(i)];
        const NxVec3 p = FromBullet(node.m_x);
        const NxVec3 n = FromBullet(node.m_n);
        if (m_meshData.verticesPosBegin)
            std::memcpy(static_cast<NxU8*>(m_meshData.verticesPosBegin) + static_cast<std::size_t>(i) * m_meshData.verticesPosByteStride, &p, sizeof(p));
        if (m_meshData.verticesNormalBegin)
            std::memcpy(static_cast<NxU8*>(m_meshData.verticesNormalBegin) + static_cast<std::size_t>(i) * m_meshData.verticesNormalByteStride, &n, sizeof(n));
    }
    if (m_meshData.numVerticesPtr)
        *m_meshData.numVerticesPtr = nCount;
}
