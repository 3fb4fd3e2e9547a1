// Writes the physics descriptions the battle reads before models bring their own: the landing
// catapult stone (a stone of group 12 and its pieces) into data/Models/Catapult_golyo/.
// Usage: make_physics_data DATA_DIR   (scripts/check-physics-data.sh compares the result)

#include "physics/PhysicsActor.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsSphereShape.h"
#include "platform/mfc/String.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The description format of the newest map files.
constexpr BYTE DESCRIPTION_VERSION = 125;

// Takes over the shape and passes it on to the new actor, which then goes to the description; the
// returned pointer is only a handle that the callers here ignore.
CPhysicsActor* AddActor(CPhysicsObjectBase& description, const NxVec3& vAt, std::unique_ptr<CPhysicsShape> pShape)
{
    auto* pActor = new CPhysicsActor();
    NxMat34 pose;
    // Only the translation is set; the rotation stays as NxMat34's default constructor leaves it.
    pose.t = vAt;
    pActor->SetPose(pose);
    pActor->AddShape(std::move(pShape));
    description.AddActor(pActor);
    return pActor;
}

void BuildStoneImpact(CPhysicsObjectBase& description)
{
    description.SetGroup(CPhysicsHandler::GROUP_FLYING_STONE);
    auto pStone = std::make_unique<CPhysicsSphereShape>();
    pStone->SetKind(CPhysicsShape::KIND_SPHERE);
    pStone->SetRadius(15.0f);
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f), std::move(pStone));
    // Two chips that break off with it.
    for (const NxVec3& vAt : {NxVec3(25.0f, 0.0f, 5.0f), NxVec3(-20.0f, 15.0f, 5.0f)})
    {
        // Both chip centres lie about 25.5 from the stone's centre (25² + 5² and 20² + 15² + 5²
        // are both 650), so the boxes start clear of the sphere of radius 15.
        auto pChip = std::make_unique<CPhysicsBoxShape>();
        pChip->SetKind(CPhysicsShape::KIND_BOX);
        pChip->SetDimensions(NxVec3(6.0f, 5.0f, 4.0f));
        AddActor(description, vAt, std::move(pChip));
    }
}

bool WriteDescription(const CPhysicsObjectBase& description, const std::filesystem::path& file)
{
    std::error_code error;
    // Must come before Open, which needs the folder; one that already exists is no error, and a
    // failure lands in the error code instead of throwing.
    std::filesystem::create_directories(file.parent_path(), error);
    CCryptedFile out;
    if (error || !out.Open(file.string().c_str(), 0))
        return false;
    // The leading byte and the version given to Save come from one constant, so the layout matches
    // what the file announces.
    out.Write(&DESCRIPTION_VERSION, 1);
    description.Save(&out, CString(), DESCRIPTION_VERSION);
    return out.Close();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    std::string sFile = CStoneShotManager::IMPACT_FILE;
    // Backslashes separate folders only on Windows; elsewhere they would become part of one long
    // file name.
    std::replace(sFile.begin(), sFile.end(), '\\', '/');
    CPhysicsObjectBase impact;
    BuildStoneImpact(impact);
    if (!WriteDescription(impact, std::filesystem::path(argv[1]) / sFile))
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], sFile.c_str());
        return 1;
    }
    std::printf("%s\n", sFile.c_str());
    return 0;
}
