// The handler's part of the battle save: what the two stores hold and how their bodies move.

#include "physics/PhysicsHandler.h"

#include "physics/PhysicsActor.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "physics/PhysicsPresentation.h"
#include "platform/mfc/String.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <memory>

namespace
{
// Written as the second byte of an object record. LoadObject refuses values above IN_ADD_QUEUE, so
// a new place needs that test widened too.
constexpr BYTE IN_LIST = 0;
constexpr BYTE IN_ADD_QUEUE = 1;
// The placement record of a landed stone's bodies, which belong to no map object.
constexpr int NO_PLACEMENT = -1;
// The fewest bytes of an object record and of a force record.
constexpr unsigned int OBJECT_RECORD_BYTES = 3 + 4 * 6 + 1 + 4;
// Two indices, a vector of three floats and the retry byte: 21 bytes.
constexpr unsigned int FORCE_RECORD_BYTES = 4 * 2 + 12 + 1;

[[noreturn]] void Fail(const char* pszWhat)
{
    throw CString("CPhysicsHandler::LoadState: ") + pszWhat;
}

void Check(bool bOk)
{
    if (!bOk)
        Fail("the stream ends early");
}

void PutFloats(CSLBuffer& buffer, const float* p, int n)
{
    for (int i = 0; i < n; ++i)
        Check(buffer.PutFloat(p[i]));
}

// Finite values only: the stream refuses the others.
void GetFloats(CSLBuffer& buffer, float* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (!buffer.GetFloat(p[i]))
            Fail(buffer.RefusedAFloat() ? "a pose or velocity is not finite" : "the stream ends early");
}

// Nine rotation values row by row, then x, y and z. GetPose below depends on this order.
void PutPose(CSLBuffer& buffer, const NxMat34& pose)
{
    for (int r = 0; r < 3; ++r)
        PutFloats(buffer, pose.M.m[r], 3);
    PutFloats(buffer, &pose.t.x, 1);
    PutFloats(buffer, &pose.t.y, 1);
    PutFloats(buffer, &pose.t.z, 1);
}

NxMat34 GetPose(CSLBuffer& buffer)
{
    NxMat34 pose;
    for (int r = 0; r < 3; ++r)
        GetFloats(buffer, pose.M.m[r], 3);
    float t[3];
    GetFloats(buffer, t, 3);
    pose.t = NxVec3(t[0], t[1], t[2]);
    return pose;
}

void PutVector(CSLBuffer& buffer, const NxVec3& v)
{
    const float f[3] = {v.x, v.y, v.z};
    PutFloats(buffer, f, 3);
}

NxVec3 GetVector(CSLBuffer& buffer)
{
    float f[3];
    GetFloats(buffer, f, 3);
    return NxVec3(f[0], f[1], f[2]);
}

// A count of records of at least the given bits each (a packed save packs integers and bools).
unsigned int GetCountOfBits(CSLBuffer& buffer, unsigned int nRecordBits)
{
    // The bound is checked before the caller loops or allocates, and in 64 bits so that a huge
    // count cannot wrap to a small product.
    UINT n = 0;
    Check(buffer.GetUInt(n));
    if (static_cast<std::uint64_t>(n) * nRecordBits > buffer.GetRemainingBits())
        Fail("a count runs past the data");
    return n;
}

// A count of records whose values a packed stream may hold in a few bits each: at least one
// bit a record.
unsigned int GetPackedCount(CSLBuffer& buffer)
{
    UINT n = 0;
    Check(buffer.GetUInt(n));
    if (n > buffer.GetRemainingBits())
        Fail("a count runs past the data");
    return n;
}

// Pointers cannot be saved, so the form lists are written as positions in the records. A pointer
// that is not found gives -1, which LoadFormTriggers refuses.
int IndexOf(const std::vector<std::unique_ptr<SFormTriggerInfo>>& aRecords, const SFormTriggerInfo* pRecord)
{
    for (std::size_t i = 0; i < aRecords.size(); ++i)
        if (aRecords[i].get() == pRecord)
            return static_cast<int>(i);
    return -1;
}

// Takes the record size in bytes: a force record of 21 bytes asks for 168 bits for each one
// counted.
unsigned int GetCount(CSLBuffer& buffer, unsigned int nRecordBytes)
{
    return GetCountOfBits(buffer, 8 * nRecordBytes);
}

// A landed stone's bodies: copies of the impact description, owned by no map object.
bool IsStoneImpact(const CPhysicsObjectBase& object)
{
    // The template is tested for null first, so that an object without one does not match when
    // there is no impact description either.
    return !object.GetOwnerLink() && object.GetTemplate() &&
           object.GetTemplate() == GetStoneShotManager()->GetImpactDescription();
}

// The flag tells an object with no lifetime from one whose stored lifetime is 0; the returned
// number alone could not.
unsigned int LifetimeOf(const CPhysicsObjectBaseStore& store, const CPhysicsObjectBase* pObject, bool& bHas)
{
    for (const auto& entry : store.GetLifetimes())
        if (entry.first == pObject)
        {
            bHas = true;
            return entry.second;
        }
    bHas = false;
    return 0;
}
} // namespace

