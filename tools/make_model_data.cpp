// Writes the model files the model tests read, with the system's own writers, into a data root
// of their own (tests/models/data/): a one-frame rigid model, a skinned model on a small bone
// tree, animations with tracks of different lengths and event times, a model with an effect, a
// physics description and text lists, a model 20 wide and 10 high for the impostors, a siege
// engine with its own skeleton and animations whose text lists name a container piece, a text
// model piece, a name that climbs out of its folder and a lower-case ".kmf" piece, a character
// project with three frame roots, one animation with its closing line and one without, a unit
// type's model for the man's skeleton with two material variants and a mesh on a frame the
// skeleton lacks (its own animation and physics are the store's to give), and the
// shared skeletons: the man's with animations named as the unit types' lists name them (and one
// no list names), the horse's, the man's cut short, and the man's with the walk and the runs
// that two unit types' billboards need besides.
// Usage: make_model_data DATA_DIR   (scripts/check-model-data.sh compares the result)

#include "engine/effects/EffectBase.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/scene/MaterialArray.h"
#include "system/foundation/files/CryptedFile.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsObjectBase.h"
#include "tests/support/MeshImportWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct SModelFile
{
    std::unique_ptr<CHierarchyMesh> pMesh;
    std::vector<std::unique_ptr<CHierarchyAnimation>> aAnimations;
    std::vector<ANIMTYPE> aAnimTypes;
    std::vector<std::unique_ptr<CEffectBase>> aEffects;
    std::unique_ptr<CPhysicsObjectBase> pPhysics;
    std::map<int, std::vector<CString>> mapTextLists;
};

std::unique_ptr<CMesh> MakeMesh(const char* pszName, const D3DXVECTOR3& vCenter, const D3DXVECTOR3& vSize,
                                const std::vector<const char*>& aBones = {})
{
    auto pMesh = std::make_unique<CMesh>();
    pMesh->m_sName = pszName;
    pMesh->m_vCenter = vCenter;
    pMesh->m_vSize = vSize;
    pMesh->m_vAverage = vCenter;
    pMesh->m_fRadius = 0.5f * std::sqrt(vSize.x * vSize.x + vSize.y * vSize.y);
    for (const char* pszBone : aBones)
    {
        SMeshBone bone;
        bone.m_sName = pszBone;
        pMesh->m_pBones.push_back(bone);
    }
    pMesh->m_iBoneCount = static_cast<int>(aBones.size());
    return pMesh;
}

CHierarchyFrame* AddFrame(CHierarchyMesh& model, CHierarchyFrame* pParent, const char* pszName, float fZ)
{
    auto pFrame = std::make_unique<CHierarchyFrame>(&model);
    pFrame->SetName(pszName);
    pFrame->DetermineBodyPart();
    D3DXMatrixTranslation(&pFrame->m_mTransform1, 0.0f, 0.0f, fZ);
    pFrame->ComposeLocal();
    return pParent->AddChild(std::move(pFrame));
}

// A model of one root frame carrying one mesh of the box.
std::unique_ptr<CHierarchyMesh> RigidModel(const char* pszName, const D3DXVECTOR3& vSize)
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    pModel->SetNames(pszName, "No Mark");
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    pRoot->AddMesh(MakeMesh(pszName, D3DXVECTOR3(0.0f, 0.0f, vSize.z / 2), vSize));
    pModel->SetRoot(pRoot);
    return pModel;
}

std::unique_ptr<CHierarchyMesh> SkinnedModel()
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    pModel->SetNames("Soldier", "No Mark");
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    CHierarchyFrame* pHips = AddFrame(*pModel, pRoot, "Bip01_Pelvis", 1.0f);
    CHierarchyFrame* pSpine = AddFrame(*pModel, pHips, "Model::spine", 0.3f);
    AddFrame(*pModel, pSpine, "Model::head", 0.6f);
    AddFrame(*pModel, pSpine, "Bip01_R_Hand", 0.4f);
    AddFrame(*pModel, pHips, "Model::LeftFoot", -0.9f);
    pRoot->AddMesh(MakeMesh("Body", D3DXVECTOR3(0.0f, 0.0f, 0.9f), D3DXVECTOR3(0.6f, 0.4f, 1.8f),
                            {"Bip01_Pelvis", "Model::spine", "Model::head", "Bip01_R_Hand", "Model::LeftFoot"}));
    pModel->SetRoot(pRoot);
    pModel->AddAnimType(ANIM_TYPE_COUNT - 1);
    return pModel;
}

