/*
 * Builds what the store tests share: a running handler, scenery that answers from containers the
 * tests fill, and helpers that put descriptions together from boxes. Constructing the fixture
 * initialises the handler and hands it the scenery, so a test can go straight to describing actors
 * and adding objects to a store. The fixture also publishes its handler through a static pointer,
 * by which a render unit that goes away reaches both stores.
 */
#include "StoreFixture.h"

#include "physics/PhysicsBoxShape.h"

#include <algorithm>

// The pointer starts at the mesh's own matrix, so a copied mesh would still point into the one it
// was copied from.
CMovedMesh::CMovedMesh(const D3DXVECTOR3& vAt) : pWorld(&mOwn)
{
    D3DXMatrixTranslation(&mOwn, vAt.x, vAt.y, vAt.z);
}

CTestPlacement::CTestPlacement()
{
    D3DXMatrixIdentity(&mWorld);
    D3DXMatrixTranslation(&mInitial, 1.0f, 2.0f, 3.0f);
}

// The first mesh seeds both corners and the later ones widen them; with no meshes the old corners
// stay, though the call is still counted.
void CTestPlacement::RecomputeObjectBounds()
{
    ++nBoundsRecomputes;
    for (std::size_t i = 0; i < aMeshes.size(); ++i)
    {
        const D3DXMATRIX& m = *aMeshes[i]->pWorld;
        const D3DXVECTOR3 v(m._41, m._42, m._43);
        vMin = i == 0 ? v : D3DXVECTOR3(std::min(vMin.x, v.x), std::min(vMin.y, v.y), std::min(vMin.z, v.z));
        vMax = i == 0 ? v : D3DXVECTOR3(std::max(vMax.x, v.x), std::max(vMax.y, v.y), std::max(vMax.z, v.z));
    }
}

IPhysicsPlacement* CTestScenery::GetPlacement(const void* pOwner)
{
    const auto it = placements.find(pOwner);
    return it == placements.end() ? nullptr : it->second;
}

// Leaves both outputs untouched when the owner is not listed. The inverse is GetPlacementAt: the
// third owner gives object 0, placement 2, and that pair gives the same pointer back.
bool CTestScenery::GetPlacementIndex(const void* pOwner, int& nObject, int& nPlacement) const
{
    const auto it = std::find(aOwners.begin(), aOwners.end(), pOwner);
    if (it == aOwners.end())
        return false;
    nObject = 0;
    nPlacement = static_cast<int>(it - aOwners.begin());
    return true;
}

const void* CTestScenery::GetPlacementAt(int nObject, int nPlacement) const
{
    return nObject == 0 && nPlacement >= 0 && nPlacement < static_cast<int>(aOwners.size()) ? aOwners[static_cast<std::size_t>(nPlacement)]
                                                                                            : nullptr;
}

const CPhysicsObjectBase* CTestScenery::GetPlacementDescription(const void* pOwner) const
{
    const auto it = descriptions.find(pOwner);
    return it == descriptions.end() ? nullptr : it->second;
}

const D3DXMATRIX* CTestUpdater::GetFrameMatrix(const void* pFrame) const
{
    const auto it = frames.find(pFrame);
    return it == frames.end() ? nullptr : &it->second;
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

NxMat34 PoseAt(float x, float y, float z)
{
    NxMat34 pose;
    pose.t = NxVec3(x, y, z);
    return pose;
}

// Outside the fixture's lifetime the pointer is null and the stores are left alone.
CTestRenderUnit::~CTestRenderUnit()
{
    if (spHandler)
    {
        spHandler->GetLevelObjectStore()->ForgetRenderUnit(this);
        spHandler->GetDynamicObjectStore()->ForgetRenderUnit(this);
    }
}

StoreTest::StoreTest()
{
    CTestRenderUnit::spHandler = &handler;
    handler.Init();
    handler.SetScenery(&scenery);
}

// This body runs before the members are destroyed, so a render unit that goes later no longer
// reaches for the handler.
StoreTest::~StoreTest()
{
    CTestRenderUnit::spHandler = nullptr;
}

// Each description has its own allocation, so references handed out earlier stay valid when the
// vector grows.
CPhysicsObjectBase& StoreTest::NewDescription()
{
    aDescriptions.push_back(std::make_unique<CPhysicsObjectBase>(&handler));
    return *aDescriptions.back();
}

CPhysicsActor* StoreTest::AddActor(CPhysicsObjectBase& description, const NxVec3& vAt, std::uint32_t nRole, bool bShapes,
                                   bool bStatic)
{
    auto* pActor = new CPhysicsActor();
    pActor->SetPose(PoseAt(vAt.x, vAt.y, vAt.z));
    pActor->SetRole(nRole);
    pActor->SetStatic(bStatic);
    if (bShapes)
    {
        auto pBox = std::make_unique<CPhysicsBoxShape>();
        pBox->SetKind(CPhysicsShape::KIND_BOX);
        pBox->SetDimensions(NxVec3(10.0f, 10.0f, 10.0f));
        pActor->AddShape(std::move(pBox));
    }
    description.AddActor(pActor);
    return pActor;
}

// The object knows only its actor's id; the runtime actor is looked up in the store by it. Null
// comes back for a missing actor and for one without a body in that store.
NxActor* StoreTest::SceneActor(const CPhysicsObjectBaseStore& store, const CPhysicsObjectBase& object, int nActor) const
{
    const CPhysicsActor* pActor = object.GetActor(nActor);
    return pActor ? store.GetSceneActor(pActor->GetId()) : nullptr;
}
