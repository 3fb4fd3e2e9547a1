/*
 * Carries an actor's pose to the mesh or placement bound to it, and undoes that binding.
 */
#include "physics/PhysicsMeshData.h"

#include "physics/PhysicsModel.h"
#include "physics/PhysicsPose.h"
#include "physics/PhysicsPresentation.h"
#include "platform/physx/NxActor.h"

SPhysicsMeshData::SPhysicsMeshData()
{
    D3DXMatrixIdentity(&mOffset);
    D3DXMatrixIdentity(&mWorld);
}

bool SPhysicsMeshData::Update()
{
    if (!bActive || !pActor)
        return false;
    const D3DXMATRIX mPose = NxMat34ToMatrix(pActor->getGlobalPose());
    // Row-vector order: the offset applies first, then the pose.
    D3DXMatrixMultiply(&mWorld, &mOffset, &mPose);
    // The mesh is handed this record's own matrix, so the record must stay at its address until
    // Unbind.
    if (pMesh)
        pMesh->SetWorldMatrixPointer(&mWorld);
    else if (pOwner)
    {
        pOwner->SetWorldMatrix(mWorld);
        pOwner->RebuildClip(mWorld);
    }
    return true;
}

void SPhysicsMeshData::Unbind()
{
    if (!pMesh)
        return;
    pMesh->SetWorldMatrixPointer(pSavedMeshMatrix);
    if (pOwner)
        pOwner->RestoreInitialMatrix();
}
