#pragma once
// Every default of the runtime in one table: the SDK parameters and the descriptors' fields
// start from these. Lengths are in world units (about ten to a metre, gravity 98.1).

#include "platform/physx/NxFoundation.h"

namespace NxDefaults
{
// SDK parameters.
constexpr NxReal kPenaltyForce = 0.6f;
constexpr NxReal kSkinWidth = 0.025f;
constexpr NxReal kSleepLinVelSquared = 0.15f * 0.15f;
constexpr NxReal kSleepAngVelSquared = 0.14f * 0.14f;
constexpr NxReal kBounceThreshold = -2.0f;
constexpr NxReal kFrictionScaling = 1.0f;
constexpr NxReal kMaxAngularVelocity = 7.0f;
constexpr NxReal kContinuousCD = 0.0f;
constexpr NxReal kVisualizationScale = 0.0f;
constexpr NxReal kVisualizeCollisionShapes = 0.0f;
constexpr NxReal kTriggerTriggerCallback = 1.0f;
constexpr NxReal kCCDEpsilon = 0.01f;

// Scene.
constexpr NxReal kMaxTimestep = 1.0f / 60.0f;
constexpr NxU32 kMaxIter = 8;
// A body sleeps once its velocities have stayed under its thresholds this long (seconds).
constexpr NxReal kTimeToSleep = 0.4f;

// Materials.
constexpr NxReal kRestitution = 0.0f;
constexpr NxReal kStaticFriction = 0.0f;
constexpr NxReal kDynamicFriction = 0.0f;

// Shapes.
constexpr NxReal kSphereRadius = 1.0f;
constexpr NxReal kBoxHalfExtent = 1.0f;
constexpr NxReal kCapsuleRadius = 1.0f;
constexpr NxReal kCapsuleHeight = 1.0f;
// Unset: the shape takes the SDK's skin width.
constexpr NxReal kShapeSkinWidth = -1.0f;
constexpr NxReal kShapeDensity = 1.0f;
constexpr NxReal kShapeMass = -1.0f;

// Actors and bodies.
constexpr NxReal kActorDensity = 0.0f;
constexpr NxReal kBodyMass = 0.0f;
constexpr NxReal kLinearDamping = 0.0f;
constexpr NxReal kAngularDamping = 0.05f;
// Unset: the body takes the SDK's sleep velocities.
constexpr NxReal kSleepVelocity = -1.0f;
constexpr NxReal kSleepEnergyThreshold = 0.005f;
constexpr NxU32 kSolverIterations = 4;
constexpr NxReal kCCDMotionThreshold = 0.0f;

// Joints.
constexpr NxReal kLimitHardness = 1.0f;

// Cloths.
constexpr NxReal kClothThickness = 0.01f;
constexpr NxReal kClothDensity = 1.0f;
constexpr NxReal kClothBendingStiffness = 1.0f;
constexpr NxReal kClothStretchingStiffness = 1.0f;
constexpr NxReal kClothDampingCoefficient = 0.5f;
constexpr NxReal kClothFriction = 0.5f;
constexpr NxReal kClothPressure = 1.0f;
constexpr NxReal kClothTearFactor = 1.5f;
constexpr NxU32 kClothSolverIterations = 5;

// Heightfields.
constexpr NxReal kHeightFieldVerticalExtent = 0.0f;
constexpr NxReal kHeightFieldScale = 1.0f;
} // namespace NxDefaults