std::unique_ptr<CHierarchyAnimation> Animation(const char* pszName, DWORD dwEventTime,
                                               const std::vector<std::pair<const char*, DWORD>>& aTracks)
{
    auto pAnimation = std::make_unique<CHierarchyAnimation>();
    pAnimation->SetName(pszName);
    for (const auto& [pszFrame, dwLast] : aTracks)
    {
        auto pTrack = std::make_unique<CHierarchyFrame>();
        pTrack->SetName(pszFrame);
        pTrack->SetAnimationFrameName(pszFrame);
        for (DWORD dwTime : {DWORD{0}, dwLast / 2, dwLast, dwLast + 10})
        {
            D3DXMATRIX m;
            D3DXMatrixRotationZ(&m, static_cast<float>(dwTime) * 0.01f);
            pTrack->AddKey(dwTime, m);
        }
        pTrack->UpdateLastKeyTime();
        pAnimation->AddTrack(std::move(pTrack));
    }
    pAnimation->ComputeLength();
    pAnimation->PadTracks();
    pAnimation->SetEventTime(dwEventTime);
    return pAnimation;
}

std::unique_ptr<CPhysicsObjectBase> CrateBody()
{
    auto pDescription = std::make_unique<CPhysicsObjectBase>();
    auto pBox = std::make_unique<CPhysicsBoxShape>();
    pBox->SetKind(CPhysicsShape::KIND_BOX);
    pBox->SetDimensions(NxVec3(1.0f, 1.0f, 1.0f));
    auto* pActor = new CPhysicsActor();
    pActor->AddShape(std::move(pBox));
    pDescription->AddActor(pActor);
    return pDescription;
}

// The man's skeleton: frames named for their body parts, a mesh on it that the store drops.
std::unique_ptr<CHierarchyMesh> ManSkeleton()
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    pModel->SetNames("MainSkeleton", "No Mark");
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    CHierarchyFrame* pHips = AddFrame(*pModel, pRoot, "Model::hips", 1.0f);
    CHierarchyFrame* pSpine = AddFrame(*pModel, pHips, "Model::spine", 0.3f);
    CHierarchyFrame* pNeck = AddFrame(*pModel, pSpine, "Model::Neck", 0.4f);
    AddFrame(*pModel, pNeck, "Model::head", 0.2f);
    CHierarchyFrame* pShoulder = AddFrame(*pModel, pSpine, "Model::RightShoulder", 0.35f);
    AddFrame(*pModel, pShoulder, "Model::RightHand", -0.5f);
    AddFrame(*pModel, pHips, "Model::LeftUpleg", -0.1f);
    pRoot->AddMesh(MakeMesh("Body", D3DXVECTOR3(0.0f, 0.0f, 0.9f), D3DXVECTOR3(0.6f, 0.4f, 1.8f),
                            {"Model::hips", "Model::spine", "Model::head", "Model::RightHand"}));
    pModel->SetRoot(pRoot);
    return pModel;
}

// Material variants of one material each; the first culls clockwise, the others counter-clockwise.
void AddVariants(CMesh& mesh, int nVariants)
{
    for (int v = 0; v < nVariants; ++v)
    {
        auto* pArray = new CMaterialArray();
        auto* pMaterial = new CMaterial();
        pMaterial->m_sName.Format("%s_%d", mesh.m_sName.GetString(), v);
        pMaterial->m_nCullMode = v == 0 ? 2 : CMaterial::CULL_CCW;
        pArray->m_aMaterials.Add(pMaterial);
        mesh.AddMaterial(pArray);
    }
}

