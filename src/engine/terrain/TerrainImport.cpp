// The terrain project the map tools export: placed objects with their models and casts, the
// second ground object, the detail distances, the ambient light and the battle net.

#include "engine/terrain/Terrain.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/ClipObject.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/TerrainMesh.h"
#include "engine/terrain/TerrainSceneSections.h"
#include "engine/terrain/TerrainShared.h"
#include "engine/ui/LoadGauge.h"
#include "platform/mfc/FileException.h"
#include "system/battlenet/HexaHalo.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/time/RandomGenerator.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
const char PROJECT_HEADER[] = "Tolmen Terrain Project CF";
constexpr int PROJECT_HEADER_MAX = 255;
constexpr int PLACED_OBJECT_BYTES = 308;
constexpr int CAST_BYTES = 336;
// Three matrices, position, angles, scale and the flags byte.
constexpr std::uint64_t CAST_RECORD_MIN = 3 * 64 + 3 * 12 + 1;

// Rejects a count whose records could not fit in the bytes left, so a damaged number never drives
// the caller's loop. The product is taken in 64 bits, where even 2147483647 times 229 cannot wrap.
// With 458 bytes left, a cast count of 2 passes and 3 throws. The thrown text ends up behind "bad"
// in the log line of LoadFromASTP.
int ReadCount(CCryptedFile& file, std::uint64_t nMinBytes, const char* pszWhat)
{
    int n = 0;
    file.ReadInt(n);
    if (n < 0 || static_cast<std::uint64_t>(n) * nMinBytes > BytesLeft(file))
        throw CString(pszWhat);
    return n;
}

D3DXVECTOR3 ReadVector(CCryptedFile& file)
{
    D3DXVECTOR3 v;
    file.ReadFloat(v.x);
    file.ReadFloat(v.y);
    file.ReadFloat(v.z);
    return v;
}

// Reads sixteen floats row by row, the 64 bytes that CAST_RECORD_MIN counts for each matrix.
D3DXMATRIX ReadMatrix(CCryptedFile& file)
{
    D3DXMATRIX m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            file.ReadFloat(m.m[r][c]);
    return m;
}

// X, then Y, then Z half-angle rotations multiplied in that order.
D3DXQUATERNION EulerToQuaternion(const D3DXVECTOR3& v)
{
    // Each quaternion holds the sine of half the angle on its own axis and the cosine in w: an
    // angle of pi about X gives (1, 0, 0, 0), and zero gives the identity (0, 0, 0, 1).
    const D3DXQUATERNION qx(std::sin(v.x / 2.0f), 0.0f, 0.0f, std::cos(v.x / 2.0f));
    const D3DXQUATERNION qy(0.0f, std::sin(v.y / 2.0f), 0.0f, std::cos(v.y / 2.0f));
    const D3DXQUATERNION qz(0.0f, 0.0f, std::sin(v.z / 2.0f), std::cos(v.z / 2.0f));
    D3DXQUATERNION qxy;
    D3DXQuaternionMultiply(&qxy, &qx, &qy);
    D3DXQUATERNION q;
    D3DXQuaternionMultiply(&q, &qxy, &qz);
    return q;
}

// Reads one cast record and hands the result to holder, which may be a mesh from an earlier entry.
// The reads must keep the record's order, since nothing in it marks where a field starts.
void ReadCast(CCryptedFile& file, CTerrainMesh& holder)
{
    // The unique_ptr owns the cast until AddCast takes it, so a read that throws halfway leaks
    // nothing.
    auto pCast = std::make_unique<STerrainMeshCastInfo>(&holder);
    if (C_Engine* pEngine = GetSceneEngine())
        pEngine->AddMemoryStatistics(1, CAST_BYTES);
    // The matrices go into named locals because C++ does not fix the order in which the operands
    // of a single product would be read.
    const D3DXMATRIX a = ReadMatrix(file);
    const D3DXMATRIX b = ReadMatrix(file);
    const D3DXMATRIX c = ReadMatrix(file);
    pCast->m_vPos = ReadVector(file);
    pCast->m_qRot = EulerToQuaternion(ReadVector(file));
    pCast->m_vScale = ReadVector(file);
    BYTE nFlags = 0;
    file.ReadChar(nFlags);
    // Bit 0 is the shadow and bit 1 the reflection, so a byte of 3 turns on both and 2 only the
    // reflection.
    pCast->m_bCastShadow = (nFlags & 1) != 0;
    pCast->m_bInReflection = (nFlags & 2) != 0;
    const CHierarchyMesh* pModel = holder.GetMesh();
    const CMesh* pFirst = pModel ? pModel->GetFirstMesh() : nullptr;
    pCast->m_nObstacleGroup = -1;
    // The group number is in the record only when the first mesh of the model carries this flag.
    // That is why CAST_RECORD_MIN leaves out its four bytes; otherwise the group stays -1.
    if (pFirst && pFirst->m_bCastIndexFlag)
        file.ReadInt(pCast->m_nObstacleGroup);
    pCast->m_fSwayPhase = CRandomGenerator::GetInstance().RandFloat(RANDOM_VISUALS, TWO_PI, __FILE__, __LINE__);
    // D3DX matrices act on row vectors, so c is applied first and a last, the reverse of the file
    // order.
    pCast->m_mWorld = c * b * a;
    pCast->m_pClip = holder.CreateCompatibleClipObject();
    if (pModel)
        pCast->m_pClip->Set(pModel->GetBoxCentre(), pModel->GetBoxSize(), pModel->GetRadius(), &pCast->m_mWorld);
    holder.AddCast(pCast.release());
}
} // namespace

