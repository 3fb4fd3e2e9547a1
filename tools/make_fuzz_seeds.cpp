// Writes the seed inputs of the fuzz targets with the system's own writers:
//   make_fuzz_seeds <folder>    (the repository's fuzz/seeds)
// Each target's seeds go to <folder>/<target>/; run it again after a stream format changes.
#include "fuzz/FuzzBattleSave.h"
#include "fuzz/FuzzCampaign.h"
#include "engine/effects/EffectBase.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/Mesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraLock.h"
#include "engine/scene/CameraMovement.h"
#include "engine/scene/MaterialArray.h"
#include "platform/mfc/Archive.h"
#include "platform/dsound/MMIO.h"
#include "engine/terrain/PartitionContainer.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/HexaHalo.h"
#include "system/campaign/strategy/Partition.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetMessage.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/core/Core.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/RiffWaveFile.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/gamedata/UnitDataStore.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/spells/victory/VictoryLocationKinds.h"
#include "physics/PhysicsObjectTerrain.h"
#include "tests/models/ModelBytes.h"
#include "tests/support/MeshImportWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Replaces any earlier file at the path and reports failure through the result. The folder has to
// exist already, because fopen creates a file but no directories.
bool WriteBytes(const std::filesystem::path& path, const BYTE* pData, size_t nSize)
{
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile)
        return false;
    // An empty seed skips fwrite, so pData may be null when nSize is 0; the result is an empty
    // file and counts as success.
    const bool bOk = nSize == 0 || std::fwrite(pData, 1, nSize, pFile) == nSize;
    // fclose stands on the left of && so that the file is closed even after a short write. Its own
    // result counts too, since buffered bytes may reach the disk, or fail to, only at the close.
    return std::fclose(pFile) == 0 && bOk;
}

// One seed per stream mode: what the store writes, unpacked and packed.
// A catapult crewman of the first player's first form looses a stone at the battle's tower, so
// that the saves and the stone record carry one in flight.
void FireAStone(CFuzzBattle& battle)
{
    // The battle must already hold player 0, that player's form 0 and an object named Tower-0, as
    // all three are looked up here rather than made.
    CForm* pForm = battle.Core().GetPlayer(0)->GetForm(0);
    auto* pCrew = new CUnit();
    pForm->AddUnit(pCrew);
    pCrew->SetSlotIndex(0);
    pCrew->SetWeapon(0, new SWeaponDesc(80, 8, 0, 0, 5.0f, 2000, 3, 40, WEAPON_KIND_CATAPULT, 0));
    // Selects the weapon index that the line before the last step filled, so the crewman holds the
    // catapult by the time Fire is called.
    pCrew->SetCurrentWeapon(0);
    pCrew->SetPositionDir(SPositionDir(600.0f, 100.0f, 0.0f));
    CFormEnemy atTower(battle.Core().FindEnemyObjectByName("Tower-0"));
    // The shot goes to the shared stone manager and not to the battle object, which is why the
    // "stones" seed serialises GetStoneShotManager() after calling this.
    GetStoneShotManager()->Fire(pCrew, &atTower, 70, 150.0f, false);
}

// The store runs twice, once into a fresh unpacked buffer and once into a packed one. It must
// therefore build its own state or leave what it reads unchanged; otherwise the two files would
// describe different things. The results are sName.bin and sName-packed.bin.
bool WriteStream(const std::filesystem::path& folder, const std::string& sName,
                 const std::function<void(CSLBuffer&)>& store)
{
    bool bOk = true;
    for (bool bPacked : {false, true})
    {
        CSLMemBuffer buffer(true, bPacked);
        store(buffer);
        // Has to come after the last store and before the data and length are read, so that
        // whatever the buffer still holds back becomes part of the seed.
        buffer.Flush();
        // The write is the left operand of &&, so it runs even when an earlier one failed, while a
        // single failure keeps bOk false to the end. With the operands swapped, the first failure
        // would silently skip the seeds after it. The same pattern is used throughout the tool.
        bOk = WriteBytes(folder / (sName + (bPacked ? "-packed.bin" : ".bin")), buffer.GetData(), buffer.GetLength()) &&
              bOk;
    }
    return bOk;
}

// nBits has to be a multiple of 8 for the block size to come out whole. For stereo at 16 bits the
// block is 2 * 16 / 8 = 4 bytes, the byte rate 11025 * 4 = 44100 and the 64 blocks take 256 bytes;
// mono at 8 bits gives 1, 11025 and 64.
bool WriteWave(const std::filesystem::path& path, WORD nChannels, WORD nBits)
{
    // The braces zero the fields that are not set below, among them cbSize, so the format
    // announces no extra bytes.
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = nChannels;
    wfx.nSamplesPerSec = 11025;
    wfx.wBitsPerSample = nBits;
    wfx.nBlockAlign = static_cast<WORD>(nChannels * nBits / 8);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    std::vector<BYTE> samples(64u * wfx.nBlockAlign);
    // A repeatable pattern instead of silence: the cast wraps at 256, so index 36 gives 252 and
    // index 37 gives 3. As 7 is odd, 256 samples in a row hold every byte value once.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<BYTE>(i * 7);
    CRiffWaveFile file;
    UINT nWritten = 0;
    // The chain stops at the first failure, so nothing is written to a file that did not open.
    // Close is part of the result, so a wave that cannot be finished counts as failed.
    return SUCCEEDED(file.Open(path.c_str(), &wfx, CRiffWaveFile::WAVEFILE_WRITE)) &&
           SUCCEEDED(file.Write(static_cast<UINT>(samples.size()), samples.data(), &nWritten)) &&
           SUCCEEDED(file.Close());
}