// A unit type's model for the man's skeleton: two skinned meshes with two material variants on
// the skeleton's frames, and a cape on a frame the skeleton lacks.
std::unique_ptr<CHierarchyMesh> CommonizedUnitModel()
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    pModel->SetNames("Footman", "No Mark");
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    CHierarchyFrame* pHips = AddFrame(*pModel, pRoot, "Model::hips", 1.0f);
    CHierarchyFrame* pSpine = AddFrame(*pModel, pHips, "Model::spine", 0.3f);
    CHierarchyFrame* pCape = AddFrame(*pModel, pSpine, "Model::Cape", 0.2f);
    auto pBody = MakeMesh("Body", D3DXVECTOR3(0.0f, 0.0f, 0.9f), D3DXVECTOR3(0.6f, 0.4f, 1.8f),
                          {"Model::hips", "Model::spine", "Model::head"});
    AddVariants(*pBody, 2);
    pHips->AddMesh(std::move(pBody));
    auto pArms = MakeMesh("Arms", D3DXVECTOR3(0.0f, 0.0f, 1.3f), D3DXVECTOR3(0.8f, 0.2f, 0.3f),
                          {"Model::RightHand", "Model::spine"});
    AddVariants(*pArms, 2);
    pSpine->AddMesh(std::move(pArms));
    auto pCapeMesh = MakeMesh("Cape", D3DXVECTOR3(0.0f, 0.2f, 1.2f), D3DXVECTOR3(0.5f, 0.1f, 1.0f), {"Model::Cape"});
    AddVariants(*pCapeMesh, 1);
    pCape->AddMesh(std::move(pCapeMesh));
    pModel->SetRoot(pRoot);
    return pModel;
}

std::unique_ptr<CHierarchyMesh> HorseSkeleton()
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    pModel->SetNames("MainSkeletonHorse", "No Mark");
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    CHierarchyFrame* pHips = AddFrame(*pModel, pRoot, "Model::horse_hips", 1.4f);
    CHierarchyFrame* pSpine = AddFrame(*pModel, pHips, "Model::horse_spine1", 0.2f);
    AddFrame(*pModel, pSpine, "Model::horse_head", 0.5f);
    pModel->SetRoot(pRoot);
    return pModel;
}

// The man's animations: the two deaths stored the other way round from the lists' order, two
// attacks of different lengths and event times, two idle variants and an idle no list names.
SModelFile ManSkeletonFile()
{
    SModelFile file;
    file.pMesh = ManSkeleton();
    const struct
    {
        const char* pszName;
        ANIMTYPE eType;
        DWORD dwEventTime;
        std::vector<std::pair<const char*, DWORD>> aTracks;
    } aAnimations[] = {
        {"man_death_02", 4, 300, {{"Model::hips", 500}, {"Model::spine", 500}}},
        {"man_death_01", 4, 250, {{"Model::hips", 400}}},
        {"man_sword_attack_t1_01_loop", 3, 200, {{"Model::RightHand", 400}, {"Model::spine", 300}}},
        {"man_sword_attack_t1_02_loop", 3, 350, {{"Model::RightHand", 600}}},
        {"man_sword_shield_idle_01", 0, 0, {{"Model::Neck", 800}}},
        {"man_sword_shield_idle_02", 0, 0, {{"Model::head", 900}, {"Model::Tail", 900}}},
        {"man_unlisted_idle", 0, 0, {{"Model::spine", 100}}},
    };
    for (const auto& a : aAnimations)
    {
        file.aAnimations.push_back(Animation(a.pszName, a.dwEventTime, a.aTracks));
        file.aAnimTypes.push_back(a.eType);
    }
    file.pPhysics = CrateBody();
    return file;
}

SModelFile HorseSkeletonFile()
{
    SModelFile file;
    file.pMesh = HorseSkeleton();
    file.aAnimations.push_back(Animation("horse_run", 0, {{"Model::horse_hips", 300}}));
    file.aAnimations.push_back(Animation("horse_death1", 150, {{"Model::horse_spine1", 450}}));
    file.aAnimTypes = {2, 4};
    return file;
}

bool Write(const std::filesystem::path& file, SModelFile& model)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return false;
    CKMFDataIO writer(file.string().c_str(), false);
    writer.m_pMesh = model.pMesh.get();
    for (const auto& p : model.aAnimations)
        writer.m_aAnimations.push_back(p.get());
    writer.m_aAnimTypes = model.aAnimTypes;
    for (const auto& p : model.aEffects)
        writer.m_aEffects.push_back(p.get());
    writer.m_pPhysics = model.pPhysics.get();
    writer.m_mapTextLists = model.mapTextLists;
    return writer.Serialize();
}
// A text model piece in the editor's model import form, whose writer is the tests' own (the
// system reads the form only): one mesh of a box 0.2 x 0.2 x 1 standing on z = 0.
bool WriteTextModel(const std::filesystem::path& file, const char* pszName)
{
    SModelImportForm form;
    form.sName = pszName;
    form.aCentre = {0.0f, 0.0f, 0.5f};
    form.aSize = {0.2f, 0.2f, 1.0f};
    form.fRadius = 0.5f * std::sqrt(0.2f * 0.2f + 0.2f * 0.2f);
    std::ofstream out(file, std::ios::binary);
    const std::string sBytes = WriteModelImport(form);
    out.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
    return static_cast<bool>(out);
}