// This order is the numbering the rest of the save leans on: forces name an object by its index
// here, actor names and joints follow it, and the cell records list group and threshold in it
// without any key. A change to the filter or the sorting breaks all of them.
std::vector<std::pair<const CPhysicsObjectBaseStore*, CPhysicsObjectBase*>> CPhysicsHandler::SavedObjects() const
{
    // The listed objects of both stores in the order they entered the scene, so that a load
    // makes them again in that order; then each store's add queue in its order.
    std::vector<std::pair<const CPhysicsObjectBaseStore*, CPhysicsObjectBase*>> aListed;
    std::vector<std::pair<const CPhysicsObjectBaseStore*, CPhysicsObjectBase*>> aQueued;
    int nObject = 0;
    int nPlacement = 0;
    // A soldier's body in the level store is his form's to put back (the forms' spheres); a
    // thrown one is saved with its soldier as owner.
    const auto Saved = [&](const CPhysicsObjectBaseStore& store, const CPhysicsObjectBase& object) {
        // The level store's soldiers are left out, and so is a thrown body whose soldier has no
        // form or player, as it could not be named in the record.
        if (object.GetKind() == CPhysicsObjectBase::KIND_UNIT)
            return &store == m_pDynamicStore.get() && SoldierOf(object) != nullptr;
        // Only the yes or no matters here; the two indices are fetched again in SaveObject.
        return IsStoneImpact(object) || GetScenery()->GetPlacementIndex(object.GetOwnerLink(), nObject, nPlacement);
    };
    for (const CPhysicsObjectBaseStore* pStore : {m_pLevelStore.get(), m_pDynamicStore.get()})
    {
        for (int i = 0; i < pStore->GetObjectCount(); ++i)
            if (Saved(*pStore, *pStore->GetObject(i)))
                aListed.emplace_back(pStore, pStore->GetObject(i));
        for (CPhysicsObjectBase* pObject : pStore->GetAddQueue())
            if (Saved(*pStore, *pObject))
                aQueued.emplace_back(pStore, pObject);
    }
    // Stable, so objects with equal scene order keep the level store before the dynamic one, and
    // their list order within a store.
    std::stable_sort(aListed.begin(), aListed.end(),
                     [](const auto& a, const auto& b) { return a.second->GetSceneOrder() < b.second->GetSceneOrder(); });
    // Queued objects are not in the scene yet and take no part in the sort; they follow the listed
    // ones.
    aListed.insert(aListed.end(), aQueued.begin(), aQueued.end());
    return aListed;
}