// A version byte, then what the net writes of itself at that version.
bool WriteNetSection(const std::filesystem::path& path, const C_Halo& net)
{
    CCryptedFile file;
    if (!file.Open(path.c_str(), 0))
        return false;
    // The 125 here and the one passed to Write belong together: the byte tells the reader which
    // layout follows and the argument selects that layout. The value fits a signed char, whose
    // largest value is 127.
    file.WriteChar(static_cast<char>(125));
    net.Write(file, 125);
    return file.Close();
}

// A small net with a road, a zone, a set, a sound and the stored lists.
void FillSeedNet(C_Halo& net)
{
    // Four columns by three rows over an area of 300 x 200 make a grid step of 300 / 3 = 100 and
    // 200 / 2 = 100. The cells and the bounds are set before the spacing is worked out, because it
    // depends on both.
    net.CreateCells(4, 3);
    net.SetBounds(300, 200, 0, 300, 0, 200);
    net.SetCorner(3, VECTOR(300, 200, 0));
    net.UpdateCellSpacingFromBounds();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // The positions are set by hand to fit that step: column 3 of row 2 lands on (300,
            // 200), the same point as corner 3 above. Changing the cell counts or the bounds means
            // changing the 100 here as well.
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            pCell->x = static_cast<short>(c * 100);
            pCell->y = static_cast<short>(r * 100);
            // Column 2 gets its own ground code in all three rows, so the net holds two kinds of
            // ground, with a strip of one between columns 0 and 1 and column 3.
            pCell->SetGroundCode(c == 2 ? TEREPTIPUS_FORM_AKADALY : TEREPTIPUS_MEZO);
        }
    // The loop changes the ground through the cell pointers, so the net is told once, after the
    // last cell.
    net.NoteGroundChanged();
    // The road is tied to this net when it is built, gets its name and two cells, and is then
    // moved into the net; pRoad is empty afterwards.
    auto pRoad = std::make_unique<CByPassRoad>(&net);
    pRoad->SetName("road");
    pRoad->Insert(net.GetCellByIndex(1), -1);
    pRoad->Insert(net.GetCellByIndex(5), -1);
    net.AddByPassRoad(std::move(pRoad));
    CDeployZone zone(0);
    zone.AddCell(0);
    zone.AddCell(4);
    net.AddDeployZone(0, zone);
    // The set must be added before the location below, because the result of
    // FindVictoryLocationSet(0) is used straight away.
    net.AddVictoryLocationSet(0, "0");
    SVictoryLocation location;
    location.m_aPoints.Add(VECTOR(1, 2, 3));
    net.FindVictoryLocationSet(0)->m_aLocations.Add(location);
    // The lists from here on get one entry each, which is enough for their element data to appear
    // in the record and not only a zero count.
    SHidedPathToVL path;
    path.m_aPoints.Add(D3DXVECTOR2(5, 6));
    net.GetHiddenPaths().Add(path);
    net.GetPoints().Add(VECTOR(7, 8, 9));
    net.GetIntListA().Add(3);
    STerepSounds sound;
    net.GetTerrainSounds().Add(sound);
}

// The editor's export of a 3 x 2 net with one road, one terrain type and a zone of side 0,
// after a version byte that the section reader takes.
bool WriteNetCF(const std::filesystem::path& path)
{
    // This layout is written by hand, so the order and the width of each write are the format.
    // Turning a WriteDWord into a WriteShort, for example, would shift everything that follows it
    // for the reader.
    CCryptedFile file;
    if (!file.Open(path.c_str(), 0))
        return false;
    file.WriteChar(0);
    file.Printf("Net CF\n");
    file.WriteInt(3);
    file.WriteInt(2);
    // An area of 200 x 100 with its limits, 0 to 200 and 0 to 100. With 3 x 2 cells the step is
    // again 100 both ways.
    for (float f : {200.0f, 100.0f, 0.0f, 200.0f, 0.0f, 100.0f})
        file.WriteFloat(f);
    for (short n : {1, 1, 4})
        file.WriteShort(n);
    // i % 2 picks the x and i / 2 the y, so the corners come out as (0, 0), (200, 0), (0, 100) and
    // (200, 100).
    for (int i = 0; i < 4; ++i)
        file.WriteVector(VECTOR(static_cast<float>(i % 2) * 200.0f, static_cast<float>(i / 2) * 100.0f, 0.0f));
    // One pair of shorts for each of the 3 * 2 = 6 cells: the first runs 0, 5, 10 up to 25 and the
    // second stays 0. The loop count has to follow the two sizes written at the top.
    for (int i = 0; i < 6; ++i)
    {
        file.WriteShort(static_cast<short>(i * 5));
        file.WriteShort(0);
    }
    // The road: a count of one, its name ended by a newline, then the number of its cells, 2, and
    // the cells 1 and 4, both below the net's six.
    file.WriteDWord(1);
    file.Printf("road\n");
    file.WriteDWord(2);
    file.WriteDWord(1);
    file.WriteDWord(4);
    file.WriteChar(1);
    file.WriteDWord(1);
    file.Printf("field\n");
    file.WriteChar(2);
    file.WriteDWord(1);
    file.WriteDWord(3);
    file.WriteDWord(0);
    return file.Close();
}

// A version byte, a hexagonal net of one field, then a partitions section of two.
bool WriteHexaAndPartitions(const std::filesystem::path& path)
{
    CCryptedFile file;
    if (!file.Open(path.c_str(), 0))
        return false;
    file.WriteChar(static_cast<char>(125));
    CHexaHalo hexa(nullptr, nullptr);
    // The field is filled completely before it is moved into the net, since pField is empty after
    // AddField.
    auto pField = std::make_unique<SHexaHaloField>(100.0f, 100.0f, 50.0f);
    pField->m_aPartitions.Add(1);
    pField->m_sName = "FIELD";
    pField->m_mapRuinLevels[1].Add(static_cast<ERuinLevel>(2));
    hexa.AddField(std::move(pField));
    // The two sections share one file with nothing written between them, so the partitions begin
    // wherever the hexagonal net ends. The reader has to take them in this order.
    hexa.Write(file);
    CPartitionContainer partitions;
    partitions.AddNew()->SetName("A");
    partitions.AddNew()->SetName("B");
    partitions.Save(file, 125);
    return file.Close();
}

