// The handler's part of the battle save that keeps the runtime's order: which serial each actor
// of the scene had and which pairs touched, so that a loaded battle goes on as the saved one.

#include "physics/PhysicsHandler.h"

#include "physics/PhysicsActor.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsPresentation.h"
#include "platform/mfc/String.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

namespace
{
// The fewest bits of a name record (four integers, two serials) and of a pair: a packed save
// packs each integer into as few as one bit.
constexpr unsigned int NAME_RECORD_BITS = 6;
constexpr unsigned int PAIR_RECORD_BITS = 2;
// Two frames of twelve values.
constexpr unsigned int JOINT_RECORD_BITS = 24;

[[noreturn]] void Fail(const char* pszWhat)
{
    throw CString("CPhysicsHandler::LoadOrder: ") + pszWhat;
}

// Turns a false return from the stream into the thrown message, so the code after a checked read
// can rely on the value.
void Check(bool bOk)
{
    if (!bOk)
        Fail("the stream ends early");
}

// Reads a record count and refuses one that the rest of the stream cannot hold even at the
// smallest record size. Callers size a vector from the result, so the test has to come before the
// allocation.
unsigned int GetCount(CSLBuffer& buffer, unsigned int nRecordBits)
{
    UINT n = 0;
    Check(buffer.GetUInt(n));
    // The product is taken in 64 bits: 0x80000000 pairs of 2 bits would wrap to 0 in 32 bits and
    // pass.
    if (static_cast<std::uint64_t>(n) * nRecordBits > buffer.GetRemainingBits())
        Fail("a count runs past the data");
    return n;
}

// A unit without a render unit, or a render unit without a physics body, gives null; callers test
// the result instead of the steps between.
CPhysicsObjectBase* BodyObjectOf(const CUnit* pUnit)
{
    IRenderUnit* pRenderUnit = pUnit ? pUnit->GetRenderUnit() : nullptr;
    IPhysicsRenderUnit* pBody = pRenderUnit ? pRenderUnit->GetPhysicsRenderUnit() : nullptr;
    return pBody ? pBody->GetPhysicsObject() : nullptr;
}

IPhysicsUpdater* UpdaterOf(const CUnit* pUnit)
{
    IRenderUnit* pRenderUnit = pUnit ? pUnit->GetRenderUnit() : nullptr;
    IPhysicsRenderUnit* pBody = pRenderUnit ? pRenderUnit->GetPhysicsRenderUnit() : nullptr;
    return pBody ? pBody->GetUpdater() : nullptr;
}

void PutPairs(CSLBuffer& buffer, const std::vector<std::pair<NxU32, NxU32>>& aPairs)
{
    Check(buffer.PutUInt(static_cast<UINT>(aPairs.size())));
    for (const auto& pair : aPairs)
        Check(buffer.PutUInt(pair.first) && buffer.PutUInt(pair.second));
}

// A pose: rotation row by row, then translation; the stream refuses values that are not finite.
void PutPose(CSLBuffer& buffer, const NxMat34& pose)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Check(buffer.PutFloat(pose.M.m[r][c]));
    for (float f : {pose.t.x, pose.t.y, pose.t.z})
        Check(buffer.PutFloat(f));
}

NxMat34 GetPose(CSLBuffer& buffer)
{
    NxMat34 pose;
    float f[12];
    // A failed read has two causes, and RefusedAFloat tells a value that is not finite from the
    // end of the data.
    for (float& v : f)
        if (!buffer.GetFloat(v))
            Fail(buffer.RefusedAFloat() ? "a joint's frame is not finite" : "the stream ends early");
    // Mirrors the order in PutPose: row 1, column 2 comes from f[5], and f[9] to f[11] are the
    // translation.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.M.m[r][c] = f[3 * r + c];
    pose.t = NxVec3(f[9], f[10], f[11]);
    return pose;
}

std::vector<std::pair<NxU32, NxU32>> GetPairs(CSLBuffer& buffer)
{
    std::vector<std::pair<NxU32, NxU32>> aPairs(GetCount(buffer, PAIR_RECORD_BITS));
    for (auto& pair : aPairs)
    {
        UINT a = 0;
        UINT b = 0;
        Check(buffer.GetUInt(a) && buffer.GetUInt(b));
        pair = {a, b};
    }
    return aPairs;
}
} // namespace