// The character project's bytes: section lines end with a line feed; frames and tracks are in
// the frame import form, each tree and track flagged by a byte 1 and closed by a byte 0.
class CProjectBytes
{
public:
    CProjectBytes& Line(const char* psz)
    {
        m_s += psz;
        m_s += '\n';
        return *this;
    }
    CProjectBytes& FrameTree(const char* pszName)
    {
        m_s += '\1';
        Text("Frame");
        Frame(pszName);
        m_s += '\0'; // no children
        m_s += '\0'; // no further tree
        return *this;
    }
    CProjectBytes& Animation(const char* pszTrack, int nType)
    {
        m_s += '\1';
        Text("Track");
        Frame(pszTrack);
        m_s += '\0';
        m_s.append(reinterpret_cast<const char*>(&nType), sizeof(nType));
        return *this;
    }
    const std::string& Bytes() const { return m_s; }

private:
    void Text(const char* psz)
    {
        m_s += psz;
        m_s += '\0';
    }
    void Frame(const char* pszName)
    {
        Text(pszName);
        Text(pszName);
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        for (int i = 0; i < 5; ++i)
            m_s.append(reinterpret_cast<const char*>(&m), sizeof(m));
        const int nNone = 0;
        for (int i = 0; i < 4; ++i) // positions, rotations, scales, matrices
            m_s.append(reinterpret_cast<const char*>(&nNone), sizeof(nNone));
        m_s += '\0'; // no meshes
    }
    std::string m_s;
};