// One received message of the kind, with the payload the store writes (packed, as packets are).
bool WriteNetMessage(const std::filesystem::path& path, int nKind, const std::function<void(CSLBuffer&)>& store)
{
    // Used for sending only, so there is one mode: the payload is packed every time, unlike in
    // WriteStream. It is flushed before BuildNetMessage takes its length and data.
    CSLMemBuffer payload(true, true);
    store(payload);
    payload.Flush();
    RakNet::BitStream message;
    BuildNetMessage(message, 1000, nKind, payload.GetLength(), payload.GetData());
    // The message is a stream of bits; its length is rounded up to whole bytes, so a last byte
    // that is only partly used is still written.
    return WriteBytes(path, message.GetData(), message.GetNumberOfBytesUsed());
}

// A record seed: the version byte the target reads first, then what the writer writes.
bool WriteRecordSeed(const std::filesystem::path& path, BYTE nVersion, const std::function<void(CCryptedFile&)>& write)
{
    // nVersion goes only into the leading byte. A writer that takes a version of its own has to be
    // given the same number by the caller, as the mesh seeds do with 125.
    CCryptedFile file;
    if (!file.Open(path.c_str(), 0))
        return false;
    file.WriteChar(static_cast<char>(nVersion));
    write(file);
    return file.Close();
}

// The caller owns the array: FillSeedMesh hands it on to the mesh, and WriteModelSeeds keeps it in
// a unique_ptr.
CMaterialArray* MakeSeedMaterials()
{
    auto* pArray = new CMaterialArray();
    for (int i = 0; i < 2; ++i)
    {
        auto* pMaterial = new CMaterial();
        // The two materials differ on purpose of coverage: the first mask has two bits set and the
        // second six, with different shader types. Every texture name slot is filled in both,
        // whatever the mask says.
        pMaterial->m_dwTextureMask = i == 0 ? 0x11 : 0x3F;
        for (CString& sName : pMaterial->m_sTextureNames)
            sName = "stone.tga";
        pMaterial->m_nShaderType = i == 0 ? 2 : 12;
        pArray->m_aMaterials.Add(pMaterial);
    }
    return pArray;
}

// A skinned two-subset mesh of one level: four vertices, two faces, two bones.
void FillSeedMesh(CMesh& mesh)
{
    mesh.m_sName = "Seed";
    mesh.m_iRenderKind = 4;
    mesh.m_dwFVF = 0x112;
    mesh.m_iStride = 32;
    mesh.AddMaterial(MakeSeedMaterials());
    SMeshSubsetInfo rigid(1, 0);
    SMeshSubsetInfo skinned(4, 2);
    // Two entries for the subset's two bones. They are in reverse order, so the subset's bone 0 is
    // the mesh's bone 1 and a mix-up of the two numberings would show.
    skinned.m_piBoneIndex = {1, 0};
    mesh.AddSubset(rigid);
    mesh.AddSubset(skinned);
    SMeshLODInfo lod;
    // These counts have to agree with the buffers below: two faces of three corners make 6
    // indices, and 6 indices of 16 bits make the index buffer's 12 bytes.
    lod.m_iVertexCount = 4;
    lod.m_iFaceCount = 2;
    lod.m_iIndexCount = 6;
    lod.m_iRangeCount = 2;
    // Each range gives subset, first face, face count, first vertex and vertex count. Subset 0
    // draws face 0 from vertices 0 to 2 and subset 1 draws face 1 from vertices 1 to 3, which
    // matches the indices 0, 1, 2 and 2, 1, 3.
    lod.m_pRanges = {D3DXATTRIBUTERANGE{0, 0, 1, 0, 3}, D3DXATTRIBUTERANGE{1, 1, 1, 1, 3}};
    // Repeats the mesh's vertex format 0x112 and its stride of 32 for four vertices, so these
    // values must change together.
    lod.m_pVB = new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{0, 0x112, D3DPOOL_MANAGED, 4 * 32});
    lod.m_pIB = new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{D3DFMT_INDEX16, 0, D3DPOOL_MANAGED, 12});
    void* pData = nullptr;
    // Offset 0 and size 0 lock the whole buffer. The indices are copied only when the lock
    // succeeded, as pData stays null otherwise.
    if (lod.m_pIB->Lock(0, 0, &pData, 0) == S_OK)
    {
        const WORD anIndices[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(pData, anIndices, sizeof(anIndices));
        lod.m_pIB->Unlock();
    }
    mesh.AddLOD(lod);
    // The bone list and m_iBoneCount are set separately and have to agree. Both bone indices of
    // the skinned subset, 1 and 0, fall inside this list.
    mesh.m_pBones.resize(2);
    mesh.m_pBones[0].m_sName = "Root";
    mesh.m_pBones[1].m_sName = "Arm";
    mesh.m_iBoneCount = 2;
}