// Gives the scene's actors names that do not depend on pointers or ids: who made the actor, then
// its place with that maker. Saving and loading both walk this same list, so a change to the
// numbering here makes the names in existing saves point elsewhere. For example, actor 1 of the
// body of unit 4 in form record 2 is {MADE_BY_FORM, 2, 4, 1}.
std::vector<std::pair<CPhysicsHandler::ActorName, NxActor*>> CPhysicsHandler::NamedActors() const
{
    std::vector<std::pair<ActorName, NxActor*>> aNamed;
    std::set<const NxActor*> named;
    // Null actors are passed over, as for an object with no runtime actor, and an actor reached
    // twice keeps its first name. The order of the three passes therefore matters.
    const auto Name = [&](const ActorName& name, NxActor* pActor) {
        if (pActor && named.insert(pActor).second)
            aNamed.emplace_back(name, pActor);
    };
    const auto aObjects = SavedObjects();
    for (std::size_t i = 0; i < aObjects.size(); ++i)
        for (int a = 0; a < aObjects[i].second->GetActorCount(); ++a)
            Name({MADE_BY_OBJECT, static_cast<int>(i), a, 0},
                 aObjects[i].first->GetSceneActor(aObjects[i].second->GetActor(a)->GetId()));
    for (std::size_t r = 0; r < m_aFormTriggers.size(); ++r)
    {
        const SFormTriggerInfo& record = *m_aFormTriggers[r];
        // Unit -1 stands for the form's own sphere, so it cannot collide with a unit's body, whose
        // number starts at 0.
        Name({MADE_BY_FORM, static_cast<int>(r), -1, 0}, record.pActor);
        for (int u = 0; record.pForm && u < record.pForm->GetUnitCount(); ++u)
        {
            const CPhysicsObjectBase* pObject = BodyObjectOf(record.pForm->GetUnit(u));
            // Soldiers' bodies outside the level store are not named here; a thrown one in the
            // dynamic store already got its name through SavedObjects.
            if (!pObject || !m_pLevelStore->Contains(pObject))
                continue;
            for (int a = 0; a < pObject->GetActorCount(); ++a)
                Name({MADE_BY_FORM, static_cast<int>(r), u, a}, m_pLevelStore->GetSceneActor(pObject->GetActor(a)->GetId()));
        }
    }
    for (std::size_t c = 0; c < m_aCells.size(); ++c)
    {
        Name({MADE_BY_CELL, static_cast<int>(c), 0, 0}, m_aCells[c]->pTriggerActor);
        Name({MADE_BY_CELL, static_cast<int>(c), 1, 0}, m_aCells[c]->pHeightFieldActor);
    }
    return aNamed;
}

// Writes a scene flag, the named actors with their serials, the next serials, the two pair lists
// and the joint frames. LoadOrder reads the same sequence. Without a scene the flag is all there
// is.
void CPhysicsHandler::SaveOrder(CSLBuffer& buffer) const
{
    if (!m_pScene)
    {
        Check(buffer.PutBool(false));
        return;
    }
    Check(buffer.PutBool(true));
    const auto aNamed = NamedActors();
    Check(buffer.PutUInt(static_cast<UINT>(aNamed.size())));
    for (const auto& [name, pActor] : aNamed)
    {
        for (int n : name)
            Check(buffer.PutInt(n));
        Check(buffer.PutUInt(pActor->getSerial()) && buffer.PutUInt(pActor->getFirstShapeSerial()));
    }
    const NxScene::NxOrderState state = m_pScene->getOrderState();
    Check(buffer.PutUInt(state.nNextActorSerial) && buffer.PutUInt(state.nNextShapeSerial));
    PutPairs(buffer, state.aTouching);
    PutPairs(buffer, state.aOverlapping);
    // Joints are written without names; a frame pair finds its joint again by position alone, so
    // SavedJoints must give the same order after a load.
    const std::vector<NxJoint*> aJoints = SavedJoints();
    Check(buffer.PutUInt(static_cast<UINT>(aJoints.size())));
    for (const NxJoint* pJoint : aJoints)
    {
        NxMat34 frames[2];
        pJoint->getLocalFrames(frames[0], frames[1]);
        PutPose(buffer, frames[0]);
        PutPose(buffer, frames[1]);
    }
}

// Follows the order of SavedObjects and, within an object, its joint numbers. Joints with no
// runtime counterpart are left out on both sides.
std::vector<NxJoint*> CPhysicsHandler::SavedJoints() const
{
    std::vector<NxJoint*> aJoints;
    for (const auto& [pStore, pObject] : SavedObjects())
        for (int j = 0; j < pObject->GetJointCount(); ++j)
            if (NxJoint* pJoint = pStore->GetSceneJoint(pObject->GetJoint(j)->GetId()))
                aJoints.push_back(pJoint);
    return aJoints;
}

