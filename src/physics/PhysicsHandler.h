#pragma once
// CPhysicsHandler: the one owner of the rigid-body runtime, its scene and cooking, and of the two
// object stores in which every physics object of a battle lives (0: the level's, 1: the dynamic
// ones). The game step steps it once per game frame with the frame's game time; without an SDK
// or a scene every operation does nothing.

#include "physics/FormTriggers.h"
#include "physics/HeadlessPhysicsScenery.h"
#include "physics/HeightFieldPartition.h"
#include "physics/PhysicsObjectBaseStore.h"
#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxFoundation.h"
#include "platform/win32/Types.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CForm;
class CUnit;
class IPhysicsRenderUnit;
struct SUnitFormPlayerIndex;
class CSLBuffer;
class CPhysicsObjectBase;
class IDirect3DDevice9;
class IPhysicsScenery;
class NxPhysicsSDK;
class NxActor;
class NxJoint;
class NxScene;
class NxShape;

// A box inside a shape, as eight corners and twelve triangles, owning its arrays.
struct SShapeBoxMesh
{
    NxSimpleTriangleMesh mesh;
    std::array<NxVec3, 8> aPoints;
    std::array<NxU32, 36> aTriangles{};
};

class CPhysicsHandler
{
public:
    // Collision groups.
    static constexpr NxActorGroup GROUP_CELL_TRIGGER = 1;
    static constexpr NxActorGroup GROUP_FORM_TRIGGER = 2;
    static constexpr NxActorGroup GROUP_LEVEL = 3;
    static constexpr NxActorGroup GROUP_GROUND = 4;
    static constexpr NxActorGroup GROUP_DYNAMIC = 10;
    static constexpr NxActorGroup GROUP_DAMAGED_BY_STONES = 11;
    static constexpr NxActorGroup GROUP_FLYING_STONE = 12;
    static constexpr NxActorGroup GROUP_SPENT_STONE = 13;
    static constexpr int MAX_STEP_MS = 50;

    CPhysicsHandler();
    ~CPhysicsHandler();
    CPhysicsHandler(const CPhysicsHandler&) = delete;
    CPhysicsHandler& operator=(const CPhysicsHandler&) = delete;

    // The runtime, the scene, the reports and cooking; false at the first failure. A second
    // call releases all of the first.
    bool Init();
    // Fresh stores for a new level.
    void Initialize();
    // Every actor, material, joint and cloth of the scene.
    void ReleaseSceneContents();
    void Shutdown();
    // One game frame of physics.
    void Step(int nFrameMs);

    NxPhysicsSDK* GetSDK() const { return m_pSDK; }
    // An SDK the descriptions cook with while the handler has no runtime of its own; not owned.
    void SetSDK(NxPhysicsSDK* pSDK);
    NxScene* GetScene() const { return m_pScene; }
    int GetLastStepTime() const { return m_nLastStepTime; }
    CPhysicsObjectBaseStore* GetLevelObjectStore() const { return m_pLevelStore.get(); }
    CPhysicsObjectBaseStore* GetDynamicObjectStore() const { return m_pDynamicStore.get(); }
    // The handler keeps no shapes by key.
    const void* GetShape(int) const { return nullptr; }
    // The presentation's scenery; the handler's own headless one while none is set.
    IPhysicsScenery* GetScenery() const { return m_pScenery ? m_pScenery : m_pHeadless.get(); }
    void SetScenery(IPhysicsScenery* pScenery) { m_pScenery = pScenery; }
    CHeadlessPhysicsScenery& GetHeadlessScenery() const { return *m_pHeadless; }

    // Out of both stores; the caller deletes it.
    void RemoveObject(CPhysicsObjectBase* pObject);
    void RenderDebug(IDirect3DDevice9* pDevice);
    // Queued in the dynamic store with one retry.
    void AddForceToActor(std::int32_t nActorId, const NxVec3& vForce);
    // The object leaves the level store and a free copy of it enters the dynamic store.
    void MakeDynamic(CPhysicsObjectBase* pObject);
    // The level objects with cloths become dynamic ones.
    void MoveClothObjectsToDynamicStore();
    // The form gets its trigger sphere once its soldiers exist.
    void RegisterFormUnits(CForm* pForm) { AddFormTrigger(pForm); }