// The import forms as the tests' writer makes them: plain, coloured and skinned models, rigid
// and skinned frame meshes with variants.
bool WriteImportSeeds(const std::filesystem::path& root)
{
    // The strings hold binary data, so the length comes from size() and zero bytes inside them are
    // kept.
    const auto put = [](const std::filesystem::path& path, const std::string& s) {
        return WriteBytes(path, reinterpret_cast<const BYTE*>(s.data()), s.size());
    };
    // The plain form and the rigid one further down keep the defaults of their structs; the other
    // forms change only the fields named here.
    SModelImportForm plain;
    SModelImportForm coloured;
    coloured.bColoured = true;
    coloured.sMark = "ALPHAREF=-20";
    SModelImportForm skinned;
    skinned.bSkinned = true;
    skinned.nRenderKind = 4;
    skinned.aLevelLines = {"LOD 0", "LOD 1"};
    SFrameMeshForm rigid;
    SFrameMeshForm variants;
    variants.nVertexKind = 4;
    variants.nPalette = 2;
    variants.aBones = {"Root", "Arm"};
    variants.aBoneSlots = {0, 1, 1, 0};
    variants.aVariants = {2, 2};
    variants.aRanges = {{0, 3, 0, 1}, {0, 3, 0, 1}};
    bool bOk = put(root / "ModelImport" / "plain.bin", WriteModelImport(plain));
    bOk = put(root / "ModelImport" / "coloured.bin", WriteModelImport(coloured)) && bOk;
    bOk = put(root / "ModelImport" / "skinned.bin", WriteModelImport(skinned)) && bOk;
    bOk = put(root / "FrameMesh" / "rigid.bin", WriteFrameMesh(rigid)) && bOk;
    return put(root / "FrameMesh" / "variants.bin", WriteFrameMesh(variants)) && bOk;
}

bool WriteModelSeeds(const std::filesystem::path& root)
{
    CMesh mesh;
    FillSeedMesh(mesh);
    bool bOk = WriteRecordSeed(root / "MeshRecord" / "skinned-125.bin", 125,
                               [&mesh](CCryptedFile& f) { mesh.Save(&f, CString(), 125); });
    // A mesh straight from its constructor, for the record in which nothing has been added.
    CMesh bare;
    bOk = WriteRecordSeed(root / "MeshRecord" / "empty-125.bin", 125,
                          [&bare](CCryptedFile& f) { bare.Save(&f, CString(), 125); }) &&
          bOk;
    std::unique_ptr<CMaterialArray> pMaterials(MakeSeedMaterials());
    // Write takes no version, so the three files have the same body and differ only in the first
    // byte. That sends the same material data down the reader's paths for three versions.
    for (BYTE nVersion : {125, 48, 37})
        bOk = WriteRecordSeed(root / "MaterialRecord" / ("array-" + std::to_string(nVersion) + ".bin"), nVersion,
                              [&pMaterials](CCryptedFile& f) { pMaterials->Write(f); }) &&
              bOk;
    // The text form of a material, laid out by hand: a header line, an int, 22 floats and two
    // texture names. The closing line is a different header, so the reader also meets text that
    // does not belong to this material.
    bOk = WriteRecordSeed(root / "MaterialRecord" / "text-import.bin", 125,
                          [](CCryptedFile& f) {
                              f.Printf("%s", "Tolmen Material CF\n");
                              f.WriteInt(0x11);
                              for (int i = 0; i < 22; ++i)
                                  f.WriteFloat(0.5f);
                              f.Printf("%s", "stone.tga\n");
                              f.Printf("%s", "bump.tga\n");
                              f.Printf("%s", "Another Header\n");
                          }) &&
          bOk;
    return WriteImportSeeds(root) && bOk;
}

// The model records' target reads a kind byte and a version byte before the record.
bool WriteModelRecordSeed(const std::filesystem::path& path, BYTE nKind, BYTE nVersion,
                          const std::function<void(CCryptedFile&)>& write)
{
    CCryptedFile file;
    if (!file.Open(path.c_str(), 0))
        return false;
    // The callers below use kind 0 for a frame, 1 for a hierarchy mesh, 2 for an animation, 3 for
    // an imported frame and 4 for an imported animation. The kind comes before the version, and
    // the body must fit both.
    file.WriteChar(static_cast<char>(nKind));
    file.WriteChar(static_cast<char>(nVersion));
    write(file);
    return file.Close();
}

// A one-frame model around the seed mesh.
std::unique_ptr<CHierarchyMesh> MakeSeedModel()
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    // The frame is created for this model, and is given its name and mesh before SetRoot hands it
    // over as a plain pointer.
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    auto pMesh = std::make_unique<CMesh>();
    FillSeedMesh(*pMesh);
    pRoot->AddMesh(std::move(pMesh));
    pModel->SetRoot(pRoot);
    pModel->SetNames("Seed", "Mark");
    pModel->AddAnimType(2);
    return pModel;
}

// The steps depend on each other: the last key time needs all the keys, and the animation's length
// needs the finished track inside it. The track is named after the seed model's frame "Root", so
// the two fit together in the model file.
std::unique_ptr<CHierarchyAnimation> MakeSeedAnimation()
{
    auto pAnimation = std::make_unique<CHierarchyAnimation>();
    pAnimation->SetName("Walk");
    auto pTrack = std::make_unique<CHierarchyFrame>();
    pTrack->SetAnimationFrameName("Root");
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // The gaps are uneven, 50 and then 10, so key times cannot be taken for multiples of a fixed
    // step. The event time 25 set below falls between the first two keys.
    for (DWORD dwTime : {0u, 50u, 60u})
        pTrack->AddKey(dwTime, m);
    pTrack->UpdateLastKeyTime();
    pAnimation->AddTrack(std::move(pTrack));
    pAnimation->ComputeLength();
    pAnimation->SetEventTime(25);
    return pAnimation;
}

// A hierarchy mesh record of an older version, one frame without meshes: the writer writes 125
// only, so these are laid out by hand from the version gates.
std::string OldMeshRecord(BYTE nVersion)
{
    CModelBytes bytes;
    bytes.Text("??@_VHMID_@??").Byte(nVersion).Text("Seed").Text("Mark");
    for (int i = 0; i < 7; ++i)
        bytes.Float(1.0f);
    // The gates follow the order of the fields in the record. Of the versions used here, 15 passes
    // none of them, 35 passes 16 and 28, and 64 passes 48 as well; each missing field moves the
    // later ones forward.
    if (nVersion >= 16)
        bytes.Float(1.0f);
    bytes.Frame("Root").Byte(0);
    if (nVersion >= 28)
        bytes.Float(0.0f);
    if (nVersion >= 48)
        bytes.Int(0);
    if (nVersion >= 71)
        bytes.Identity();
    if (nVersion >= 80)
        bytes.Int(0);
    return bytes.Bytes();
}

