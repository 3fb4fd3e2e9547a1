/*
 * Construction tags the base object as a terrain piece, nothing more.
 */
#include "physics/PhysicsObjectTerrain.h"

CPhysicsObjectTerrain::CPhysicsObjectTerrain(CPhysicsHandler* pHandler) : CPhysicsObjectBase(pHandler)
{
    SetKind(KIND_TERRAIN_PIECE);
}