// Writes the next scene order, the objects, the pending forces and the form records. The version
// decides which fields exist, and the same conditions stand in LoadState and LoadObject; one
// changed alone would shift the reads after it.
void CPhysicsHandler::SaveState(CSLBuffer& buffer, int nVersion) const
{
    if (nVersion >= STATE_VERSION_ORDER)
        Check(buffer.PutUInt(m_nNextSceneOrder));
    const auto aObjects = SavedObjects();
    Check(buffer.PutUInt(static_cast<UINT>(aObjects.size())));
    for (const auto& [pStore, pObject] : aObjects)
        SaveObject(buffer, *pStore, *pObject, nVersion);
    // Forces name their actors by the object's place in the records and the actor's in it.
    std::vector<std::pair<int, int>> aRefs;
    std::vector<const SAddingForceToActor*> aForces;
    // Looks up each force's actor id among the saved objects, as ids are handed out anew on a
    // load. A force on actor 0 of the fourth object becomes the pair 3, 0. One whose actor is in
    // no saved object is dropped, so the count is written after the search.
    for (const SAddingForceToActor& force : m_pDynamicStore->GetForces())
        for (std::size_t i = 0; i < aObjects.size(); ++i)
            for (int a = 0; a < aObjects[i].second->GetActorCount(); ++a)
                if (aObjects[i].second->GetActor(a)->GetId() == force.nActorId)
                {
                    aRefs.emplace_back(static_cast<int>(i), a);
                    aForces.push_back(&force);
                }
    Check(buffer.PutUInt(static_cast<UINT>(aForces.size())));
    for (std::size_t i = 0; i < aForces.size(); ++i)
    {
        Check(buffer.PutInt(aRefs[i].first) && buffer.PutInt(aRefs[i].second));
        PutVector(buffer, aForces[i]->vForce);
        Check(buffer.PutByte(aForces[i]->bRetry));
    }
    if (nVersion >= STATE_VERSION_FORMS)
        SaveFormTriggers(buffer);
}

// Writes the records first and then the requested and active lists as indices into them, so that
// the records exist when a load resolves the lists.
void CPhysicsHandler::SaveFormTriggers(CSLBuffer& buffer) const
{
    Check(buffer.PutUInt(static_cast<UINT>(m_aFormTriggers.size())));
    for (const std::unique_ptr<SFormTriggerInfo>& pRecord : m_aFormTriggers)
    {
        const SFormPlayerIndex index = MakeFormPlayerIndex(pRecord->pForm);
        Check(buffer.PutInt(index.m_nForm) && buffer.PutInt(index.m_nPlayer) && buffer.PutBool(pRecord->bBodiesOn) &&
              buffer.PutInt(pRecord->nAge));
    }
    for (const std::vector<SFormTriggerInfo*>* pList : {&m_aRequestedForms, &m_aActiveForms})
    {
        Check(buffer.PutUInt(static_cast<UINT>(pList->size())));
        for (const SFormTriggerInfo* pRecord : *pList)
            Check(buffer.PutInt(IndexOf(m_aFormTriggers, pRecord)));
    }
}

// The saved indices count from the first record, so the list of form records must be empty on
// entry. A form that is not found, or that gets no sphere, ends the load.
void CPhysicsHandler::LoadFormTriggers(CSLBuffer& buffer)
{
    const unsigned int nRecords = GetPackedCount(buffer);
    for (unsigned int i = 0; i < nRecords; ++i)
    {
        SFormPlayerIndex index;
        bool bBodiesOn = false;
        std::int32_t nAge = 0;
        Check(buffer.GetInt(index.m_nForm) && buffer.GetInt(index.m_nPlayer) && buffer.GetBool(bBodiesOn) && buffer.GetInt(nAge));
        CForm* pForm = gpCore ? gpCore->GetFormByIndex(index) : nullptr;
        if (!pForm || !AddFormTrigger(pForm))
            Fail("a form's sphere names no form of the battle");
        // Relies on AddFormTrigger having put the new record at the end.
        SFormTriggerInfo& record = *m_aFormTriggers.back();
        record.nAge = nAge;
        // The bodies that were in the scene enter it again.
        if (bBodiesOn)
            EnableFormBodies(&record);
    }
    for (std::vector<SFormTriggerInfo*>* pList : {&m_aRequestedForms, &m_aActiveForms})
    {
        const unsigned int nEntries = GetPackedCount(buffer);
        for (unsigned int i = 0; i < nEntries; ++i)
        {
            int nRecord = -1;
            Check(buffer.GetInt(nRecord));
            // The index comes from the stream and is used to address the vector, so both ends are
            // tested.
            if (nRecord < 0 || nRecord >= static_cast<int>(m_aFormTriggers.size()))
                Fail("a form list names no sphere of the records");
            pList->push_back(m_aFormTriggers[static_cast<std::size_t>(nRecord)].get());
        }
    }
}

