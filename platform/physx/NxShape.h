#pragma once
// A shape of an actor: a sphere, box, capsule (along local y), convex hull or heightfield, at a
// local pose in the actor's frame. Solid shapes are the children of the actor's collision
// compound in their order; a trigger shape is a collision object of its own that collides with
// nothing and only reports overlaps.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxFoundation.h"

#include <memory>

class btCollisionObject;
class btCollisionShape;
class NxActor;
class NxBoxShape;
class NxCapsuleShape;
class NxConvexShape;
class NxHeightFieldShape;
class NxSphereShape;

class NxShape
{
public:
    virtual ~NxShape();
    NxShape(const NxShape&) = delete;
    NxShape& operator=(const NxShape&) = delete;

    NxActor& getActor() const { return m_actor; }
    NxShapeType getType() const { return m_type; }
    NxCollisionGroup getGroup() const { return m_nGroup; }
    void setGroup(NxCollisionGroup n) { m_nGroup = n; }
    const NxMat34& getLocalPose() const { return m_localPose; }
    NxMat34 getGlobalPose() const;
    NxMaterialIndex getMaterial() const { return m_nMaterial; }
    NxReal getSkinWidth() const { return m_fSkinWidth; }
    // Trigger bits are taken at creation; later changes of them are kept but not acted on.
    void setFlag(NxShapeFlag flag, bool bValue);
    bool getFlag(NxShapeFlag flag) const { return (m_nFlags & flag) != 0; }
    NxU32 getFlags() const { return m_nFlags; }
    bool isTrigger() const { return (m_nFlags & NX_TRIGGER_ENABLE) != 0; }
    void setCCDSkeleton(NxCCDSkeleton* pSkeleton);
    NxCCDSkeleton* getCCDSkeleton() const { return m_pSkeleton; }

    NxSphereShape* isSphere();
    NxBoxShape* isBox();
    NxCapsuleShape* isCapsule();
    NxConvexShape* isConvexMesh();
    NxHeightFieldShape* isHeightField();

    // The solid volume, for the actor's mass.
    virtual NxReal getVolume() const = 0;

    // Built from a valid descriptor; the SDK's skin width stands in for an unset one.
    static std::unique_ptr<NxShape> create(NxActor& actor, const NxShapeDesc& desc, NxReal fDefaultSkinWidth);

    void* userData = nullptr;

protected:
    NxShape(NxActor& actor, const NxShapeDesc& desc, NxReal fDefaultSkinWidth);
    // The collision geometry's shape and its frame in the shape's own frame (a heightfield is
    // centred on its bounds there).
    void setCollisionShape(std::unique_ptr<btCollisionShape> pShape);
    void setGeometryOffset(const NxVec3& v) { m_vGeometryOffset = v; }
    // After a size change: the actor refreshes its compound and bounds.
    void resized();
    btCollisionShape* getCollisionShape() const { return m_pCollisionShape.get(); }
    // Bullet's margin for this shape: the skin, or a little of its size for a small box.
    NxReal getMargin() const;

private:
    friend class NxActor;
    friend class NxScene;

    NxActor& m_actor;
    NxShapeType m_type;
    NxMat34 m_localPose;
    NxU32 m_nFlags;
    NxCollisionGroup m_nGroup;
    NxMaterialIndex m_nMaterial;
    NxReal m_fSkinWidth;
    NxCCDSkeleton* m_pSkeleton = nullptr;
    NxVec3 m_vGeometryOffset;
    std::unique_ptr<btCollisionShape> m_pCollisionShape;
    // A trigger's own object; none for a solid shape.
    std::unique_ptr<btCollisionObject> m_pTriggerObject;
    // The child of the actor's compound; -1 for a trigger.
    int m_nChild = -1;
    // Place among all the scene's shapes, for the reports' order.
    NxU32 m_nSerial = 0;
};

class NxSphereShape : public NxShape
{
public:
    NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc, NxReal fDefaultSkinWidth);
    void setRadius(NxReal fRadius);
    NxReal getRadius() const { return m_fRadius; }
    NxReal getVolume() const override;

private:
    NxReal m_fRadius;
};

class NxBoxShape : public NxShape
{
public:
    NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc, NxReal fDefaultSkinWidth);
    void setDimensions(const NxVec3& v);
    const NxVec3& getDimensions() const { return m_vDimensions; }
    NxReal getVolume() const override;

private:
    NxVec3 m_vDimensions;
};

class NxCapsuleShape : public NxShape
{
public:
    NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc, NxReal fDefaultSkinWidth);
    NxReal getRadius() const { return m_fRadius; }
    NxReal getHeight() const { return m_fHeight; }
    NxReal getVolume() const override;

private:
    NxReal m_fRadius;
    NxReal m_fHeight;
};

class NxConvexShape : public NxShape
{
public:
    NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc, NxReal fDefaultSkinWidth);
    ~NxConvexShape() override;
    NxConvexMesh& getConvexMesh() const { return *m_pMesh; }
    NxReal getVolume() const override;

private:
    NxConvexMesh* m_pMesh;
};

class NxHeightFieldShape : public NxShape
{
public:
    NxHeightFieldShape(NxActor& actor, const NxHeightFieldShapeDesc& desc, NxReal fDefaultSkinWidth);
    ~NxHeightFieldShape() override;
    NxHeightField& getHeightField() const { return *m_pHeightField; }
    NxReal getHeightScale() const { return m_fHeightScale; }
    NxReal getRowScale() const { return m_fRowScale; }
    NxReal getColumnScale() const { return m_fColumnScale; }
    NxReal getVolume() const override { return 0.0f; }

private:
    NxHeightField* m_pHeightField;
    NxReal m_fHeightScale;
    NxReal m_fRowScale;
    NxReal m_fColumnScale;
};
