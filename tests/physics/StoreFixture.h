#pragma once
// A handler with its runtime and scene, descriptions built in code, and stand-ins for what the
// bodies move: meshes with their own world matrices, placements that compute their object's
// bounds from those meshes, and a soldier's updater with its frames and render unit.

#include "physics/PhysicsActor.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsModel.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsPresentation.h"
#include "platform/physx/PhysicsSDK.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CMovedMesh : public IPhysicsRenderMesh
{
public:
    explicit CMovedMesh(const D3DXVECTOR3& vAt);
    const D3DXMATRIX& GetWorldMatrix() const override { return *pWorld; }
    bool ReadVertices(std::vector<NxVec3>&) const override { return false; }
    bool ReadIndices(std::vector<unsigned char>&, bool&) const override { return false; }
    int GetFaceCount() const override { return 0; }
    const D3DXMATRIX* GetWorldMatrixPointer() const override { return pWorld; }
    void SetWorldMatrixPointer(const D3DXMATRIX* p) override { pWorld = p; }
    void Settle(bool bSink) override { aSettled.push_back(bSink); }

    D3DXMATRIX mOwn;
    const D3DXMATRIX* pWorld;
    std::vector<bool> aSettled;
};

class CTestPlacement : public IPhysicsPlacement
{
public:
    CTestPlacement();
    const D3DXMATRIX& GetWorldMatrix() const override { return mWorld; }
    void SetWorldMatrix(const D3DXMATRIX& m) override { mWorld = m; }
    void RestoreInitialMatrix() override { mWorld = mInitial; }
    void RebuildClip(const D3DXMATRIX&) override { ++nClipRebuilds; }
    // The box around the meshes' positions.
    void RecomputeObjectBounds() override;
    void ShowFullMesh() override { bFullMesh = true; }
    void SinkIntoGround() override { bSunk = true; }

    D3DXMATRIX mWorld;
    D3DXMATRIX mInitial;
    std::vector<CMovedMesh*> aMeshes;
    D3DXVECTOR3 vMin;
    D3DXVECTOR3 vMax;
    int nClipRebuilds = 0;
    int nBoundsRecomputes = 0;
    bool bFullMesh = false;
    bool bSunk = false;
};

class CTestScenery : public IPhysicsScenery
{
public:
    IPhysicsPlacement* GetPlacement(const void* pOwner) override;
    D3DXVECTOR3 GetWind() const override { return D3DXVECTOR3(0.0f, 0.0f, 0.0f); }
    // The owners listed in aOwners are placement i of object 0.
    bool GetPlacementIndex(const void* pOwner, int& nObject, int& nPlacement) const override;
    const void* GetPlacementAt(int nObject, int nPlacement) const override;
    const CPhysicsObjectBase* GetPlacementDescription(const void* pOwner) const override;

    std::map<const void*, CTestPlacement*> placements; // the tests'
    std::vector<const void*> aOwners;
    std::map<const void*, const CPhysicsObjectBase*> descriptions;
};

class CTestRenderUnit : public IPhysicsRenderUnit
{
public:
    // As a render unit does when it goes: the objects of the stores forget it.
    ~CTestRenderUnit() override;
    // The handler whose stores a going render unit clears; the fixture's while it lives.
    static inline CPhysicsHandler* spHandler = nullptr;

    void SetPosition(const D3DXVECTOR3& v) override { aPositions.push_back(v); }
    void ReapplyAnimationPose() override { ++nReapplied; }
    void SetKnockdownTimer(float f) override { fHold = f; }
    void SetPhysicsObject(CPhysicsObjectBase* p) override { pObject = p; }
    CPhysicsObjectBase* GetPhysicsObject() const override { return pObject; }
    IPhysicsUpdater* GetUpdater() const override { return pUpdater; }
    CUnit* GetUnit() const override { return nullptr; }
    void AdoptPhysicsObject(CPhysicsObjectBase* p) override { pObject = p; }
    void KillUnit(DWORD dwFlags) override { aKills.push_back(dwFlags); }
    void FollowPlacement(const D3DXMATRIX&) override {}
    bool ApplyImpulse(const D3DXVECTOR3&, float) override { return false; }

    std::vector<D3DXVECTOR3> aPositions;
    int nReapplied = 0;
    float fHold = -1.0f;
    CPhysicsObjectBase* pObject = nullptr;
    IPhysicsUpdater* pUpdater = nullptr;
    std::vector<DWORD> aKills;
};

class CTestUpdater : public IPhysicsUpdater
{
public:
    const D3DXMATRIX* GetFrameMatrix(const void* pFrame) const override;
    void SetOverrideMatrix(const void* pFrame, const D3DXMATRIX* p) override { overrides[pFrame] = p; }
    void SetRagdoll(bool b) override { nDriven = b ? 1 : 0; }
    void SetFrozen(bool b) override { bFrozen = b; }
    IPhysicsRenderUnit* GetOwner() const override { return pRenderUnit; }

    std::map<const void*, D3DXMATRIX> frames;
    std::map<const void*, const D3DXMATRIX*> overrides;
    int nDriven = -1;
    bool bFrozen = false;
    IPhysicsRenderUnit* pRenderUnit = nullptr;
};

D3DXMATRIX Translation(float x, float y, float z);
NxMat34 PoseAt(float x, float y, float z);

class StoreTest : public ::testing::Test
{
protected:
    StoreTest();
    ~StoreTest() override;

    // An actor at the point with one box of half extent 10 (none when bShapes is false).
    CPhysicsActor* AddActor(CPhysicsObjectBase& description, const NxVec3& vAt, std::uint32_t nRole = 0, bool bShapes = true,
                            bool bStatic = false);
    CPhysicsObjectBase& NewDescription();
    CPhysicsObjectBaseStore& Level() { return *handler.GetLevelObjectStore(); }
    CPhysicsObjectBaseStore& Dynamic() { return *handler.GetDynamicObjectStore(); }
    NxActor* SceneActor(const CPhysicsObjectBaseStore& store, const CPhysicsObjectBase& object, int nActor = 0) const;

    CPhysicsHandler handler;
    CTestScenery scenery;
    std::vector<std::unique_ptr<CPhysicsObjectBase>> aDescriptions;
};