// A model file of an older version: one animation of type 2, then the items the version carries.
std::string OldModelFile(BYTE nVersion)
{
    CModelBytes bytes;
    bytes.Text("Kelvane Model Format").Raw(OldMeshRecord(nVersion));
    bytes.Int(1).Int(2).Text("Idle").Byte(0).Int(5);
    // The gates are not in rising order because they follow the file's layout: the two for 48 and
    // 68 add to the animation just written. Version 35 ends right after the animation, while 64
    // gets everything except the byte of version 68.
    if (nVersion >= 48)
        bytes.Int(0);
    if (nVersion >= 68)
        bytes.Byte(0);
    // One effect of the dynamic kind with three data bytes; the Int(3) has to match the number of
    // bytes behind it.
    if (nVersion >= 36)
        bytes.Int(1).Int(CEffectBase::KIND_DYNAMIC).Int(3).Byte(1).Byte(2).Byte(3);
    if (nVersion >= 37)
    {
        // The physics object saves itself only to a file, so its bytes take a detour through a
        // temporary one: written at nVersion, closed so that they are on disk, read back as binary
        // and appended unchanged.
        const std::filesystem::path temp = std::filesystem::temp_directory_path() / "make_fuzz_seeds_physics.bin";
        CCryptedFile file;
        if (file.Open(temp.c_str(), 0))
        {
            CPhysicsObjectTerrain().Save(&file, "", nVersion);
            file.Close();
        }
        std::ifstream in(temp, std::ios::binary);
        bytes.Raw(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        std::filesystem::remove(temp);
    }
    // One text list with the key 7 and a single name in it, the older counterpart of the
    // m_mapTextLists entry that WriteModelFileSeeds fills.
    if (nVersion >= 64)
        bytes.Int(1).Int(7).Int(1).Text("sword.kmf");
    return bytes.Bytes();
}

// A frame of the character-project import: two positions, two rotations and one scale entry,
// so the missing scale is filled in.
std::string ImportedFrame()
{
    CModelBytes bytes;
    bytes.Text("Model::Neck").Text("Neck");
    for (int i = 0; i < 5; ++i)
        bytes.Identity();
    // The positions: a count of 2, then a time and three floats each, (1, 1, 1) at time 0 and (2,
    // 2, 2) at time 10. The rotations below use the same two times with four floats each.
    bytes.Int(2).Int(0).Float(1.0f).Float(1.0f).Float(1.0f).Int(10).Float(2.0f).Float(2.0f).Float(2.0f);
    bytes.Int(2).Int(0).Float(0.0f).Float(0.0f).Float(0.0f).Float(1.0f);
    bytes.Int(10).Float(0.0f).Float(0.0f).Float(0.0f).Float(1.0f);
    // Scale has an entry for time 0 only, so time 10 has a position and a rotation but no scale.
    bytes.Int(1).Int(0).Float(1.0f).Float(1.0f).Float(1.0f);
    // The zero count stands where ImportedFrameKeyPastInt puts its matrix keys, so this frame has
    // none.
    return bytes.Int(0).Byte(0).Bytes();
}

// A frame of that import keyed by matrices, a key before its last past the int range, so the
// animation's length is taken from a time no int holds.
std::string ImportedFrameKeyPastInt()
{
    CModelBytes bytes;
    bytes.Text("Model::Neck").Text("Neck");
    for (int i = 0; i < 5; ++i)
        bytes.Identity();
    // No positions, rotations or scales; the matrix list that follows is the frame's only source
    // of keys.
    bytes.Int(0).Int(0).Int(0);
    // 0x80000000 is 2147483648, one more than the largest 32-bit int. It comes first and the
    // ordinary time 63 last, so the largest time is not the last one.
    bytes.Int(2).Value(0x80000000u).Identity().Int(63).Identity();
    return bytes.Byte(0).Bytes();
}

// The character-project import of an animation: one track behind its line.
std::string ImportedTracks(const std::string& sTrack)
{
    CModelBytes bytes;
    // Raw inserts the track's bytes unchanged, so either kind of imported frame can be wrapped.
    // The frame has to be complete, as nothing here gives its length.
    return bytes.Byte(1).Text("line").Raw(sTrack).Byte(0).Bytes();
}

bool WriteImportRecordSeed(const std::filesystem::path& path, BYTE nKind, const std::string& sBytes)
{
    // Import records get version byte 0. The length is passed explicitly, so zero bytes in the
    // data do not cut the record short.
    return WriteModelRecordSeed(path, nKind, 0,
                                [&sBytes](CCryptedFile& f) { f.Write(sBytes.data(), static_cast<UINT>(sBytes.size())); });
}

bool WriteModelImportRecordSeeds(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "ModelRecords";
    // The same imported frame is used twice, alone as kind 3 and inside a track as kind 4, so both
    // readers meet the gap in its scales.
    bool bOk = WriteImportRecordSeed(folder / "frame-import.bin", 3, ImportedFrame());
    bOk = WriteImportRecordSeed(folder / "animation-import.bin", 4, ImportedTracks(ImportedFrame())) && bOk;
    return WriteImportRecordSeed(folder / "key-past-int.bin", 4, ImportedTracks(ImportedFrameKeyPastInt())) && bOk;
}

bool WriteModelFileSeeds(const std::filesystem::path& root)
{
    // The model and the animation are kept to the end of the function, because the file writer and
    // the record seeds below use them through plain pointers.
    auto pModel = MakeSeedModel();
    auto pAnimation = MakeSeedAnimation();
    bool bOk = true;
    {
        // Declared before the writer, which keeps its address, so the effect is destroyed after
        // the writer is gone.
        CEffectBase effect(CEffectBase::KIND_DYNAMIC);
        effect.SetData({1, 2, 3, 4, 5});
        CKMFDataIO writer((root / "ModelFile" / "model-125.kmf").c_str(), false);
        writer.m_pMesh = pModel.get();
        writer.m_aAnimations = {pAnimation.get()};
        writer.m_aAnimTypes = {4};
        writer.m_aEffects = {&effect};
        writer.m_mapTextLists[3] = {"shield.kmf", "helmet.kmf"};
        bOk = writer.Serialize();
    }
    // Version 35 lies just below the gates of OldModelFile that add effects, physics and text
    // lists, and 64 reaches the last of these.
    for (BYTE nVersion : {35, 64})
    {
        const std::string sBytes = OldModelFile(nVersion);
        bOk = WriteBytes(root / "ModelFile" / ("model-" + std::to_string(nVersion) + ".kmf"),
                         reinterpret_cast<const BYTE*>(sBytes.data()), sBytes.size()) &&
              bOk;
    }
    bOk = WriteModelRecordSeed(root / "ModelRecords" / "frame-125.bin", 0, 125,
                               [&pModel](CCryptedFile& f) { pModel->GetRoot()->Save(&f, CString(), 125); }) &&
          bOk;
    bOk = WriteModelRecordSeed(root / "ModelRecords" / "mesh-125.bin", 1, 125,
                               [&pModel](CCryptedFile& f) { pModel->Save(&f, CString()); }) &&
          bOk;
    // Version 15 is one below the first gate of OldMeshRecord, so this is its shortest layout.
    bOk = WriteModelRecordSeed(root / "ModelRecords" / "mesh-15.bin", 1, 15,
                               [](CCryptedFile& f) {
                                   // A std::string made from a literal leaves out the terminating
                                   // zero, so it is added by hand between the header and the
                                   // record.
                                   const std::string s = std::string("Kelvane Model Format") + '\0' + OldMeshRecord(15);
                                   f.Write(s.data(), static_cast<UINT>(s.size()));
                               }) &&
          bOk;
    bOk = WriteModelRecordSeed(root / "ModelRecords" / "animation-125.bin", 2, 125,
                               [&pAnimation](CCryptedFile& f) { pAnimation->Save(&f); }) &&
          bOk;
    return WriteModelImportRecordSeeds(root) && bOk;
}

bool WriteText(const std::filesystem::path& path, const std::string& sText)
{
    // WriteBytes opens its file in binary mode, so the line ends stay single newlines on Windows
    // too.
    return WriteBytes(path, reinterpret_cast<const BYTE*>(sText.data()), sText.size());
}
} // namespace