// Writes one object: its fixed fields, then a pose for each actor and, where a runtime actor
// exists, its motion. LoadObject must read the fields in the same order and under the same version
// conditions.
void CPhysicsHandler::SaveObject(CSLBuffer& buffer, const CPhysicsObjectBaseStore& store, CPhysicsObjectBase& object,
                                 int nVersion) const
{
    int nObject = NO_PLACEMENT;
    int nPlacement = NO_PLACEMENT;
    SUnitFormPlayerIndex soldier;
    // For a soldier the two placement fields hold form and player instead. His unit number follows
    // separately below, where the version has room for it. SavedObjects has let through only
    // bodies with a soldier, so the index can be made.
    if (object.GetKind() == CPhysicsObjectBase::KIND_UNIT)
    {
        soldier = MakeUnitFormPlayerIndex(SoldierOf(object));
        nObject = soldier.m_nForm;
        nPlacement = soldier.m_nPlayer;
    }
    else
        GetScenery()->GetPlacementIndex(object.GetOwnerLink(), nObject, nPlacement);
    bool bLifetime = false;
    const unsigned int nLifetime = LifetimeOf(store, &object, bLifetime);
    // An object without actors is written with role 0.
    const CPhysicsActor* pFirst = object.GetActor(0);
    Check(buffer.PutByte(static_cast<BYTE>(store.GetNumber())) &&
          buffer.PutByte(store.Contains(&object) ? IN_LIST : IN_ADD_QUEUE) && buffer.PutBool(store.IsQueuedForRemoval(&object)) &&
          buffer.PutInt(object.GetKind()) && buffer.PutUInt(pFirst ? pFirst->GetRole() : 0) && buffer.PutInt(object.GetGroup()) &&
          buffer.PutByte(static_cast<BYTE>(object.GetDynamicFlag())) && buffer.PutInt(nObject) && buffer.PutInt(nPlacement) &&
          buffer.PutBool(bLifetime) && buffer.PutUInt(nLifetime));
    if (nVersion >= STATE_VERSION_ORDER)
        Check(buffer.PutUInt(object.GetSceneOrder()));
    if (nVersion >= STATE_VERSION_ORDER && object.GetKind() == CPhysicsObjectBase::KIND_UNIT)
        Check(buffer.PutInt(soldier.m_nUnit));
    Check(buffer.PutUInt(static_cast<UINT>(object.GetActorCount())));
    for (int a = 0; a < object.GetActorCount(); ++a)
    {
        // The description's own pose is written even when there is no runtime actor, as for an
        // object still in the add queue.
        PutPose(buffer, object.GetActor(a)->GetPose());
        const NxActor* pActor = store.GetSceneActor(object.GetActor(a)->GetId());
        // Tells the load whether the runtime pose, velocities and sleep values follow for this
        // actor.
        Check(buffer.PutBool(pActor != nullptr));
        if (!pActor)
            continue;
        PutPose(buffer, pActor->getGlobalPose());
        PutVector(buffer, pActor->getLinearVelocity());
        PutVector(buffer, pActor->getAngularVelocity());
        Check(buffer.PutBool(pActor->isSleeping()) && buffer.PutBool(IsActorGrounded(*pActor)));
        if (nVersion >= STATE_VERSION_ORDER)
        {
            const NxReal fTimer = pActor->getSleepTimer();
            PutFloats(buffer, &fTimer, 1);
            Check(buffer.PutInt(pActor->getActivationState()));
        }
    }
}

