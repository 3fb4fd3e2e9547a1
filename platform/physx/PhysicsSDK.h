#pragma once
// The rigid-body runtime as a whole: the SDK and its scenes, actors, shapes, joints, cloths,
// cooking, reports and utilities, for the code that uses all of it.

#include "platform/physx/NxActor.h"
#include "platform/physx/NxCloth.h"
#include "platform/physx/NxCooking.h"
#include "platform/physx/NxDebugRenderable.h"
#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxJoint.h"
#include "platform/physx/NxMaterial.h"
#include "platform/physx/NxMeshes.h"
#include "platform/physx/NxPhysicsSDK.h"
#include "platform/physx/NxReports.h"
#include "platform/physx/NxScene.h"
#include "platform/physx/NxShape.h"
#include "platform/physx/NxStream.h"
#include "platform/physx/NxUtilLib.h"
