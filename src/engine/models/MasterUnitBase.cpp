#include "engine/models/MasterUnitBase.h"

#include "engine/models/HierarchyMeshUpdaterBody.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/Logger.h"

#include <array>

namespace
{
struct SBodyMasterUnit
{
    std::unique_ptr<CMasterUnitBase> pMaster;
    bool bTried = false;
};
std::array<SBodyMasterUnit, CHierarchyMeshUpdaterBody::BODY_KINDS> gBodyMasterUnits;
} // namespace

CMasterUnitBase::CMasterUnitBase() = default;
CMasterUnitBase::~CMasterUnitBase() = default;

void CMasterUnitBase::SetPhysicsDescription(std::unique_ptr<CPhysicsObjectBase> pDescription)
{
    m_pPhysics = std::move(pDescription);
}

bool CMasterUnitBase::LoadPhysicsDescription(const CString& sPath, CPhysicsHandler* pHandler, const IPhysicsModel& model)
{
    m_pPhysics.reset();
    CCryptedFile file;
    if (!file.Open(sPath, 1))
    {
        CoreLog(LOG_KERNEL, 1, "CMasterUnitBase::LoadPhysicsDescription: cannot open %s", static_cast<const char*>(sPath));
        return false;
    }
    auto pDescription = std::make_unique<CPhysicsObjectBase>(pHandler);
    bool bRead = false;
    try
    {
        BYTE nVersion = 0;
        file.Read(&nVersion, 1);
        bRead = pDescription->Load(&file, sPath, nVersion, &model) && file.IsEOF();
    }
    catch (const CFileException&)
    {
        bRead = false;
    }
    if (!bRead)
    {
        CoreLog(LOG_KERNEL, 1, "CMasterUnitBase::LoadPhysicsDescription: %s holds no whole description",
                static_cast<const char*>(sPath));
        return false;
    }
    m_pPhysics = std::move(pDescription);
    return true;
}

bool CMasterUnitBase::SavePhysicsDescription(const CString& sPath, const CPhysicsObjectBase& description)
{
    CCryptedFile file;
    if (!file.Open(sPath, 0))
        return false;
    const BYTE nVersion = BODY_FILE_VERSION;
    file.Write(&nVersion, 1);
    description.Save(&file, sPath, nVersion);
    return file.Close();
}

CPhysicsObjectBase* CMasterUnitBase::CreatePhysicsInstance(IPhysicsUpdater* pUpdater) const
{
    if (!m_pPhysics || !pUpdater)
        return nullptr;
    return CreatePhysicsObject(*m_pPhysics, CPhysicsObjectBase::KIND_UNIT, 1, pUpdater);
}

CString CMasterUnitBase::GetBodyFileName(int nBodyKind)
{
    CString sName;
    sName.Format(".\\Bodies\\Body%d.phx", nBodyKind);
    return sName;
}

const CMasterUnitBase* CMasterUnitBase::GetBodyMasterUnit(int nBodyKind)
{
    if (nBodyKind < 0 || nBodyKind >= CHierarchyMeshUpdaterBody::BODY_KINDS)
        return nullptr;
    SBodyMasterUnit& entry = gBodyMasterUnits[static_cast<std::size_t>(nBodyKind)];
    if (!entry.bTried)
    {
        entry.bTried = true;
        auto pMaster = std::make_unique<CMasterUnitBase>();
        const CHierarchyMeshUpdaterBody model(nBodyKind);
        // Bodies are spheres and capsules: nothing to cook, so no handler is needed, and the
        // description outlives every handler whose objects copy it.
        if (pMaster->LoadPhysicsDescription(GetBodyFileName(nBodyKind), nullptr, model))
            entry.pMaster = std::move(pMaster);
    }
    return entry.pMaster.get();
}

void CMasterUnitBase::ReleaseBodyMasterUnits()
{
    for (SBodyMasterUnit& entry : gBodyMasterUnits)
    {
        entry.pMaster.reset();
        entry.bTried = false;
    }
}
