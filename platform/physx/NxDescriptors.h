/*
 * Carries creation parameters as plain public data: a caller builds a descriptor, overwrites the
 * members it cares about and passes it on. Shapes and joints form two small hierarchies whose base
 * holds a type tag set by the derived constructor, so code given a base reference can cast down by
 * the tag. An actor descriptor ties the others together, pointing to an optional body and a list
 * of shapes. Pointers are borrowed throughout: no descriptor deletes what it refers to, and
 * copying one copies the pointers alone.
 */
#pragma once
// The descriptors handed to the SDK and the scene. Each starts from the layer's defaults and
// has a validity test that the creating call applies: an invalid descriptor creates nothing.

#include "platform/physx/NxDefaults.h"
#include "platform/physx/NxEnums.h"
#include "platform/physx/NxFoundation.h"

#include <vector>

class NxActor;
class NxCCDSkeleton;
class NxClothMesh;
class NxConvexMesh;
class NxHeightField;
class NxUserContactReport;
class NxUserTriggerReport;

struct NxMaterialDesc
{
    NxReal dynamicFriction = NxDefaults::kDynamicFriction;
    NxReal staticFriction = NxDefaults::kStaticFriction;
    NxReal restitution = NxDefaults::kRestitution;

    // Assigning a freshly built descriptor means a member added later with an initialiser is reset
    // too, with no list to keep up here.
    void setToDefault() { *this = NxMaterialDesc(); }
    // Frictions of 0 or more, restitution from 0 to 1.
    bool isValid() const;
};

struct NxShapeDesc
{
    explicit NxShapeDesc(NxShapeType t) : type(t) {}
    // Virtual so that a derived descriptor can be deleted through a base pointer. Copying through
    // the base slices: a sphere copied into a plain NxShapeDesc keeps its tag but loses its
    // radius.
    virtual ~NxShapeDesc() = default;
    NxShapeDesc(const NxShapeDesc&) = default;
    NxShapeDesc& operator=(const NxShapeDesc&) = default;

    // Virtual because NxActorDesc holds base pointers: the call must reach the derived test, which
    // knows the shape's own sizes or mesh.
    virtual bool isValid() const;

    // Has to agree with the derived class. Assignment copies it as well, so assigning through base
    // references can leave a box tagged as a sphere.
    NxShapeType type;
    // Identity unless set: NxMat34 starts with a unit rotation and a zero translation.
    NxMat34 localPose;
    NxU32 shapeFlags = NX_SF_VISUALIZATION;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    NxReal density = NxDefaults::kShapeDensity;
    NxReal mass = NxDefaults::kShapeMass;
    NxReal skinWidth = NxDefaults::kShapeSkinWidth;
    NxCCDSkeleton* ccdSkeleton = nullptr;
    void* userData = nullptr;
};

struct NxSphereShapeDesc : NxShapeDesc
{
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    bool isValid() const override;
    NxReal radius = NxDefaults::kSphereRadius;
};

struct NxBoxShapeDesc : NxShapeDesc
{
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    bool isValid() const override;
    // Half extents, as the default's name says: {1, 2, 3} is a box measuring 2 by 4 by 6.
    NxVec3 dimensions{NxDefaults::kBoxHalfExtent, NxDefaults::kBoxHalfExtent, NxDefaults::kBoxHalfExtent};
};

// Along the local y axis: height is the distance between the two cap centres.
struct NxCapsuleShapeDesc : NxShapeDesc
{
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    bool isValid() const override;
    // The caps add a radius at each end, so radius 0.5 with height 1 gives a capsule 2 long
    // overall.
    NxReal radius = NxDefaults::kCapsuleRadius;
    NxReal height = NxDefaults::kCapsuleHeight;
};

// Invalid without its mesh.
struct NxConvexShapeDesc : NxShapeDesc
{
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    bool isValid() const override;
    NxConvexMesh* meshData = nullptr;
};

// Local axes: x along the rows, y the height, z along the columns.
struct NxHeightFieldShapeDesc : NxShapeDesc
{
    NxHeightFieldShapeDesc() : NxShapeDesc(NX_SHAPE_HEIGHTFIELD) {}
    bool isValid() const override;
    NxHeightField* heightField = nullptr;
    NxReal heightScale = NxDefaults::kHeightFieldScale;
    NxReal rowScale = NxDefaults::kHeightFieldScale;
    NxReal columnScale = NxDefaults::kHeightFieldScale;
    // A sample has just 7 bits for each material index, 0 to 127; the upper bits of the 16-bit
    // index come from here and hold for the whole shape.
    NxMaterialIndex materialIndexHighBits = 0;
    NxMaterialIndex holeMaterial = 0;
};

struct NxBodyDesc
{
    bool isValid() const;