bool WriteProject(const std::filesystem::path& file)
{
    CProjectBytes project;
    project.Line("Tolmen Character Project").Line("Frame Root").FrameTree("Root").Line("End Frame Root");
    project.Line("Animation Frame Root").Animation("Root", 1).Line("End Animation Frame Root");
    project.Line("Frame Root").FrameTree("Root").Line("End Frame Root");
    project.Line("Animation Frame Root").Animation("Root", 10).Line("Unclosed").Line("Frame Root");
    project.FrameTree("Root").Line("End Frame Root").Line("End");
    std::ofstream out(file, std::ios::binary);
    out << project.Bytes();
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::vector<std::pair<std::string, SModelFile>> aFiles;

    SModelFile rigid;
    rigid.pMesh = RigidModel("Barrel", D3DXVECTOR3(1.0f, 1.0f, 1.5f));
    aFiles.emplace_back("Models/Rigid/Rigid.kmf", std::move(rigid));

    SModelFile skinned;
    skinned.pMesh = SkinnedModel();
    aFiles.emplace_back("Models/Skinned/Skinned.kmf", std::move(skinned));

    SModelFile animated;
    animated.pMesh = SkinnedModel();
    animated.aAnimations.push_back(Animation("Walk", 40, {{"Bip01_Pelvis", 90}, {"Model::spine", 120}}));
    animated.aAnimations.push_back(Animation("Attack", 75, {{"Bip01_R_Hand", 150}, {"Model::head", 30}}));
    animated.aAnimTypes = {1, 10};
    aFiles.emplace_back("Models/Animated/Animated.kmf", std::move(animated));

    SModelFile linked;
    linked.pMesh = RigidModel("Crate", D3DXVECTOR3(2.0f, 2.0f, 2.0f));
    linked.aEffects.push_back(std::make_unique<CEffectBase>(CEffectBase::KIND_STATIC));
    linked.aEffects.back()->SetData({'s', 'm', 'o', 'k', 'e'});
    linked.pPhysics = CrateBody();
    linked.mapTextLists[BODYPART_RIGHT_HAND] = {"Models/Sword/Sword.kmf"};
    linked.mapTextLists[BODYPART_HEAD] = {"Models/Helmet/Helmet.kmf", "Models/Hood/Hood.kmf"};
    aFiles.emplace_back("Models/Linked/Linked.kmf", std::move(linked));

    SModelFile impostor;
    impostor.pMesh = RigidModel("Tower", D3DXVECTOR3(20.0f, 20.0f, 10.0f));
    aFiles.emplace_back("Models/Impostor/Impostor.kmf", std::move(impostor));

    SModelFile siege;
    siege.pMesh = SkinnedModel();
    siege.aAnimations.push_back(Animation("Shoot", 60, {{"Bip01_Pelvis", 80}}));
    siege.aAnimations.push_back(Animation("Idle", 0, {{"Model::spine", 40}}));
    siege.aAnimTypes = {12, 0};
    siege.pPhysics = CrateBody();
    siege.mapTextLists[BODYPART_RIGHT_HAND] = {"Shield.KMF", "Shield.tlmf", "../Outside.KMF", "Lower.kmf"};
    siege.mapTextLists[BODYPART_HEAD] = {"Missing.KMF"};
    aFiles.emplace_back("Models/Katapult/Katapult.KMF", std::move(siege));
    for (const char* pszFile : {"Models/Katapult/Shield.KMF", "Models/Katapult/Lower.kmf", "Models/Outside.KMF"})
    {
        SModelFile piece;
        piece.pMesh = RigidModel("Shield", D3DXVECTOR3(0.2f, 0.2f, 1.0f));
        aFiles.emplace_back(pszFile, std::move(piece));
    }
    aFiles.emplace_back("Models/MainSkeleton/MainSkeleton.KMF", ManSkeletonFile());
    aFiles.emplace_back("Models/MainSkeleton/MainSkeletonHorse.KMF", HorseSkeletonFile());
    aFiles.emplace_back("Models/CutSkeleton/MainSkeleton.KMF", ManSkeletonFile());
    // After the skeletons, whose bodies are numbered in the order they are made.
    SModelFile footman;
    footman.pMesh = CommonizedUnitModel();
    footman.aAnimations.push_back(Animation("footman_own_idle", 0, {{"Model::hips", 100}}));
    footman.aAnimTypes = {0};
    footman.pPhysics = CrateBody();
    footman.mapTextLists[BODYPART_RIGHT_HAND] = {"Sword.KMF"};
    aFiles.emplace_back("Models/Footman/Footman.KMF", std::move(footman));
    SModelFile sword;
    sword.pMesh = RigidModel("Sword", D3DXVECTOR3(0.1f, 0.1f, 1.0f));
    aFiles.emplace_back("Models/Footman/Sword.KMF", std::move(sword));
    SModelFile full = ManSkeletonFile();
    full.aAnimations.push_back(Animation("man_sword_shield_walk_01_javitottkar2", 0, {{"Model::hips", 600}}));
    full.aAnimations.push_back(Animation("man_sword_shield_run_02_jav", 0, {{"Model::hips", 300}, {"Model::spine", 500}}));
    full.aAnimations.push_back(Animation("man_sword_shield_run_01_jav", 0, {{"Model::spine", 400}}));
    full.aAnimTypes.push_back(ANIM_WALK);
    full.aAnimTypes.push_back(ANIM_RUN);
    full.aAnimTypes.push_back(ANIM_RUN);
    aFiles.emplace_back("Models/FullSkeleton/MainSkeleton.KMF", std::move(full));

    for (auto& [sFile, model] : aFiles)
    {
        if (!Write(root / sFile, model))
        {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], sFile.c_str());
            return 1;
        }
        std::printf("%s\n", sFile.c_str());
    }
    const char* const pszTextModel = "Models/Katapult/Shield.tlmf";
    const char* const pszProject = "Models/Project/Project.tlcp";
    std::error_code error;
    std::filesystem::create_directories((root / pszProject).parent_path(), error);
    if (error || !WriteTextModel(root / pszTextModel, "Shield") || !WriteProject(root / pszProject))
    {
        std::fprintf(stderr, "%s: cannot write the text models\n", argv[0]);
        return 1;
    }
    std::printf("%s\n%s\n", pszTextModel, pszProject);
    // The cut skeleton ends among its animations, after the two deaths.
    const std::filesystem::path cut = root / "Models/CutSkeleton/MainSkeleton.KMF";
    const auto nSize = std::filesystem::file_size(cut, error);
    if (!error)
        std::filesystem::resize_file(cut, nSize * 3 / 5, error);
    if (error)
    {
        std::fprintf(stderr, "%s: cannot cut %s\n", argv[0], cut.string().c_str());
        return 1;
    }
    return 0;
}