// Empties the scene, then rebuilds objects, forces, form records and the grid from the stream. The
// objects come first because forces refer to them by position. LoadCells and LoadOrder work on
// what this leaves behind.
void CPhysicsHandler::LoadState(CSLBuffer& buffer, int nVersion)
{
    // The level set-up made the map's objects afresh; the save's take their place.
    ReleaseSceneContents();
    Initialize();
    // A save from before the order version has no such number, and the current counter then stays
    // as it is.
    std::uint32_t nNextSceneOrder = m_nNextSceneOrder;
    if (nVersion >= STATE_VERSION_ORDER)
        Check(buffer.GetUInt(nNextSceneOrder));
    const unsigned int nObjects = GetCount(buffer, OBJECT_RECORD_BYTES);
    // Kept in stream order, including queued objects, so that the saved index of a force fits
    // directly.
    std::vector<CPhysicsObjectBase*> aLoaded;
    for (unsigned int i = 0; i < nObjects; ++i)
        aLoaded.push_back(LoadObject(buffer, nVersion));
    const unsigned int nForces = GetCount(buffer, FORCE_RECORD_BYTES);
    for (unsigned int i = 0; i < nForces; ++i)
    {
        int nRecord = 0;
        int nActor = 0;
        Check(buffer.GetInt(nRecord) && buffer.GetInt(nActor));
        SAddingForceToActor force;
        force.vForce = GetVector(buffer);
        Check(buffer.GetByte(force.bRetry));
        // The object index is tested before it is used; the actor number is tested by GetActor
        // giving null.
        if (nRecord < 0 || nRecord >= static_cast<int>(aLoaded.size()) || !aLoaded[static_cast<std::size_t>(nRecord)]->GetActor(nActor))
            Fail("a force names no actor of the records");
        // The loaded actor has a new id, and the force must carry that one.
        force.nActorId = aLoaded[static_cast<std::size_t>(nRecord)]->GetActor(nActor)->GetId();
        m_pDynamicStore->AddForce(force);
    }
    // Later objects enter the scene after the loaded ones as they would have. The id counters
    // are the process's and go on from where they stand: loaded objects took fresh ids, and ids
    // decide nothing but which runtime element a description element has.
    if (nVersion >= STATE_VERSION_ORDER)
        m_nNextSceneOrder = nNextSceneOrder;
    // Older saves say nothing of the form spheres, so they are made afresh for the forms that have
    // units.
    if (nVersion >= STATE_VERSION_FORMS)
        LoadFormTriggers(buffer);
    else
        MakeAllFormTriggers();
    // The grid stands as the level made it, without ground until the cells' records say.
    CreateHeightfield();
}

// Writes the actors' group and threshold, then the cells' age and ground mark, then the two cell
// lists.
void CPhysicsHandler::SaveCells(CSLBuffer& buffer) const
{
    // What the reports changed on the bodies: their groups and continuous collision.
    const auto aObjects = SavedObjects();
    // No count or name is written for these pairs. LoadCells has to meet the same runtime actors
    // in the same order, or it takes one actor's values for another's.
    for (const auto& [pStore, pObject] : aObjects)
        for (int a = 0; a < pObject->GetActorCount(); ++a)
            if (const NxActor* pActor = pStore->GetSceneActor(pObject->GetActor(a)->GetId()))
            {
                const float fThreshold = pActor->getCCDMotionThreshold();
                Check(buffer.PutUInt(pActor->getGroup()));
                PutFloats(buffer, &fThreshold, 1);
            }

    Check(buffer.PutUInt(static_cast<UINT>(m_aCells.size())));
    for (const auto& pCell : m_aCells)
        Check(buffer.PutInt(pCell->nAge) && buffer.PutBool(pCell->pHeightFieldActor != nullptr));
    for (const std::vector<SHeightFieldPartitionInfo*>* pList : {&m_aRequestedCells, &m_aActiveCells})
    {
        Check(buffer.PutUInt(static_cast<UINT>(pList->size())));
        // A cell is named by column times GRID_ROWS plus row, so column 2, row 3 is 2 * GRID_ROWS
        // + 3. The load uses this number directly as a position in m_aCells, which must therefore
        // be stored column by column.
        for (const SHeightFieldPartitionInfo* pCell : *pList)
            Check(buffer.PutInt(pCell->nColumn * SHeightFieldPartitionInfo::GRID_ROWS + pCell->nRow));
    }
}