    NxMat34 massLocalPose;
    NxVec3 massSpaceInertia;
    NxReal mass = NxDefaults::kBodyMass;
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    NxReal linearDamping = NxDefaults::kLinearDamping;
    NxReal angularDamping = NxDefaults::kAngularDamping;
    NxReal sleepLinearVelocity = NxDefaults::kSleepVelocity;
    NxReal sleepAngularVelocity = NxDefaults::kSleepVelocity;
    NxReal sleepEnergyThreshold = NxDefaults::kSleepEnergyThreshold;
    NxU32 solverIterationCount = NxDefaults::kSolverIterations;
    // Two bits are on from the start. Writing flags = NX_BF_KINEMATIC drops them; use |= to add a
    // bit and keep the energy test that goes with sleepEnergyThreshold.
    NxU32 flags = NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
    NxReal CCDMotionThreshold = NxDefaults::kCCDMotionThreshold;
};

struct NxActorDesc
{
    // Shapes valid and at least one; a body needs a positive density or mass.
    bool isValid() const;

    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr; // none: a static actor
    NxReal density = NxDefaults::kActorDensity;
    NxU32 flags = 0;
    NxActorGroup group = 0;
    // The shape descriptors must stay alive until the creating call has read them. Two copies of
    // an actor descriptor share the same ones.
    std::vector<NxShapeDesc*> shapes; // not owned
    void* userData = nullptr;
};

struct NxSceneDesc
{
    bool isValid() const;

    // Zero unless set, so an untouched descriptor describes a scene without gravity.
    NxVec3 gravity;
    NxUserContactReport* userContactReport = nullptr;
    NxUserTriggerReport* userTriggerReport = nullptr;
    NxReal maxTimestep = NxDefaults::kMaxTimestep;
    NxU32 maxIter = NxDefaults::kMaxIter;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    NxSimulationType simType = NX_SIMULATION_SW;
    bool groundPlane = false;
    bool boundsPlanes = false;
    NxU32 flags = 0;
};

// For a revolute joint this gives the torque -spring * (angle - targetValue) - damper * rate, with
// the angle in radians. Spring and damper both 0 amount to no spring.
struct NxSpringDesc
{
    NxReal spring = 0.0f;
    NxReal damper = 0.0f;
    NxReal targetValue = 0.0f;
};

struct NxJointLimitDesc
{
    NxReal value = 0.0f;
    NxReal restitution = 0.0f;
    NxReal hardness = NxDefaults::kLimitHardness;
};

// A revolute joint takes the two values as its lower and upper angle; a spherical joint's twist
// uses the larger magnitude of the two on both sides.
struct NxJointLimitPairDesc
{
    NxJointLimitDesc low;
    NxJointLimitDesc high;
};

struct NxMotorDesc
{
    NxReal velTarget = NX_MAX_REAL;
    NxReal maxForce = 0.0f;
    bool freeSpin = false;
};

struct NxJointDesc
{
    explicit NxJointDesc(NxJointType t) : type(t) {}
    virtual ~NxJointDesc() = default;
    NxJointDesc(const NxJointDesc&) = default;
    NxJointDesc& operator=(const NxJointDesc&) = default;

    // Unit axes and normals at right angles, two different actors, breaking limits above 0.
    virtual bool isValid() const;
    // Both ends' local anchors (or axes and normals) from a world point (direction).
    void setGlobalAnchor(const NxVec3& vAnchor);
    // Finding a local value needs the pose of that end's actor, so fill actor[] before calling
    // this or setGlobalAnchor. Changing an actor afterwards leaves the local values belonging to
    // the old one.
    void setGlobalAxis(const NxVec3& vAxis);

    // NxJoint::create picks the class and casts by this tag without a run-time check, so changing
    // it after construction makes that cast undefined behaviour.
    NxJointType type;
    NxActor* actor[2] = {nullptr, nullptr}; // none: the world
    // The default normal x and axis z already meet the right-angle rule. The joint frame's third
    // direction is their cross product, so it isn't stored.
    NxVec3 localNormal[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    NxVec3 localAxis[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    NxVec3 localAnchor[2];
    // NX_MAX_REAL stands for unbreakable. The joint goes by the smaller of maxForce and maxTorque,
    // so lowering either one makes it breakable.
    NxReal maxForce = NX_MAX_REAL;
    NxReal maxTorque = NX_MAX_REAL;
    NxU32 jointFlags = 0;
    void* userData = nullptr;
};

struct NxFixedJointDesc : NxJointDesc
{
    NxFixedJointDesc() : NxJointDesc(NX_JOINT_FIXED) {}
};

struct NxSphericalJointDesc : NxJointDesc
{
    NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) {}
    bool isValid() const override;

    NxVec3 swingAxis{0.0f, 0.0f, 1.0f};
    NxJointLimitPairDesc twistLimit;
    NxJointLimitDesc swingLimit;
    NxSpringDesc twistSpring;
    NxSpringDesc swingSpring;
    NxSpringDesc jointSpring;
    // Bits of NxSphericalJointFlag, apart from the base's jointFlags. Values in twistLimit or
    // swingLimit do nothing until their bit is set here.
    NxU32 flags = 0;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
};

struct NxRevoluteJointDesc : NxJointDesc
{
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
    bool isValid() const override;

