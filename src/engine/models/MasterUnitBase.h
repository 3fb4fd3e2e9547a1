#pragma once
// CMasterUnitBase: what the soldiers of one body kind share; here their physics description.
// Until models are drawn the descriptions come from one file per body kind,
// "Bodies\Body<kind>.phx": a version byte followed by the description as its writer stores it.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <memory>

class CPhysicsObjectBase;
class CPhysicsHandler;
class IPhysicsModel;
class IPhysicsUpdater;

class CMasterUnitBase
{
public:
    static constexpr BYTE BODY_FILE_VERSION = 125;

    CMasterUnitBase();
    ~CMasterUnitBase();
    CMasterUnitBase(const CMasterUnitBase&) = delete;
    CMasterUnitBase& operator=(const CMasterUnitBase&) = delete;

    // False, logged, for a file that is missing or does not hold a whole description; the
    // master unit then has none.
    bool LoadPhysicsDescription(const CString& sPath, CPhysicsHandler* pHandler, const IPhysicsModel& model);
    // Writes the description in the layout LoadPhysicsDescription reads.
    static bool SavePhysicsDescription(const CString& sPath, const CPhysicsObjectBase& description);
    const CPhysicsObjectBase* GetPhysicsDescription() const { return m_pPhysics.get(); }
    void SetPhysicsDescription(std::unique_ptr<CPhysicsObjectBase> pDescription);

    // A soldier's body of role 1 bound to the updater; none without a description or an updater.
    CPhysicsObjectBase* CreatePhysicsInstance(IPhysicsUpdater* pUpdater) const;

    static CString GetBodyFileName(int nBodyKind);
    // The master unit of a body kind, its description read at the first call (relative to the
    // data root); none for an unknown kind or a file that cannot be read. Lives for the process
    // (the objects made from it point at it) unless ReleaseBodyMasterUnits forgets it.
    static const CMasterUnitBase* GetBodyMasterUnit(int nBodyKind);
    static void ReleaseBodyMasterUnits();

private:
    std::unique_ptr<CPhysicsObjectBase> m_pPhysics;
};
