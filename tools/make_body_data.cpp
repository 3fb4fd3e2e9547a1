// Writes the soldiers' body descriptions with the description's own writer, one file per body
// kind (0 mounted, 1 on foot, 2 missile troops), over the frame trees of the soldiers' updaters:
// a trigger capsule of role 1 around the torso that stands for the soldier among the living,
// and one ordinary actor per frame, joined to its parent's, that is thrown when he falls.
//
//   make_body_data DIR   writes DIR/Bodies/Body0.phx .. Body2.phx
//
// The output depends on nothing but this program, so `make test` can check that the committed
// files in data/Bodies/ are still what it writes.

#include "engine/models/HierarchyMeshUpdaterBody.h"
#include "engine/models/MasterUnitBase.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsCapsuleShape.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsSphereShape.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
NxMat34 PoseAt(const D3DXMATRIX& m)
{
    NxMat34 pose;
    pose.t = NxVec3(m.m[3][0], m.m[3][1], m.m[3][2]);
    return pose;
}

CPhysicsActor* AddFrameActor(CPhysicsObjectBase& body, const SBodyFrame& frame, const D3DXMATRIX& mAt, std::uint32_t nRole)
{
    auto* pActor = new CPhysicsActor();
    pActor->SetPose(PoseAt(mAt));
    pActor->SetRole(nRole);
    pActor->SetBoneNames({frame.pszName});
    if (nRole == 1)
    {
        // Upright around the torso: the capsule's axis is its local y, turned onto z.
        auto pCapsule = std::make_unique<CPhysicsCapsuleShape>();
        pCapsule->SetKind(CPhysicsShape::KIND_CAPSULE);
        pCapsule->SetSize(4.0f, 10.0f);
        NxMat34 local;
        local.M.m[1][1] = 0.0f;
        local.M.m[1][2] = -1.0f;
        local.M.m[2][1] = 1.0f;
        local.M.m[2][2] = 0.0f;
        local.t = NxVec3(0.0f, 0.0f, 5.0f);
        pCapsule->SetLocalPose(local);
        pActor->AddShape(std::move(pCapsule));
    }
    else
    {
        auto pSphere = std::make_unique<CPhysicsSphereShape>();
        pSphere->SetKind(CPhysicsShape::KIND_SPHERE);
        pSphere->SetRadius(2.5f);
        pActor->AddShape(std::move(pSphere));
    }
    body.AddActor(pActor);
    return pActor;
}

std::unique_ptr<CPhysicsObjectBase> BuildBody(int nBodyKind)
{
    auto pBody = std::make_unique<CPhysicsObjectBase>();
    const CHierarchyMeshUpdaterBody frames(nBodyKind);
    const std::vector<SBodyFrame>& aTree = CHierarchyMeshUpdaterBody::GetFrameTree(nBodyKind);
    D3DXMATRIX mAt;
    std::vector<const CPhysicsActor*> aActors;
    for (std::size_t i = 0; i < aTree.size(); ++i)
    {
        frames.FindFrame(aTree[i].pszName, mAt);
        if (i == 0)
            AddFrameActor(*pBody, aTree[i], mAt, 1);
        aActors.push_back(AddFrameActor(*pBody, aTree[i], mAt, 0));
    }
    for (std::size_t i = 0; i < aTree.size(); ++i)
    {
        if (aTree[i].nParent < 0)
            continue;
        auto* pJoint = new CPhysicsJoint();
        pJoint->SetKind(CPhysicsJoint::KIND_SPHERICAL);
        pJoint->SetFirstActorId(aActors[static_cast<std::size_t>(aTree[i].nParent)]->GetId());
        pJoint->SetSecondActorId(aActors[i]->GetId());
        pJoint->SetLocalAnchor(0, NxVec3(aTree[i].vOffset.x, aTree[i].vOffset.y, aTree[i].vOffset.z));
        pJoint->SetLocalAnchor(1, NxVec3(0.0f, 0.0f, 0.0f));
        pBody->AddJoint(pJoint);
    }
    return pBody;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_body_data DIR\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Bodies";
    std::filesystem::create_directories(folder);
    for (int nKind = 0; nKind < CHierarchyMeshUpdaterBody::BODY_KINDS; ++nKind)
    {
        const std::string sFile = (folder / ("Body" + std::to_string(nKind) + ".phx")).string();
        if (!CMasterUnitBase::SavePhysicsDescription(sFile.c_str(), *BuildBody(nKind)))
        {
            std::fprintf(stderr, "make_body_data: cannot write %s\n", sFile.c_str());
            return 1;
        }
    }
    return 0;
}
