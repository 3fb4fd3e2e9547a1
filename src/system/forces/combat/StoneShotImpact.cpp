// The stone shot manager's impacts: a landing stone's physics bodies, from the impact
// description, and the debug key's stone from the camera.

#include "system/forces/combat/StoneShotManager.h"

#include "physics/PhysicsActor.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/mfc/FileException.h"
#include "platform/mfc/String.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/core/Core.h"
#include "system/core/CoreShared.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

namespace
{
// Without a core or a logger the text is dropped. It goes out through "%s", so a percent sign in
// it is printed as it stands.
void LogLine(const char* pszText)
{
    if (CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr)
        pLogger->Log(0, 0, "%s", pszText);
}

// The first byte is the version, and Load reads on from the byte after it. A file that does not
// open, a Load that refuses and a read that throws CFileException all end as null.
std::unique_ptr<CPhysicsObjectBase> ReadImpactDescription()
{
    CCryptedFile file;
    if (!file.Open(CStoneShotManager::IMPACT_FILE, 1))
        return nullptr;
    auto pDescription = std::make_unique<CPhysicsObjectBase>();
    try
    {
        BYTE nVersion = 0;
        file.Read(&nVersion, 1);
        if (!pDescription->Load(&file, CString(), nVersion, static_cast<const IPhysicsModel*>(nullptr)))
            return nullptr;
    }
    catch (const CFileException&)
    {
        return nullptr;
    }
    return pDescription;
}
} // namespace

CStoneShotManager::CStoneShotManager() = default;
CStoneShotManager::~CStoneShotManager() = default;

const CPhysicsObjectBase* CStoneShotManager::GetImpactDescription()
{
    if (!m_bImpactRead)
    {
        // Set before the read, so a failed read is neither tried nor logged again at the next
        // stone.
        m_bImpactRead = true;
        m_pImpact = ReadImpactDescription();
        if (!m_pImpact)
            LogLine("CStoneShotManager: the stone impact's description cannot be read; stones land without bodies");
    }
    return m_pImpact.get();
}

void CStoneShotManager::SpawnImpact(const VECTOR& vPoint, const VECTOR& vImpact)
{
    if (!gpPhysicsHandler || !gpPhysicsHandler->GetScene())
        return;
    const CPhysicsObjectBase* pDescription = GetImpactDescription();
    if (!pDescription)
        return;
    // Every impact gets an object of its own; the description stays const and serves the next
    // stone too.
    CPhysicsObjectBase* pImpact = CreatePhysicsObject(*pDescription, CPhysicsObjectBase::KIND_BUILDING, 0, nullptr);
    if (!pImpact)
        return;
    // Flag and pose are set before the object enters the scene, so its bodies start at the impact
    // point.
    pImpact->SetDynamicFlag(1);
    D3DXMATRIX mAt;
    D3DXMatrixTranslation(&mAt, vPoint.x, vPoint.y, vPoint.z);
    pImpact->SetPose(mAt);
    CPhysicsObjectBaseStore& store = *gpPhysicsHandler->GetDynamicObjectStore();
    // The object is still this method's to delete if the store refuses it; once added, it must not
    // be deleted here.
    if (!store.AddObjectToScene(pImpact, false, nullptr))
    {
        delete pImpact;
        return;
    }
    // The scene's actors are found through the IDs of the object's own actors, and an ID without a
    // scene actor is skipped. All pieces get the same velocity, so they set off together.
    for (int i = 0; i < pImpact->GetActorCount(); ++i)
        if (NxActor* pActor = store.GetSceneActor(pImpact->GetActor(i)->GetId()))
        {
            pActor->setCCDMotionThreshold(0.0f);
            pActor->setLinearVelocity(NxVec3(vImpact.x, vImpact.y, vImpact.z));
        }
}

void FireStoneFromCamera(const VECTOR& vEye, const VECTOR& vViewDirection)
{
    if (!gpCore)
        return;
    if (IsNetworkGame() || (gReplayFlags & (REPLAY_RECORD_SYSTEM | REPLAY_PLAY_SYSTEM)))
    {
        LogLine("FireStoneFromCamera: only in a single-player battle that is neither recorded nor replayed");
        return;
    }
    VECTOR vImpact = vViewDirection;
    // A zero direction has no length to divide by; it stays zero and the stone starts at rest.
    if (vImpact.Length() > 0.0f)
        vImpact.Normalize();
    vImpact *= CStoneShotManager::IMPACT_SPEED;
    GetStoneShotManager()->SpawnImpact(vEye, vImpact);
}