// The camera's seeds: a camera script (laid out as the scripts' files are, which the system
// only reads), the slot lists of a fresh and of a used map, and the movement state in its
// archive and stream forms.
bool WriteCameraSeeds(const std::filesystem::path& root)
{
    bool bOk = true;
    {
        // Three 4-byte values followed by three keys of ten floats make 12 + 3 * 40 = 132 bytes.
        // put copies values as they lie in memory, so the script has the byte order of the machine
        // that runs the tool.
        std::vector<BYTE> aScript;
        auto put = [&aScript](const void* p, size_t n) {
            const BYTE* pb = static_cast<const BYTE*>(p);
            aScript.insert(aScript.end(), pb, pb + n);
        };
        const int nBlendIn = 40;
        const int nBlendOutStart = 60;
        const DWORD nKeys = 3;
        put(&nBlendIn, 4);
        put(&nBlendOutStart, 4);
        put(&nKeys, 4);
        // Only the first float changes from key to key, giving 0, 10 and 20; the other nine are
        // the same in all three.
        for (DWORD k = 0; k < nKeys; ++k)
            for (float f : {static_cast<float>(k) * 10.0f, -300.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.8f})
                put(&f, 4);
        bOk = WriteBytes(root / "CameraScript" / "three-keys.KSCF", aScript.data(), aScript.size()) && bOk;
    }
    {
        CCameraLock fresh;
        CCryptedFile file;
        bOk = file.Open((root / "CameraSlots" / "fresh.bin").c_str(), 0) && bOk;
        fresh.Save(file);
        bOk = file.Close() && bOk;
        C_Camera camera(nullptr);
        // StoreSlot is given only a slot number, so the view to store has to come through the
        // global camera. The pointer and the look-at point are therefore set before it is called,
        // and the pointer is cleared afterwards because the camera is local to this block.
        gpCamera = &camera;
        CCameraLock used;
        camera.SetLookAt(100, 200, 30);
        used.StoreSlot(2);
        used.StoreSlot(9);
        gpCamera = nullptr;
        CCryptedFile file2;
        bOk = file2.Open((root / "CameraSlots" / "stored.bin").c_str(), 0) && bOk;
        used.Save(file2);
        bOk = file2.Close() && bOk;
    }
    {
        CCameraMovement movement;
        // Set once, before either form is written, so the archive and the stream describe the same
        // movement.
        movement.m_nMode = 1;
        movement.m_bPathActive = true;
        movement.m_fPathPosition = 2.5f;
        CMemFile block;
        CArchive archive(&block, CArchive::store);
        movement.SerializeArchive(archive);
        bOk = WriteBytes(root / "CameraState" / "archive.bin", block.GetData().data(), block.GetData().size()) && bOk;
        CSLMemBuffer stream(true, true);
        movement.Serialize(stream);
        stream.Flush();
        bOk = WriteBytes(root / "CameraState" / "stream.bin", stream.GetData(), stream.GetLength()) && bOk;
    }
    return bOk;
}