    // Form trigger spheres. False without a scene, for no form or one that has its sphere.
    bool AddFormTrigger(CForm* pForm);
    // False when the form has no sphere.
    bool RemoveFormTrigger(CForm* pForm);
    bool HasFormTrigger(const CForm* pForm) const;
    // Something stays in the sphere: its form's bodies are asked for at the next step.
    void OnFormTriggerStay(NxShape* pShape);
    // The form's living soldiers' bodies into the level store; false when a soldier lacks a
    // render unit or an updater, or a body fails to enter.
    bool EnableFormBodies(SFormTriggerInfo* pRecord);
    // Every soldier's body out of the scene; false when a soldier lacks a render unit.
    bool DisableFormBodies(SFormTriggerInfo* pRecord);
    // The next place in the order in which objects enter the scene.
    std::uint32_t TakeSceneOrder() { return m_nNextSceneOrder++; }
    // In the order the spheres were made.
    const std::vector<std::unique_ptr<SFormTriggerInfo>>& GetFormTriggers() const { return m_aFormTriggers; }
    bool IsFormActive(const SFormTriggerInfo* pRecord) const;

    // The ground cells: a trigger box over each of the grid's cells of the battle net (none
    // without a battle core, its net or a scene); a cell that something stays in asks for its
    // ground, which the next step builds and which goes in the 11th step after the last stay.
    void CreateHeightfield();
    void OnCellTriggerStay(NxShape& triggerShape);
    bool BuildCellHeightfield(SHeightFieldPartitionInfo& cell);
    // In the order they were made.
    const std::vector<std::unique_ptr<SHeightFieldPartitionInfo>>& GetCells() const { return m_aCells; }
    const std::vector<SHeightFieldPartitionInfo*>& GetActiveCells() const { return m_aActiveCells; }

    // What the scene's reports make of a touch. Every living unit of every living form whose
    // horizontal distance to (x, y) is below the radius dies and is thrown away from the point.
    void Blast(float x, float y, float z, float fRadius);
    // Something flying entered a level object's trigger part: the object leaves the level store
    // and a free copy of its description enters the dynamic store (a soldier's body for 20000 ms).
    void BreakLoose(CPhysicsObjectBase& object);
    // Whether a soldier's body that a flying piece enters is thrown: the battle's
    // "RagDollPhysics" switch; off without a battle.
    bool GetRagDollPhysics() const;
    void SetRagDollPhysics(bool bOn);

    // Both stores' objects with their owners as index records, every body's pose, velocities,
    // sleep and ground mark, the queues, lifetimes and forces. The load throws the class's text
    // for a record it cannot take (an unknown kind, an owner the map lacks, a count past the
    // data, a pose or velocity that is not finite). Objects whose owner has no place in the map
    // are not written.
    // nVersion is the battle save's: from STATE_VERSION_ORDER the order in which the bodies
    // entered the scene, their sleep timers and thrown soldiers' bodies, from
    // STATE_VERSION_FORMS the forms' spheres.
    static constexpr int STATE_VERSION_ORDER = 202;
    static constexpr int STATE_VERSION_FORMS = 203;
    void SaveState(CSLBuffer& buffer, int nVersion = STATE_VERSION_FORMS) const;
    void LoadState(CSLBuffer& buffer, int nVersion = STATE_VERSION_FORMS);
    // What the reports changed on the saved objects' bodies (their groups and continuous
    // collision), then the ground cells: each cell's age and whether it has ground, then the
    // cells asking for it and those holding it, in their order. The load takes the grid that LoadState made again
    // and throws the class's text for cells that are not that grid's.
    void SaveCells(CSLBuffer& buffer) const;
    void LoadCells(CSLBuffer& buffer);
    // The runtime's numbering of every actor in the scene, each named by what made it, and the
    // pairs that touched and overlapped at the last step, so that the loaded scene steps,
    // reports and puts to sleep as the saved one would have. The load runs last, after
    // LoadCells, and throws the class's text for an actor it cannot find or numbers that clash.
    void SaveOrder(CSLBuffer& buffer) const;
    void LoadOrder(CSLBuffer& buffer);

    // Of every dynamic object in store order, every actor in the scene: its pose (rotation row
    // by row, then translation), linear and angular velocity. Empty without one.
    std::vector<float> GetDynamicBodyState() const;