// Puts a soldier's body back into the level store if the save named it there and neither store
// holds it now. A name that does not fit is ignored here; LoadOrder fails later when it looks the
// name up.
void CPhysicsHandler::RestoreFormBody(const ActorName& name)
{
    // A negative unit number is the form's sphere, which has no body to restore.
    if (name[0] != MADE_BY_FORM || name[1] < 0 || name[1] >= static_cast<int>(m_aFormTriggers.size()) || name[2] < 0)
        return;
    CForm* pForm = m_aFormTriggers[static_cast<std::size_t>(name[1])]->pForm;
    const CUnit* pUnit = pForm && name[2] < pForm->GetUnitCount() ? pForm->GetUnit(name[2]) : nullptr;
    CPhysicsObjectBase* pObject = BodyObjectOf(pUnit);
    IPhysicsUpdater* pUpdater = UpdaterOf(pUnit);
    if (!pObject || !pUpdater || m_pLevelStore->Contains(pObject) || m_pDynamicStore->Contains(pObject))
        return;
    // The hold is the soldier's own, loaded with him; the binding must not set it afresh.
    CUnit* pSoldier = pForm->GetUnit(name[2]);
    const float fHold = pSoldier->GetKnockdownTimer();
    if (m_pLevelStore->AddObjectToScene(pObject, true, pUpdater))
        pSoldier->SetKnockdownTimer(fHold);
}

// Expects the objects, form records and cells to be loaded already, since the saved names are
// looked up among the actors these have put in the scene. Serials, pairs and counters are read in
// full before the scene is changed.
void CPhysicsHandler::LoadOrder(CSLBuffer& buffer)
{
    bool bScene = false;
    Check(buffer.GetBool(bScene));
    if (!bScene)
        return;
    if (!m_pScene)
        Fail("the save has a scene and the battle none");
    struct SSaved
    {
        ActorName name{};
        UINT nSerial = 0;
        UINT nFirstShapeSerial = 0;
    };
    std::vector<SSaved> aSaved(GetCount(buffer, NAME_RECORD_BITS));
    for (SSaved& saved : aSaved)
    {
        for (int& n : saved.name)
            Check(buffer.GetInt(n));
        Check(buffer.GetUInt(saved.nSerial) && buffer.GetUInt(saved.nFirstShapeSerial));
    }
    NxScene::NxOrderState state;
    Check(buffer.GetUInt(state.nNextActorSerial) && buffer.GetUInt(state.nNextShapeSerial));
    state.aTouching = GetPairs(buffer);
    state.aOverlapping = GetPairs(buffer);

    // One call per body is enough, so the name of its actor 0 stands for the whole body.
    for (const SSaved& saved : aSaved)
        if (saved.name[0] == MADE_BY_FORM && saved.name[3] == 0)
            RestoreFormBody(saved.name);
    // Built after the bodies are restored; earlier, their actors would be missing and the lookup
    // below would fail.
    std::map<ActorName, NxActor*> named;
    for (const auto& [name, pActor] : NamedActors())
        named[name] = pActor;
    std::vector<NxScene::NxActorSerials> aSerials;
    for (const SSaved& saved : aSaved)
    {
        const auto it = named.find(saved.name);
        if (it == named.end())
            Fail("an actor's number names nothing of the scene");
        aSerials.push_back({it->second, saved.nSerial, saved.nFirstShapeSerial});
    }
    // Serials and pairs go in together, because the pairs refer to actors by serial and mean
    // nothing under the numbers a load hands out.
    if (!m_pScene->restoreOrderState(state, aSerials))
        Fail("the actors' numbers clash or a pair names no actor");
    // The joints' frames as the saved scene held them, not as their bodies' poses give them anew.
    const std::vector<NxJoint*> aJoints = SavedJoints();
    // The frames carry no joint names, so a differing count would shift them onto the wrong
    // joints.
    if (GetCount(buffer, JOINT_RECORD_BITS) != aJoints.size())
        Fail("the joints are not the saved objects'");
    for (NxJoint* pJoint : aJoints)
    {
        const NxMat34 frame0 = GetPose(buffer);
        const NxMat34 frame1 = GetPose(buffer);
        pJoint->restoreLocalFrames(frame0, frame1);
    }
}