int main(int argc, char** argv)
{
    // Exit code 2 stands for a wrong call, which keeps it apart from 1, the code for seeds that
    // could not be written.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    for (const char* pszTarget : {"SaveStreams", "RiffWave", "RegistryFile", "ConstLines", "CampaignRecords", "CampaignStream", "NetSection",
                                  "BattleSave", "NetPackets", "VictoryLocations", "MeshRecord", "MaterialRecord", "ModelImport", "FrameMesh",
                                  "CameraScript", "CameraSlots", "CameraState"})
        std::filesystem::create_directories(root / pszTarget);
    bool bOk = true;

    const std::filesystem::path streams = root / "SaveStreams";
    bOk = WriteStream(streams, "clock",
                      [](CSLBuffer& b)
                      {
                          CTimeLog clock;
                          clock.Add(2);
                          clock.AddCountdown(6, 500);
                          clock.Add(31);
                          clock.Refresh(40);
                          // The same time is passed again, so no time goes by between the last two
                          // refreshes before the clock is saved.
                          clock.Refresh(40);
                          clock.Serialize(b);
                      }) && bOk;
    bOk = WriteStream(streams, "generator",
                      [](CSLBuffer& b)
                      {
                          CRandomGenerator& random = CRandomGenerator::GetInstance();
                          // The generator is shared by the whole program, so it is restarted and
                          // seeded in every pass; the packed file then holds the same state as the
                          // unpacked one.
                          random.Restart();
                          random.SetSeed(0, 12345);
                          random.Serialize(b);
                      }) && bOk;
    // Serialises a temporary copy of the properties, so the shared table entry is not the object
    // handed to Serialize.
    bOk = WriteStream(streams, "unit-record",
                      [](CSLBuffer& b) { CEgysegtulajdonsag(*GetUnitTypeProperties(2)).Serialize(b); }) && bOk;
    bOk = WriteStream(streams, "stones",
                      [](CSLBuffer& b)
                      {
                          // Each pass builds its own battle and fires one stone, and the manager
                          // is serialised while that battle is still alive.
                          CFuzzBattle battle;
                          FireAStone(battle);
                          GetStoneShotManager()->Serialize(b);
                      }) && bOk;
    bOk = WriteStream(streams, "index-records",
                      [](CSLBuffer& b)
                      {
                          AArray<SUnitFormPlayerIndex> records;
                          // One record with three different indices, so that swapped fields would
                          // show, and one as its default constructor leaves it.
                          records.Add(SUnitFormPlayerIndex(1, 2, 3));
                          records.Add(SUnitFormPlayerIndex());
                          records.Serialize(b);
                      }) && bOk;
    bOk = WriteStream(streams, "constant-table", [](CSLBuffer& b) { CConstArray().Serialize(b); }) && bOk;

    const std::filesystem::path net = root / "NetPackets";
    // The number after the path is the message kind, and the lambda has to write the payload in
    // the order that kind is read. Nothing here checks that the two match.
    bOk = WriteNetMessage(net / "frame-time.bin", 21, [](CSLBuffer& b) { b.PutULong(50); b.PutULong(7); }) && bOk;
    bOk = WriteNetMessage(net / "select-map.bin", 5, [](CSLBuffer& b)
                          {
                              // The value 3 as four bytes, lowest first, written as 32 raw bits
                              // instead of through one of the Put calls.
                              const BYTE abValue[4] = {3, 0, 0, 0};
                              b.WriteBits(abValue, 32);
                          }) && bOk;
    bOk = WriteNetMessage(net / "host-name.bin", 12, [](CSLBuffer& b) { b.PutString("Hostess"); }) && bOk;
    bOk = WriteNetMessage(net / "ready-to-deploy2.bin", 9, [](CSLBuffer& b) { b.PutBool(true); b.PutInt(0); }) && bOk;
    bOk = WriteNetMessage(net / "start-battle.bin", 19,
                          [](CSLBuffer& b)
                          {
                              CRandomGenerator& random = CRandomGenerator::GetInstance();
                              random.Restart();
                              random.SetSeed(0, 99);
                              random.Serialize(b);
                          }) && bOk;
    bOk = WriteNetMessage(net / "start-deploy.bin", 10,
                          [](CSLBuffer& b)
                          {
                              // Saves the shared generator as it stands, seeded with 99 by the
                              // message before, so moving this seed changes its bytes.
                              CRandomGenerator::GetInstance().Serialize(b);
                              CTimeLog clock;
                              clock.Add(2);
                              clock.Serialize(b);
                          }) && bOk;
    bOk = WriteNetMessage(net / "constant-table.bin", 13, [](CSLBuffer& b) { CConstArray().Serialize(b); }) && bOk;
    bOk = WriteNetMessage(net / "send-command.bin", 20,
                          [](CSLBuffer& b)
                          {
                              CCommandItem item;
                              item.cmdType = CT_FORMSTOP;
                              item.Serialize(b);
                              // The number comes after the command's own record and is not part of
                              // what CCommandItem serialises.
                              b.PutULong(110);
                          }) && bOk;

    bOk = WriteWave(root / "RiffWave" / "mono8.wav", 1, 8) && bOk;
    bOk = WriteWave(root / "RiffWave" / "stereo16.wav", 2, 16) && bOk;

    // Puts the value forms side by side: 8-digit hexadecimal numbers, a string with escaped
    // quotes, plain and typed byte lists and, in the second section, a number of one digit.
    bOk = WriteText(root / "RegistryFile" / "registry.ini",
                    "; Registry of the current user\n\n[Software\\Kelvane Games\\Varandels\\Options]\n"
                    "\"MachineLevel\"=dword:00000002\n\"Gamma\"=dword:000003e8\n\"Name\"=\"text \\\"quoted\\\"\"\n"
                    "\"KeyBinding_Attack\"=hex:41,00,00,00\n\"Other\"=hex(7):41,00\n\n[A\\B]\n\"\"=dword:1\n") &&
          bOk;
    // Covers a comment, a fraction, a hexadecimal number (0x10 is 16), a negative number, a name
    // meant to match no constant and a last line without an equals sign.
    bOk = WriteText(root / "ConstLines" / "lines.ini",
                    "# constants\nFORM_DEFAULT_SIZE_UNIT=1.5\nFORM_AAR_TIME_MSEC=0x10\n"
                    "FORM_AUTOMATIC_RETARGET_TIME_MSEC=-12\nNO_SUCH_CONSTANT=5\nFORM_IJASZAT_TALALATI_RANGE\n") &&
          bOk;

    const std::filesystem::path campaign = root / "CampaignRecords";
    bOk = WriteStream(campaign, "form",
                      [](CSLBuffer& b)
                      {
                          CFormData form;
                          form.GetFormMapData().m_sUnitTemplateName = "c_archers";
                          form.GetFormMapData().m_nUnitNumber = 10;
                          form.GetFormMapData().m_sFormationName = "ek";
                          form.AddSpell(12, false);
                          form.Serialize(b);
                      }) && bOk;
    bOk = WriteStream(campaign, "unit-store", [](CSLBuffer& b) { CUnitDataStore().Serialize(b); }) && bOk;
    bOk = WriteStream(campaign, "notices", [](CSLBuffer& b) { CNoticeHandler().Serialize(b); }) && bOk;
    {
        // The version byte, then a filled campaign of the current version.
        CFuzzCampaign filled;
        CSLMemBuffer stream(true, true);
        gpMissionManager->Serialize(stream);
        stream.Flush();
        // The parentheses make a vector of one element, the version. This byte stays outside the
        // packed stream, so it can be read before any unpacking starts.
        std::vector<BYTE> seed(1, static_cast<BYTE>(CMissionManager::SAVE_VERSION));
        seed.insert(seed.end(), stream.GetData(), stream.GetData() + stream.GetLength());
        bOk = WriteBytes(root / "CampaignStream" / "full-campaign.bin", seed.data(), seed.size()) && bOk;
    }
    {
        C_Halo empty;
        bOk = WriteNetSection(root / "NetSection" / "empty.bin", empty) && bOk;
        C_Halo net;
        FillSeedNet(net);
        bOk = WriteNetSection(root / "NetSection" / "small-net.bin", net) && bOk;
        bOk = WriteNetCF(root / "NetSection" / "net-cf.bin") && bOk;
        bOk = WriteHexaAndPartitions(root / "NetSection" / "hexa-partitions.bin") && bOk;
    }

    // A battle saved in single player (packed) and in a network game (unpacked).
    for (int nRole : {NR_NONE, NR_HOST})
    {
        CGameShell shell;
        gpGameShell = &shell;
        // The role is set before the battle is built and saved, since it decides which of the two
        // forms the save takes.
        shell.SetNetworkRole(nRole);
        CFuzzBattle battle;
        FireAStone(battle);
        BYTE* pSave = nullptr;
        // SaveAll passes back an array that has to be released with delete[] here. pSave starts as
        // null, so the release also holds when no array was passed back, and a size of 0 counts as
        // a failed seed.
        const ULONG nSave = battle.Core().SaveAll(&pSave);
        bOk = nSave > 0 &&
              WriteBytes(root / "BattleSave" / (nRole == NR_NONE ? "single.sav" : "network.sav"), pSave, nSave) && bOk;
        delete[] pSave;
        gpGameShell = nullptr;
    }
    {
        // A held village, a cathedral with its bonus map and a well with its drain map.
        CConstArray constants;
        // This global and gpCore point to locals of the block, so both are reset at its end,
        // before those objects are destroyed.
        gpConstArray = &constants;
        CTimeLog clock;
        clock.Refresh(30000);
        CCore core;
        core.SetTimeLog(&clock);
        gpCore = &core;
        core.AddPlayer(new CPlayer());
        // Creates the form that the SFormPlayerIndex(0, 0) keys below refer to.
        core.GetPlayer(0)->CreateForm();
        CVictoryLocationList list;
        CreateVictoryLocation(list, 0, 0)->SetOwner(core.GetPlayer(0));
        // The static_cast checks nothing: it relies on kind 11 creating a CVLCathedral, just as
        // the next line relies on 25 creating a CVLDaemonWell. The kind number and the class must
        // change together.
        static_cast<CVLCathedral*>(CreateVictoryLocation(list, 11, 1))->GetBonusMap().Get()[SFormPlayerIndex(0, 0)] = 20;
        static_cast<CVLDaemonWell*>(CreateVictoryLocation(list, 25, 2))->GetDrainMap().Get()[SFormPlayerIndex(0, 0)] = 2;
        bOk = WriteStream(root / "VictoryLocations", "three-kinds",
                          [&list](CSLBuffer& b) { SerializeVictoryLocations(list, b); }) &&
              bOk;
        // Empties the list before it is used again, so the next seed holds the one cathedral and
        // nothing of the first three.
        DeleteVictoryLocations(list);
        // A bonus that no undo can take back: the smallest int.
        static_cast<CVLCathedral*>(CreateVictoryLocation(list, 11, 1))->GetBonusMap().Get()[SFormPlayerIndex(0, 0)] =
            std::numeric_limits<int>::min();
        // The smallest 32-bit int, -2147483648, has no positive counterpart, so taking the bonus
        // back by negating or subtracting it would overflow.
        bOk = WriteStream(root / "VictoryLocations", "bonus-int-min",
                          [&list](CSLBuffer& b) { SerializeVictoryLocations(list, b); }) &&
              bOk;
        DeleteVictoryLocations(list);
        gpCore = nullptr;
        gpConstArray = nullptr;
    }
    bOk = WriteModelSeeds(root) && bOk;
    bOk = WriteModelFileSeeds(root) && bOk;
    bOk = WriteCameraSeeds(root) && bOk;
    if (!bOk)
        std::fprintf(stderr, "some seeds could not be written\n");
    // All groups of seeds are attempted before this point, so exit code 1 means that at least one
    // failed, not that the work stopped there.
    return bOk ? 0 : 1;
}
