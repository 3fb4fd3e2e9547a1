/*
 * Builds the Bullet collision geometry behind each kind of shape and keeps it in step with size
 * changes. The factory picks the subclass from the descriptor's type; the base constructor stores
 * the common state, then the subclass constructor makes the Bullet shape and hands it to the base,
 * which owns it. A size setter changes the geometry first and only then tells the actor to
 * refresh. Meshes, height fields and CCD skeletons are shared by reference count, taken during
 * construction and given back on destruction.
 */
#include "platform/physx/NxShape.h"

#include "platform/physx/BulletConversions.h"
#include "platform/physx/NxActor.h"
#include "platform/physx/NxMeshes.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <numbers>

namespace
{
// Bullet's usual margin for boxes, scaled to ten units a metre.
constexpr NxReal kBoxMargin = 0.4f;
constexpr NxReal kPi = std::numbers::pi_v<float>;
} // namespace

// A negative skin width in the descriptor means unset and takes the default; zero counts as a real
// value and is kept.
NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc, NxReal fDefaultSkinWidth)
    : userData(desc.userData), m_actor(actor), m_type(desc.type), m_localPose(desc.localPose), m_nFlags(desc.shapeFlags), m_nGroup(desc.group),
      m_nMaterial(desc.materialIndex), m_fSkinWidth(desc.skinWidth >= 0.0f ? desc.skinWidth : fDefaultSkinWidth)
{
    // Goes through the setter so that the reference is counted; the member is still null here, so
    // nothing is released.
    setCCDSkeleton(desc.ccdSkeleton);
}

NxShape::~NxShape()
{
    setCCDSkeleton(nullptr);
}

// The casts are unchecked, so the descriptor's type must match its real class. An unknown type
// gives null.
std::unique_ptr<NxShape> NxShape::create(NxActor& actor, const NxShapeDesc& desc, NxReal fDefaultSkinWidth)
{
    switch (desc.type)
    {
    case NX_SHAPE_SPHERE:
        return std::make_unique<NxSphereShape>(actor, static_cast<const NxSphereShapeDesc&>(desc), fDefaultSkinWidth);
    case NX_SHAPE_BOX:
        return std::make_unique<NxBoxShape>(actor, static_cast<const NxBoxShapeDesc&>(desc), fDefaultSkinWidth);
    case NX_SHAPE_CAPSULE:
        return std::make_unique<NxCapsuleShape>(actor, static_cast<const NxCapsuleShapeDesc&>(desc), fDefaultSkinWidth);
    case NX_SHAPE_CONVEX:
        return std::make_unique<NxConvexShape>(actor, static_cast<const NxConvexShapeDesc&>(desc), fDefaultSkinWidth);
    case NX_SHAPE_HEIGHTFIELD:
        return std::make_unique<NxHeightFieldShape>(actor, static_cast<const NxHeightFieldShapeDesc&>(desc),
                                                    fDefaultSkinWidth);
    default:
        return nullptr;
    }
}

NxMat34 NxShape::getGlobalPose() const
{
    // The local pose applies first and the actor's pose second, so the order of the product
    // matters.
    return m_actor.getGlobalPose() * m_localPose;
}

void NxShape::setFlag(NxShapeFlag flag, bool bValue)
{
    m_nFlags = bValue ? (m_nFlags | flag) : (m_nFlags & ~static_cast<NxU32>(flag));
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* pSkeleton)
{
    // The new skeleton is referenced before the old one is released, so setting the same one again
    // never lets its count dip in between.
    if (pSkeleton)
        pSkeleton->addReference();
    if (m_pSkeleton)
        m_pSkeleton->removeReference();
    m_pSkeleton = pSkeleton;
}

NxSphereShape* NxShape::isSphere()
{
    // The cast relies on the type tag agreeing with the class built, which the factory ensures.
    return m_type == NX_SHAPE_SPHERE ? static_cast<NxSphereShape*>(this) : nullptr;
}

NxBoxShape* NxShape::isBox()
{
    return m_type == NX_SHAPE_BOX ? static_cast<NxBoxShape*>(this) : nullptr;
}

NxCapsuleShape* NxShape::isCapsule()
{
    return m_type == NX_SHAPE_CAPSULE ? static_cast<NxCapsuleShape*>(this) : nullptr;
}

NxConvexShape* NxShape::isConvexMesh()
{
    return m_type == NX_SHAPE_CONVEX ? static_cast<NxConvexShape*>(this) : nullptr;
}

NxHeightFieldShape* NxShape::isHeightField()
{
    return m_type == NX_SHAPE_HEIGHTFIELD ? static_cast<NxHeightFieldShape*>(this) : nullptr;
}

void NxShape::setCollisionShape(std::unique_ptr<btCollisionShape> pShape)
{
    // The previous Bullet shape is destroyed here, so a change of size must go on to resized()
    // before the actor's geometry is used again.
    m_pCollisionShape = std::move(pShape);
}

void NxShape::resized()
{
    m_actor.refreshShape(*this);
}

NxReal NxShape::getMargin() const
{
    // The floor keeps the margin above zero: a skin width of 0 gives 0.001.
    return std::max(m_fSkinWidth, 0.001f);
}

NxSphereShape::NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc, NxReal fDefaultSkinWidth)
    : NxShape(actor, desc, fDefaultSkinWidth), m_fRadius(desc.radius)
{
    setCollisionShape(std::make_unique<btSphereShape>(m_fRadius));
}