// Needs the objects that LoadState made and the grid it created: the first part is matched to
// actors by order, the second to cells by position.
void CPhysicsHandler::LoadCells(CSLBuffer& buffer)
{
    const auto aObjects = SavedObjects();
    for (const auto& [pStore, pObject] : aObjects)
        for (int a = 0; a < pObject->GetActorCount(); ++a)
            if (NxActor* pActor = pStore->GetSceneActor(pObject->GetActor(a)->GetId()))
            {
                UINT nGroup = 0;
                float fThreshold = 0.0f;
                Check(buffer.GetUInt(nGroup));
                GetFloats(buffer, &fThreshold, 1);
                // A group is 16 bits wide; without the test, 0x10001 would be cut to group 1 by
                // the cast.
                if (nGroup > 0xFFFF)
                    Fail("an actor's group is unknown");
                pActor->setGroup(static_cast<NxActorGroup>(nGroup));
                pActor->setCCDMotionThreshold(fThreshold);
            }

    // An age and a ground mark: two bits at the least.
    if (GetCountOfBits(buffer, 2) != m_aCells.size())
        Fail("the cells are not the map's");
    for (const auto& pCell : m_aCells)
    {
        bool bGround = false;
        Check(buffer.GetInt(pCell->nAge) && buffer.GetBool(bGround));
        // The ground is built only for cells that had one when saved; the others stay without a
        // height field actor.
        if (bGround && !BuildCellHeightfield(*pCell))
            Fail("a cell's ground cannot be built");
    }
    for (std::vector<SHeightFieldPartitionInfo*>* pList : {&m_aRequestedCells, &m_aActiveCells})
    {
        const unsigned int nCells = GetCountOfBits(buffer, 1);
        for (unsigned int i = 0; i < nCells; ++i)
        {
            int nIndex = -1;
            Check(buffer.GetInt(nIndex));
            if (nIndex < 0 || nIndex >= static_cast<int>(m_aCells.size()))
                Fail("a cell is not the map's");
            SHeightFieldPartitionInfo* pCell = m_aCells[static_cast<std::size_t>(nIndex)].get();
            // The same cell may stand once in each of the two lists, but not twice in one.
            if (std::find(pList->begin(), pList->end(), pCell) != pList->end())
                Fail("a cell is listed twice");
            pList->push_back(pCell);
        }
    }
}