    NxJointLimitPairDesc limit;
    NxMotorDesc motor;
    NxSpringDesc spring;
    // Bits of NxRevoluteJointFlag: limit and spring are ignored while their bits are clear.
    NxU32 flags = 0;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
};

// Where the runtime writes a cloth's vertices after each step.
struct NxMeshData
{
    // The caller's own buffers, written during simulation, so they must outlive the cloth and not
    // just the creating call. Vertex i starts i * stride bytes in, which allows interleaving:
    // positions and normals may share a buffer with a stride of 24.
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    NxU32 verticesPosByteStride = 0;
    NxU32 verticesNormalByteStride = 0;
    // The capacity of the buffer, while numVerticesPtr receives the count in use. Tearing can add
    // vertices, so a tearable cloth needs room beyond its starting count.
    NxU32 maxVertices = 0;
    NxU32* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    NxU32 indicesByteStride = 0;
    NxU32 maxIndices = 0;
    NxU32* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    NxU32 parentIndicesByteStride = 0;
    NxU32 maxParentIndices = 0;
    NxU32* numParentIndicesPtr = nullptr;
    NxU32 flags = 0;
};

// Invalid without its cloth mesh.
struct NxClothDesc
{
    bool isValid() const;

    NxClothMesh* clothMesh = nullptr;
    NxMeshData meshData;
    NxMat34 globalPose;
    NxReal thickness = NxDefaults::kClothThickness;
    NxReal density = NxDefaults::kClothDensity;
    NxReal bendingStiffness = NxDefaults::kClothBendingStiffness;
    NxReal stretchingStiffness = NxDefaults::kClothStretchingStiffness;
    NxReal dampingCoefficient = NxDefaults::kClothDampingCoefficient;
    NxReal friction = NxDefaults::kClothFriction;
    NxReal pressure = NxDefaults::kClothPressure;
    NxReal tearFactor = NxDefaults::kClothTearFactor;
    NxU32 solverIterations = NxDefaults::kClothSolverIterations;
    // Gravity alone is on. Pressure, bending, damping and tearing each wait for their own flag,
    // whatever their coefficients say.
    NxU32 flags = NX_CLF_GRAVITY;
    void* userData = nullptr;
};

// Points (and, for the meshes that need them, triangles) described by their strides.
struct NxSimpleTriangleMesh
{
    bool isValid() const;

    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    // Strides are in bytes: tightly packed points take 12, triangles 12 with 32-bit indices or 6
    // with 16-bit ones. The data pointers are untyped because the index width depends on flags.
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
};

struct NxConvexMeshDesc
{
    // Points present; triangles present unless the hull is to be computed.
    bool isValid() const;

    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
};

struct NxClothMeshDesc : NxSimpleTriangleMesh
{
    // Hides the base's test instead of overriding it, as neither is virtual: a call through an
    // NxSimpleTriangleMesh reference runs the base test alone.
    bool isValid() const;

    NxU32 vertexMassStrideBytes = 0;
    NxU32 vertexFlagStrideBytes = 0;
    const void* vertexMasses = nullptr;
    const void* vertexFlags = nullptr;
};

// A 16-bit height and two bytes of bit-fields make up the 4 bytes that NxHeightFieldDesc takes as
// its smallest stride. Initialisers on bit-fields need C++20.
struct NxHeightFieldSample
{
    NxI16 height = 0;
    // Holds 0 to 127; a larger value loses its upper bits, so 200 is stored as 72.
    NxU8 materialIndex0 : 7 = 0;
    NxU8 tessFlag : 1 = 0;
    NxU8 materialIndex1 : 7 = 0;
    NxU8 unused : 1 = 0;
};

struct NxHeightFieldDesc
{
    // At least 2 x 2 samples, 4 bytes apart or more.
    bool isValid() const;

    // Counts samples, not cells: 3 rows by 4 columns are 12 samples but 2 x 3 = 6 cells. The
    // initial zeros fail the validity test, so both must be set.
    NxU32 nbRows = 0;
    NxU32 nbColumns = 0;
    NxHeightFieldFormat format = NX_HF_S16_TM;
    NxU32 sampleStride = 0;
    const void* samples = nullptr;
    NxReal verticalExtent = NxDefaults::kHeightFieldVerticalExtent;
    NxReal convexEdgeThreshold = 0.0f;
    NxU32 flags = 0;
};

struct NxPhysicsSDKDesc
{
    NxU32 hwPageSize = 65536;
    NxU32 hwMaxPages = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 flags = 0;
};