    // A box inside the shape for its continuous collision: true with the box for a sphere, box
    // or capsule, true without one for a convex shape, false for any other.
    static bool BuildShapeBoxMesh(SShapeBoxMesh& box, const NxShape& shape);

private:
    void SetParameters();
    bool CreateScene();
    void SetGroupPairs();
    void StepCells();
    void ReleaseCellGround(SHeightFieldPartitionInfo& cell);
    void ReleaseCellGrounds();
    void ForgetCells();
    void ApplyClothWind();
    void MoveFormTriggers();
    void StepFormBodies();
    void ForgetFormTriggers();
    SFormTriggerInfo* FindFormTrigger(const NxShape* pShape) const;
    void SettleDynamicObjects();
    void SettleUnit(CPhysicsObjectBase& object);
    void SettleTerrainPiece(CPhysicsObjectBase& object);
    void SettleBuildingPiece(CPhysicsObjectBase& object);
    bool SettleActor(CPhysicsObjectBase& object, std::int32_t nActorId, bool bDraw);
    // A copy of the object's description of the role, for its owner, with its first actor at the
    // pose when one is given (a pose of non-finite values is ignored).
    CPhysicsObjectBase* BuildReplacement(const CPhysicsObjectBase& object, int nRole, const NxMat34* pPose) const;
    NxMat34 FirstActorPose(const CPhysicsObjectBaseStore& store, const CPhysicsObjectBase& object) const;
    // The objects a save writes, the list's before the add queue's, of store 0 then store 1.
    std::vector<std::pair<const CPhysicsObjectBaseStore*, CPhysicsObjectBase*>> SavedObjects() const;
    void SaveObject(CSLBuffer& buffer, const CPhysicsObjectBaseStore& store, CPhysicsObjectBase& object, int nVersion) const;
    CPhysicsObjectBase* LoadObject(CSLBuffer& buffer, int nVersion);
    void SaveFormTriggers(CSLBuffer& buffer) const;
    void LoadFormTriggers(CSLBuffer& buffer);
    // What made an actor: a saved object's record and its actor, a form's sphere (unit -1) or
    // a body of one of its soldiers in the level store, a cell's trigger (0) or ground (1).
    enum EActorMaker
    {
        MADE_BY_OBJECT,
        MADE_BY_FORM,
        MADE_BY_CELL
    };
    using ActorName = std::array<int, 4>;
    std::vector<std::pair<ActorName, NxActor*>> NamedActors() const;
    // The runtime joints of the saved objects, in their order.
    std::vector<NxJoint*> SavedJoints() const;
    // A form's soldier's body the save had in the level store and the load has not put back
    // (a soldier who died while his form's bodies were in): back into the level store.
    void RestoreFormBody(const ActorName& name);
    // A save of no spheres: every form with soldiers gets its own, as its set-up gave it.
    void MakeAllFormTriggers();
    // The soldier a thrown body belongs to; none for another object or one without a form.
    static CUnit* SoldierOf(const CPhysicsObjectBase& object);
    // The body of the soldier of the index; the load fails without one.
    static IPhysicsRenderUnit* BodyOfSoldier(const SUnitFormPlayerIndex& index);

    NxPhysicsSDK* m_pSDK = nullptr;
    bool m_bOwnsSDK = false;
    NxScene* m_pScene = nullptr;
    int m_nLastStepTime = 0;
    std::unique_ptr<CPhysicsObjectBaseStore> m_pLevelStore;
    std::unique_ptr<CPhysicsObjectBaseStore> m_pDynamicStore;
    IPhysicsScenery* m_pScenery = nullptr; // the presentation's; not owned
    std::unique_ptr<CHeadlessPhysicsScenery> m_pHeadless;
    // Walked in the order the spheres were made; the lists point into it.
    std::vector<std::unique_ptr<SFormTriggerInfo>> m_aFormTriggers;
    std::vector<SFormTriggerInfo*> m_aRequestedForms;
    std::vector<SFormTriggerInfo*> m_aActiveForms;
    std::uint32_t m_nNextSceneOrder = 0;
    std::vector<std::unique_ptr<SHeightFieldPartitionInfo>> m_aCells;
    std::map<const NxShape*, SHeightFieldPartitionInfo*> m_cellsByShape; // looked up only, never walked
    std::vector<SHeightFieldPartitionInfo*> m_aRequestedCells;
    std::vector<SHeightFieldPartitionInfo*> m_aActiveCells;
};

// Made by the game construction; null without physics. Not owned here.
inline CPhysicsHandler* gpPhysicsHandler = nullptr;

// Drops the physics objects registered for a form; false when it had none.
inline bool RemoveFormPhysicsObjects(CForm* pForm)
{
    return gpPhysicsHandler && gpPhysicsHandler->RemoveFormTrigger(pForm);
}
// The process-wide physics switch: on from the start, and nothing in the game changes it.
inline BYTE gbPhysicsEnabled = 1;

// Whether an actor's first ground contact has marked it.
bool IsActorGrounded(const NxActor& actor);
void MarkActorGrounded(NxActor& actor);
// At most its sleep velocities, linear and angular.
bool IsActorAtRest(const NxActor& actor);