void NxSphereShape::setRadius(NxReal fRadius)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
    // An unchanged radius skips the actor's refresh.
    if (!(fRadius > 0.0f) || fRadius == m_fRadius)
        return;
    m_fRadius = fRadius;
    // Resized in place, so the Bullet shape keeps its address, unlike a box, which is replaced.
    static_cast<btSphereShape*>(getCollisionShape())->setUnscaledRadius(fRadius);
    resized();
}

NxReal NxSphereShape::getVolume() const
{
    return 4.0f / 3.0f * kPi * m_fRadius * m_fRadius * m_fRadius;
}

namespace
{
std::unique_ptr<btCollisionShape> MakeBox(const NxVec3& v)
{
    auto pBox = std::make_unique<btBoxShape>(ToBullet(v));
    // A quarter of the smallest half extent, capped at the usual margin, so that a thin box is not
    // swallowed by it: half extents 2, 1, 4 give min(0.4, 0.5, 0.25, 1) = 0.25.
    pBox->setMargin(std::min({kBoxMargin, 0.25f * v.x, 0.25f * v.y, 0.25f * v.z}));
    return pBox;
}
} // namespace

NxBoxShape::NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc, NxReal fDefaultSkinWidth)
    : NxShape(actor, desc, fDefaultSkinWidth), m_vDimensions(desc.dimensions)
{
    setCollisionShape(MakeBox(m_vDimensions));
}

void NxBoxShape::setDimensions(const NxVec3& v)
{
    if (!(v.x > 0.0f && v.y > 0.0f && v.z > 0.0f) || v == m_vDimensions)
        return;
    m_vDimensions = v;
    // A new box also gets its margin worked out afresh from the new size.
    setCollisionShape(MakeBox(v));
    resized();
}

NxReal NxBoxShape::getVolume() const
{
    // The dimensions are half extents, hence the factor of 8: 1, 2, 3 is a box of 2 by 4 by 6,
    // volume 48.
    return 8.0f * m_vDimensions.x * m_vDimensions.y * m_vDimensions.z;
}

NxCapsuleShape::NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc, NxReal fDefaultSkinWidth)
    : NxShape(actor, desc, fDefaultSkinWidth), m_fRadius(desc.radius), m_fHeight(desc.height)
{
    // The height is the distance between the centres of the two end caps, so the whole capsule is
    // the height plus twice the radius long.
    setCollisionShape(std::make_unique<btCapsuleShape>(m_fRadius, m_fHeight));
}

NxReal NxCapsuleShape::getVolume() const
{
    // The cylinder plus two half spheres, with pi r² taken out: radius 1 and height 3 give pi * (3
    // + 4/3), about 13.6.
    return kPi * m_fRadius * m_fRadius * (m_fHeight + 4.0f / 3.0f * m_fRadius);
}

NxConvexShape::NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc, NxReal fDefaultSkinWidth)
    : NxShape(actor, desc, fDefaultSkinWidth), m_pMesh(desc.meshData)
{
    m_pMesh->addReference();
    const std::vector<NxVec3>& aVertices = m_pMesh->getVertices();
    auto pHull = std::make_unique<btConvexHullShape>();
    for (const NxVec3& v : aVertices)
        pHull->addPoint(ToBullet(v), false);
    pHull->recalcLocalAabb();
    pHull->setMargin(getMargin());
    setCollisionShape(std::move(pHull));
}

NxConvexShape::~NxConvexShape()
{
    m_pMesh->removeReference();
}

NxReal NxConvexShape::getVolume() const
{
    return m_pMesh->getVolume();
}

// The offset is half the scaled extent. Five rows at row scale 2 span 8 units, so x moves by 0.5 *
// 4 * 2 = 4; heights from -1 to 3 at height scale 2 move y by 0.5 * 2 * 2 = 2.
NxHeightFieldShape::NxHeightFieldShape(NxActor& actor, const NxHeightFieldShapeDesc& desc, NxReal fDefaultSkinWidth)
    : NxShape(actor, desc, fDefaultSkinWidth), m_pHeightField(desc.heightField), m_fHeightScale(desc.heightScale),
      m_fRowScale(desc.rowScale), m_fColumnScale(desc.columnScale)
{
    // Bullet reads the height samples through a pointer and makes no copy, so the field must stay
    // alive as long as this shape collides.
    m_pHeightField->addReference();
    const NxU32 nRows = m_pHeightField->getNbRows();
    const NxU32 nColumns = m_pHeightField->getNbColumns();
    const float fMin = m_pHeightField->getMinHeight();
    const float fMax = m_pHeightField->getMaxHeight();
    // Local x runs along the rows, y is the height and z runs along the columns.
    auto pField = std::make_unique<btHeightfieldTerrainShape>(
        static_cast<int>(nRows), static_cast<int>(nColumns), m_pHeightField->getColumnMajorHeights().data(), 1.0f, fMin,
        fMax, 1, false);
    // The field is built with samples one unit apart and raw heights; this scaling alone gives it
    // its real size.
    pField->setLocalScaling(btVector3(m_fRowScale, m_fHeightScale, m_fColumnScale));
    pField->setMargin(getMargin());
    setCollisionShape(std::move(pField));
    // Bullet centres the field on its bounds; this puts the first sample at the local origin.
    setGeometryOffset(NxVec3(0.5f * static_cast<float>(nRows - 1) * m_fRowScale, 0.5f * (fMin + fMax) * m_fHeightScale,
                             0.5f * static_cast<float>(nColumns - 1) * m_fColumnScale));
}

NxHeightFieldShape::~NxHeightFieldShape()
{
    m_pHeightField->removeReference();
}