// Reads one record, builds the object from its description, puts it into its store and gives the
// runtime actors their saved motion. It returns the object, which its store then holds, or throws.
CPhysicsObjectBase* CPhysicsHandler::LoadObject(CSLBuffer& buffer, int nVersion)
{
    BYTE nStore = 0;
    BYTE nWhere = 0;
    bool bLeaving = false;
    int nKind = 0;
    UINT nRole = 0;
    int nGroup = -1;
    BYTE nDynamic = 0;
    int nObject = 0;
    int nPlacement = 0;
    bool bLifetime = false;
    UINT nLifetime = 0;
    Check(buffer.GetByte(nStore) && buffer.GetByte(nWhere) && buffer.GetBool(bLeaving) && buffer.GetInt(nKind) &&
          buffer.GetUInt(nRole) && buffer.GetInt(nGroup) && buffer.GetByte(nDynamic) && buffer.GetInt(nObject) &&
          buffer.GetInt(nPlacement) && buffer.GetBool(bLifetime) && buffer.GetUInt(nLifetime));
    if (nStore > CPhysicsObjectBaseStore::DYNAMIC_STORE || nWhere > IN_ADD_QUEUE)
        Fail("an object's store is unknown");
    // A soldier's body is accepted only from the dynamic store and from a version that wrote his
    // unit number. Any other record of unit kind fails the test below.
    const bool bUnit = nKind == CPhysicsObjectBase::KIND_UNIT && nVersion >= STATE_VERSION_ORDER &&
                       nStore == CPhysicsObjectBaseStore::DYNAMIC_STORE;
    if (nKind != CPhysicsObjectBase::KIND_BUILDING && nKind != CPhysicsObjectBase::KIND_TERRAIN_PIECE && !bUnit)
        Fail("an object's kind is unknown");
    UINT nSceneOrder = 0;
    if (nVersion >= STATE_VERSION_ORDER)
        Check(buffer.GetUInt(nSceneOrder));
    // Both fields at -1 mark a landed stone's body, the one case where a missing owner is
    // accepted.
    const bool bImpact = !bUnit && nObject == NO_PLACEMENT && nPlacement == NO_PLACEMENT;
    IPhysicsRenderUnit* pBody = nullptr;
    const void* pOwner = nullptr;
    const CPhysicsObjectBase* pDescription = nullptr;
    if (bUnit)
    {
        int nUnit = -1;
        Check(buffer.GetInt(nUnit));
        // The second and third values are form and player here, as SaveObject put them.
        // BodyOfSoldier throws instead of returning null, so its result is used without a test.
        pBody = BodyOfSoldier(SUnitFormPlayerIndex(nUnit, nObject, nPlacement));
        pOwner = pBody->GetUpdater();
        pDescription = pBody->GetPhysicsObject()->GetTemplate();
    }
    else if (nObject == NO_PLACEMENT && nPlacement == NO_PLACEMENT)
        // A landed stone's body: a copy of the impact, owned by no map object.
        pDescription = GetStoneShotManager()->GetImpactDescription();
    else
    {
        pOwner = GetScenery()->GetPlacementAt(nObject, nPlacement);
        pDescription = GetScenery()->GetPlacementDescription(pOwner);
    }
    if ((!pOwner && !bImpact) || !pDescription)
        Fail("an object's placement is not in the map");
    // Held by a unique_ptr because the reads below can still throw; ownership passes to a store
    // further down.
    std::unique_ptr<CPhysicsObjectBase> pLoaded(CreatePhysicsObject(*pDescription, nKind, static_cast<int>(nRole), pOwner));
    pLoaded->SetGroup(nGroup);
    pLoaded->SetDynamicFlag(nDynamic);
    const unsigned int nActors = GetCount(buffer, 12 * 4 + 1);
    // The actors come from the description, not from the stream, so a different number would leave
    // poses without an actor or actors without a pose.
    if (nActors != static_cast<unsigned int>(pLoaded->GetActorCount()))
        Fail("an object's actors are not its description's");
    // Holds an actor's motion between reading and use: the runtime actors do not exist until the
    // object has entered the scene.
    struct SBody
    {
        NxMat34 pose;
        NxVec3 vLinear;
        NxVec3 vAngular;
        bool bSleeping = false;
        bool bGrounded = false;
        bool bPresent = false;
        float fSleepTimer = 0.0f;
        int nActivation = 0;
        // Set when the save carried a sleep timer and activation state; without it the defaults
        // above must not be applied.
        bool bSleepState = false;
    };
    std::vector<SBody> aBodies(nActors);
    for (unsigned int a = 0; a < nActors; ++a)
    {
        pLoaded->GetActor(static_cast<int>(a))->SetPose(GetPose(buffer));
        Check(buffer.GetBool(aBodies[a].bPresent));
        if (!aBodies[a].bPresent)
            continue;
        aBodies[a].pose = GetPose(buffer);
        aBodies[a].vLinear = GetVector(buffer);
        aBodies[a].vAngular = GetVector(buffer);
        Check(buffer.GetBool(aBodies[a].bSleeping) && buffer.GetBool(aBodies[a].bGrounded));
        if (nVersion >= STATE_VERSION_ORDER)
        {
            GetFloats(buffer, &aBodies[a].fSleepTimer, 1);
            Check(buffer.GetInt(aBodies[a].nActivation));
            aBodies[a].bSleepState = true;
        }
    }
    CPhysicsObjectBaseStore& store = nStore == CPhysicsObjectBaseStore::LEVEL_STORE ? *m_pLevelStore : *m_pDynamicStore;
    // Stays usable after the unique_ptr has let go of the object.
    CPhysicsObjectBase* pObject = pLoaded.get();
    // The soldier's hold came back with him; the binding must not set it afresh.
    CUnit* pSoldier = pBody ? pBody->GetUnit() : nullptr;
    const float fHold = pSoldier ? pSoldier->GetKnockdownTimer() : 0.0f;
    // A queued object has no runtime actors yet, so its scene order and motion are read but not
    // applied.
    if (nWhere == IN_ADD_QUEUE)
        store.QueueAdding(pLoaded.release());
    else
    {
        // Role 1 on the first actor marks a trigger.
        const bool bTrigger = pObject->GetActor(0) && pObject->GetActor(0)->GetRole() == 1;
        if (!store.AddObjectToScene(pObject, bTrigger, pOwner))
            Fail("an object cannot enter the scene");
        // Let go only once the store has accepted the object; a failure before this still deletes
        // it.
        pLoaded.release();
        if (pSoldier)
            pSoldier->SetKnockdownTimer(fHold);
        if (nVersion >= STATE_VERSION_ORDER)
            pObject->SetSceneOrder(nSceneOrder);
        for (unsigned int a = 0; a < nActors; ++a)
        {
            NxActor* pActor = store.GetSceneActor(pObject->GetActor(static_cast<int>(a))->GetId());
            // An actor may be missing on either side, in the scene now or in the save then; in
            // both cases it keeps what the description gave it.
            if (!pActor || !aBodies[a].bPresent)
                continue;
            pActor->setGlobalPose(aBodies[a].pose);
            pActor->setLinearVelocity(aBodies[a].vLinear);
            pActor->setAngularVelocity(aBodies[a].vAngular);
            if (aBodies[a].bSleeping)
                pActor->putToSleep();
            if (aBodies[a].bGrounded)
                MarkActorGrounded(*pActor);
            // Comes last, so that the saved timer and activation state stand over whatever the
            // calls before it left.
            if (aBodies[a].bSleepState)
                pActor->restoreSleepState(aBodies[a].fSleepTimer, aBodies[a].nActivation);
        }
    }
    // Done for queued and listed bodies alike, so the soldier's render unit refers to the loaded
    // object and not to its former one.
    if (pBody)
        pBody->AdoptPhysicsObject(pObject);
    if (bLeaving)
        store.QueueRemoval(pObject);
    if (bLifetime)
        store.SetLifetime(pObject, nLifetime);
    return pObject;
}

