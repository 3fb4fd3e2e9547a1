/*
 * Construction tags the base object as a building and does nothing else.
 */
#include "physics/PhysicsObjectBuilding.h"

CPhysicsObjectBuilding::CPhysicsObjectBuilding(CPhysicsHandler* pHandler) : CPhysicsObjectBase(pHandler)
{
    SetKind(KIND_BUILDING);
}