// Turns both exception kinds thrown below into a logged false. Meshes already added to m_aMeshes
// before the failure stay there, and the map directory and file name are set even if the file does
// not open.
bool CTerrain::LoadFromASTP(const CString& sDirectory, const CString& sFile)
{
    CoreLog(LOG_GRAPHENGINE, 100, "Attempting to load Terrain");
    m_sMapDirectory = sDirectory;
    m_sMapFile = sFile;
    CCryptedFile file;
    if (!file.Open(sDirectory + sFile, 1, 1, 1))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot load Terrain");
        return false;
    }
    try
    {
        OpenFromASTP(sDirectory, file);
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot import %s: the project ends early", static_cast<const char*>(sDirectory + sFile));
        return false;
    }
    catch (const CString& sWhat)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot import %s: bad %s", static_cast<const char*>(sDirectory + sFile),
                static_cast<const char*>(sWhat));
        return false;
    }
    CoreLog(LOG_GRAPHENGINE, 100, "Done");
    file.Close();
    return true;
}

void CTerrain::OpenFromASTP(const CString& sDirectory, CCryptedFile& file)
{
    // One byte more than the read limit, and zeroed, so that a header line of full length still
    // ends in a null.
    char szHeader[PROJECT_HEADER_MAX + 1] = {};
    file.ReadLine(szHeader, PROJECT_HEADER_MAX);
    if (CString(szHeader) != PROJECT_HEADER)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Not a terrain project: %s", szHeader);
        return;
    }
    C_Engine* pEngine = GetSceneEngine();
    const int nEntries = ReadCount(file, 4, "object entry count");
    for (int e = 0; e < nEntries; ++e)
    {
        auto pNew = std::make_unique<CTerrainMesh>();
        pNew->SetTerrain(this);
        if (pEngine)
            pEngine->AddMemoryStatistics(0, PLACED_OBJECT_BYTES);
        if (!pNew->OpenFromASMF(sDirectory, file))
            throw CString("model record");
        // Entries that repeat a model name share one mesh: the casts of the later entry are added
        // to the mesh found here, and the model just read serves only for its name.
        CTerrainMesh* pExisting = pNew->GetMesh() ? FindMeshByName(pNew->GetMesh()->GetName()) : nullptr;
        CTerrainMesh& holder = pExisting ? *pExisting : *pNew;
        const int nCasts = ReadCount(file, CAST_RECORD_MIN, "cast count");
        for (int c = 0; c < nCasts; ++c)
            ReadCast(file, holder);
        // This number is not used, but it has to be read so that the next entry starts at the
        // right byte.
        int nIgnored = 0;
        file.ReadInt(nIgnored);
        // pNew was not released, so it is freed with its duplicate model at the end of this pass.
        if (pExisting)
        {
            StepLoadGauge();
            continue;
        }
        // A mesh without casts is dropped, except for the one named "Terrain Plane", which is kept
        // even when nothing places it. Once released, the mesh belongs to m_aMeshes.
        if (pNew->GetCastCount() > 0 || (pNew->GetMesh() && pNew->GetMesh()->GetName() == "Terrain Plane"))
        {
            m_aMeshes.Add(pNew.release());
            StepLoadGauge();
        }
    }
    int nIgnored = 0;
    file.ReadInt(nIgnored);
    bool bSecondGround = false;
    file.ReadBool(bSecondGround);
    if (bSecondGround)
    {
        // The second ground pointer may name a mesh that the list also holds, and deleting that
        // one would leave a dangling entry in m_aMeshes.
        if (!m_aMeshes.Contains(m_pSecondGroundObject))
            delete m_pSecondGroundObject;
        m_pSecondGroundObject = new CTerrainMesh();
        m_pSecondGroundObject->SetTerrain(this);
        if (!m_pSecondGroundObject->OpenFromASMF(sDirectory, file))
            throw CString("second ground model");
    }
    else
        m_pSecondGroundObject = m_pGroundObject;

    const float fFirstView = file.GetFloat();
    const float fSecondView = file.GetFloat();
    const float fGrass = file.GetFloat() * 4.0f;
    // The distances are kept squared. The grass border is also widened four times before that: a
    // stored 10 becomes 40 and then 1600.
    gfFirstViewDistanceSq = fFirstView * fFirstView;
    gfSecondViewDistanceSq = fSecondView * fSecondView;
    gfGrassBorderDistanceSq = fGrass * fGrass;
    file.GetFloat();
    file.GetFloat();
    // Two light records: type, three colours of four floats and a direction.
    for (int i = 0; i < 2 * (1 + 12 + 3); ++i)
        file.GetInt();
    // The colour is packed as alpha, red, green, blue from the top byte down, while the vector
    // wants red first. 0xFF804020 gives about (0.50, 0.25, 0.13, 1.0). It is read even without an
    // engine to keep the stream in step.
    DWORD nAmbient = 0;
    file.ReadDWord(nAmbient);
    if (pEngine)
        pEngine->SetAmbientLight(D3DXVECTOR4(static_cast<float>((nAmbient >> 16) & 0xFF) / 255.0f,
                                             static_cast<float>((nAmbient >> 8) & 0xFF) / 255.0f,
                                             static_cast<float>(nAmbient & 0xFF) / 255.0f,
                                             static_cast<float>((nAmbient >> 24) & 0xFF) / 255.0f));
    file.GetInt();
    file.GetFloat();
    file.GetFloat();
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : m_pNet;
    if (!ImportNetSection(pNet, file))
        throw CString("net record");
    // The editor's hex net section carries none of the later parts.
    if (CHexaHalo* pHexNet = gpRenderCore ? gpRenderCore->m_pHexaHalo : nullptr)
        if (!pHexNet->Read(file, 0))
            throw CString("hexagonal net section");
    // Comes last because it needs the meshes, the ground and the net in place.
    InitFromContent();
}