// Used for saves that hold no form records. Forms without units get no sphere.
void CPhysicsHandler::MakeAllFormTriggers()
{
    if (!gpCore)
        return;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
        for (int f = 0; f < gpCore->GetPlayer(p)->GetFormCount(); ++f)
            if (CForm* pForm = gpCore->GetPlayer(p)->GetForm(f); pForm && pForm->GetUnitCount() > 0)
                AddFormTrigger(pForm);
}

// Gives null unless the body leads to a unit with both a form and a player, since the save names a
// soldier by those two and his unit number.
CUnit* CPhysicsHandler::SoldierOf(const CPhysicsObjectBase& object)
{
    if (object.GetKind() != CPhysicsObjectBase::KIND_UNIT)
        return nullptr;
    const IPhysicsRenderUnit* pBody = static_cast<const CPhysicsObjectUnit&>(object).GetRenderUnit();
    CUnit* pUnit = pBody ? pBody->GetUnit() : nullptr;
    return pUnit && pUnit->GetForm() && pUnit->GetForm()->GetPlayer() ? pUnit : nullptr;
}

// The way back from the saved index to the soldier's body. LoadObject goes on to use the updater,
// the physics object and its template, so a lack of any of these ends the load here.
IPhysicsRenderUnit* CPhysicsHandler::BodyOfSoldier(const SUnitFormPlayerIndex& index)
{
    CForm* pForm = gpCore ? gpCore->GetFormByIndex(index.m_nForm, index.m_nPlayer) : nullptr;
    CUnit* pUnit = pForm ? pForm->GetUnit(index.m_nUnit) : nullptr;
    IRenderUnit* pRenderUnit = pUnit ? pUnit->GetRenderUnit() : nullptr;
    IPhysicsRenderUnit* pBody = pRenderUnit ? pRenderUnit->GetPhysicsRenderUnit() : nullptr;
    if (!pBody || !pBody->GetUpdater() || !pBody->GetPhysicsObject() || !pBody->GetPhysicsObject()->GetTemplate())
        Fail("a soldier's body names no soldier of the battle with a body");
    return pBody;
}
