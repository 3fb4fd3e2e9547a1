/*
 * Keeps the map's placed objects and serves them from loading to the frame. Once the object list
 * is filled, InitFromContent finds the ground and leaf objects and sets up shadows and water,
 * PreparePhysicsObjects gives the casts their physics, and BuildOctTree sorts the casts into the
 * visibility tree. The tree points at casts, so it has to be built after the physics step, which
 * replaces whole objects, and released before the objects are deleted. In the frame, Update
 * averages the load factors and UpdateVisibility shortens the view distance by one of them.
 */
#include "engine/terrain/Terrain.h"

#include "engine/effects/Clouds.h"
#include "engine/effects/FootPrints.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraLock.h"
#include "engine/scene/ClipObject.h"
#include "engine/scene/Mouse.h"
#include "engine/scene/TexLoader.h"
#include "engine/terrain/AttackableTerrainMesh.h"
#include "engine/terrain/OctTree.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/TerrainMesh.h"
#include "engine/terrain/TerrainPhysicsScenery.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/win32/PathResolver.h"
#include "system/battlenet/Rock.h"
#include "system/foundation/Logger.h"
#include "system/foundation/math/BoundBox.h"
#include "system/foundation/time/RandomGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float SHADOW_TIMER_LIMIT = 1.7014117e38f;

// The match is case-sensitive, and an empty part is contained in every name.
bool NameContains(const CString& sName, const char* pszPart)
{
    return std::strstr(static_cast<const char*>(sName), pszPart) != nullptr;
}

// Unlike the other name tests, this one wants the whole name, so "level10" is not a leaf name.
bool IsLeafName(const CString& sSecondName)
{
    return sSecondName == "level1" || sSecondName == "level2";
}

// A name from a map file, joined to the map directory: refused when it is absolute or climbs
// out of the folder it is relative to.
bool IsSafeDataName(const CString& sName)
{
    std::string sResolved;
    const EPathVerdict eVerdict = ResolvePath(static_cast<const char*>(sName), EPathOrigin::Data, sResolved);
    if (eVerdict == EPathVerdict::Ok)
        return true;
    CoreLog(LOG_GRAPHENGINE, 0, "CTerrain: texture name %s refused: %s", static_cast<const char*>(sName),
            DescribePathVerdict(eVerdict));
    return false;
}

// NaN, which no comparison holds for, is taken as 0.
float Clamp01(float f)
{
    return f > 0.0f ? (f > 1.0f ? 1.0f : f) : 0.0f;
}

float RingAverage(const CRing<float, 10>& ring)
{
    // The sum is divided by the values held, not by the ring's capacity, so a first value of 0.4
    // gives 0.4 at once. The test avoids dividing by zero before the first push.
    if (ring.GetCount() == 0)
        return 0.0f;
    float fSum = 0.0f;
    for (int i = 0; i < ring.GetCount(); ++i)
        fSum += ring.GetAt(i);
    return fSum / static_cast<float>(ring.GetCount());
}
} // namespace

void C_GrassChanger::AddPair(CTerrainMesh* pSource, CTerrainMesh* pTarget)
{
    // A pair with either side missing is dropped whole, which keeps both maps filled for the same
    // keys, 0 to m_nPairs - 1.
    if (!pSource || !pTarget)
        return;
    m_mapSources[m_nPairs] = pSource;
    m_mapTargets[m_nPairs] = pTarget;
    ++m_nPairs;
}

// -----------------------------------------------------------------------------------------------
// Life

CTerrain::CTerrain()
    : m_pCameraLock(std::make_unique<CCameraLock>()), m_pClouds(std::make_unique<CClouds>()),
      m_pCloth(std::make_unique<CClothManager>()), m_pWisps(std::make_unique<CWillOWispManager>())
{
    D3DXMatrixIdentity(&m_mStaticShadow);
    D3DXMatrixIdentity(&m_mFarStaticShadow);
    CreateQueries();
}

CTerrain::~CTerrain()
{
    // The global pointers are cleared only while they still name this terrain; another one may
    // have registered itself since.
    if (gpObstacleCastSource == this)
        gpObstacleCastSource = nullptr;
    if (gpAttackableMapObjectSource == this)
        gpAttackableMapObjectSource = nullptr;
    if (gpScriptMapObjects == this)
        gpScriptMapObjects = nullptr;
    // The physics handler has to let go of the scenery before the member that owns it is
    // destroyed.
    if (gpPhysicsHandler && m_pPhysicsScenery && gpPhysicsHandler->GetScenery() == m_pPhysicsScenery.get())
        gpPhysicsHandler->SetScenery(nullptr);
    // The tree goes before the content, because its entries refer to casts and ground meshes of
    // the objects deleted next.
    ReleaseOctTree();
    ClearContent();
    if (m_pReliefNormalMap)
        m_pReliefNormalMap->Release();
    ReleaseQueries();
}

void CTerrain::OnLostDevice()
{
    // Direct3D 9 queries do not outlive a device reset, so they are released here and made anew in
    // OnRestoreDevice.
    ReleaseQueries();
}

void CTerrain::OnRestoreDevice()
{
    CreateQueries();
}

void CTerrain::CreateQueries()
{
    if (!gpD3DDevice)
        return;
    // Only empty slots are filled, so a repeated call cannot overwrite a live query and leak it.
    for (IDirect3DQuery9*& pQuery : m_apQueries)
        if (!pQuery)
            gpD3DDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &pQuery);
}

void CTerrain::ReleaseQueries()
{
    for (IDirect3DQuery9*& pQuery : m_apQueries)
        if (pQuery)
        {
            pQuery->Release();
            pQuery = nullptr;
        }
}

void CTerrain::ReleaseOctTree()
{
    // A ground entry may be in the tree or only in this list, as for a ground of one mesh. It is
    // taken out of the tree first, because a node owns what it holds and would delete it a second
    // time. The cast entries are in no such list and go with the tree.
    for (COctTreeObjectMesh* pEntry : m_aGroundEntries)
    {
        if (m_pOctTree)
            m_pOctTree->Remove(pEntry);
        delete pEntry;
    }
    m_aGroundEntries.RemoveAll();
    delete m_pOctTree;
    m_pOctTree = nullptr;
}

void CTerrain::ClearContent()
{
    // The ground pointers may name objects of this list. They are nulled on the way, so that the
    // delete after the loop reaches the second ground object only when it was not in the list.
    for (CTerrainMesh* pMesh : m_aMeshes)
    {
        if (pMesh == m_pGroundObject)
            m_pGroundObject = nullptr;
        if (pMesh == m_pSecondGroundObject)
            m_pSecondGroundObject = nullptr;
        delete pMesh;
    }
    m_mapHover.clear();
    delete m_pSecondGroundObject;
    m_pSecondGroundObject = nullptr;
    m_pGroundObject = nullptr;
    m_aMeshes.RemoveAll();
    m_aLeafObjects.RemoveAll();
    m_mapNumbers.clear();
}

// -----------------------------------------------------------------------------------------------
// Objects

int CTerrain::AddMesh(CTerrainMesh* pMesh)
{
    if (!pMesh)
        return -1;
    pMesh->SetTerrain(this);
    // The list owns its objects, so the same object must not stand in it twice: ClearContent would
    // delete it twice. A repeated add returns -1, as a null object does.
    if (m_aMeshes.Contains(pMesh))
        return -1;
    return m_aMeshes.Add(pMesh);
}

CTerrainMesh* CTerrain::DeleteMesh(CTerrainMesh* pMesh)
{
    // Nothing is destroyed here: the object is only taken out of the lists, and the caller
    // receives it and then owns it. Null means it was not in the list.
    const int nIndex = m_aMeshes.Find(pMesh);
    if (nIndex < 0)
        return nullptr;
    m_aMeshes.RemoveAt(nIndex);
    m_aLeafObjects.Remove(pMesh);
    return pMesh;
}

CTerrainMesh* CTerrain::FindMeshByName(const CString& sName, int nSkip) const
{
    // The first match in list order wins. nSkip is an index to pass over, so that an object can
    // look for another one of its own name; an index outside the list skips none.
    for (int i = 0; i < m_aMeshes.GetCount(); ++i)
    {
        const CTerrainMesh* pMesh = m_aMeshes[i];
        if (i != nSkip && pMesh->GetMesh() && pMesh->GetMesh()->GetName() == sName)
            return m_aMeshes[i];
    }
    return nullptr;
}

AArray<CTerrainMesh*>* CTerrain::FindMeshesByNamePart(const CString& sPart) const
{
    // The list is made at the first match, so no match gives null and not an empty list. The
    // caller has to delete it.
    AArray<CTerrainMesh*>* pList = nullptr;
    for (CTerrainMesh* pMesh : m_aMeshes)
        if (pMesh->GetMesh() && NameContains(pMesh->GetMesh()->GetName(), sPart))
        {
            if (!pList)
                pList = new AArray<CTerrainMesh*>();
            pList->Add(pMesh);
        }
    return pList;
}

CTerrainMesh* CTerrain::GetRandomLeafObject() const
{
    if (m_aLeafObjects.GetCount() == 0)
        return nullptr;
    const int i = CRandomGenerator::GetInstance().RandInt(RANDOM_VISUALS, m_aLeafObjects.GetCount(), __FILE__, __LINE__);
    return m_aLeafObjects[std::clamp(i, 0, m_aLeafObjects.GetCount() - 1)];
}

std::vector<void*> CTerrain::FindObjectsByNamePart(const char* pszPart) const
{
    std::vector<void*> aObjects;
    // A null part becomes the empty string and so finds every object that has a mesh. The pointers
    // go out untyped, and the methods below cast them straight back to CTerrainMesh, so they must
    // be passed on unchanged.
    const std::unique_ptr<AArray<CTerrainMesh*>> pFound(FindMeshesByNamePart(pszPart ? pszPart : ""));
    if (pFound)
        for (CTerrainMesh* pMesh : *pFound)
            aObjects.push_back(pMesh);
    return aObjects;
}

int CTerrain::GetObjectCastCount(const void* pObject) const
{
    return pObject ? static_cast<const CTerrainMesh*>(pObject)->GetCastCount() : 0;
}

void* CTerrain::GetObjectCast(const void* pObject, int nCast) const
{
    // This covers a null object too: its cast count is 0, so no index passes.
    if (nCast < 0 || nCast >= GetObjectCastCount(pObject))
        return nullptr;
    return static_cast<const CTerrainMesh*>(pObject)->GetCast(nCast);
}

void CTerrain::ShowLoadedMesh(void* pObject)
{
    if (auto* pMesh = static_cast<CTerrainMesh*>(pObject))
        pMesh->SetMeshInUse(pMesh->GetMainMesh());
}

void CTerrain::AddGrassPair(const CString& sSource, const CString& sTarget)
{
    // A name that is not found gives null, and AddPair then drops the pair.
    m_grassChanger.AddPair(FindMeshByName(sSource), FindMeshByName(sTarget));
}

void CTerrain::UpdateMeshLights()
{
    for (CTerrainMesh* pObject : m_aMeshes)
        pObject->UpdateLights();
}

void CTerrain::ReLoadTextures()
{
    for (CTerrainMesh* pObject : m_aMeshes)
        pObject->ReLoadTextures();
    if (gpTexLoader)
        gpTexLoader->RefreshTexture(&m_pWaterControlMap, false);
}

IDirect3DTexture9* CTerrain::GetWaterControlMap() const
{
    if (m_pWaterControlMap)
        return m_pWaterControlMap;
    C_Engine* pEngine = GetSceneEngine();
    return pEngine ? pEngine->GetDefaultTexture() : nullptr;
}

void CTerrain::SetWaterColor(float r, float g, float b, float a)
{
    m_afWaterColor[0] = r;
    m_afWaterColor[1] = g;
    m_afWaterColor[2] = b;
    m_afWaterColor[3] = a;
}

void CTerrain::SetGroundShaderValues(float a, float b, float c, float d)
{
    m_afGroundShader[0] = a;
    m_afGroundShader[1] = b;
    m_afGroundShader[2] = c;
    m_afGroundShader[3] = d;
}

void CTerrain::SetColorizationNames(const CString& sInner, const CString& sOuter)
{
    m_asColorization[0] = sInner;
    m_asColorization[1] = sOuter;
}

void CTerrain::SetStartCamera(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vLookAt, const std::vector<BYTE>& aBlock)
{
    m_vStartEye = vEye;
    m_vStartLookAt = vLookAt;
    m_aStartCamera = aBlock;
}

DWORD CTerrain::PackColor(float fRed, float fGreen, float fBlue, float fAlpha)
{
    // Rounds to the nearest step: 0.5 gives floor(127.5 + 0.5) = 128. Red 1, green 0.5, blue 0 and
    // alpha 1 pack to 0xFFFF8000, alpha in the top byte.
    const auto Byte = [](float f) { return static_cast<DWORD>(std::floor(Clamp01(f) * 255.0f + 0.5f)); };
    return (Byte(fAlpha) << 24) | (Byte(fRed) << 16) | (Byte(fGreen) << 8) | Byte(fBlue);
}

// -----------------------------------------------------------------------------------------------
// Set-up after reading

void CTerrain::InitFromContent()
{
    // Rebuilt from nothing, so running the set-up again does not enter a leaf object twice.
    m_aLeafObjects.RemoveAll();
    for (CTerrainMesh* pObject : m_aMeshes)
    {
        CHierarchyMesh* pModel = pObject->GetMesh();
        if (!pModel)
            continue;
        if (pModel->GetName() == "Terrain Plane")
            m_pGroundObject = pObject;
        if (IsLeafName(pModel->GetSecondName()))
        {
            pObject->SetLevelMesh(true);
            m_aLeafObjects.Add(pObject);
        }
    }
    if (m_pGroundObject)
        m_pGroundObject->SetVisibleCastCount(1);
    if (m_pSecondGroundObject)
        m_pSecondGroundObject->SetVisibleCastCount(1);

    // Without an engine, or at machine level 1 or below, no object gets leaves.
    const C_Engine* pEngine = GetSceneEngine();
    if (pEngine && pEngine->GetMachineLevel() > 1)
        for (CTerrainMesh* pObject : m_aMeshes)
            if (pObject->GetMesh() && !NameContains(pObject->GetMesh()->GetSecondName(), "no_leave"))
                pObject->AddLeaves();

    // The submeshes carry no materials yet, so the ground has no vertex colour map.
    m_pVertexColorMap = nullptr;

    for (CTerrainMesh* pObject : m_aMeshes)
    {
        const CHierarchyMesh* pModel = pObject->GetMesh();
        if (!pModel)
            continue;
        pObject->SetupShadowCasters();
        if (NameContains(pModel->GetName(), "genobstacle") || NameContains(pModel->GetName(), "dynobstacle"))
            pObject->SetObstacleOnly(!m_bShowObstacleHelpers);
    }

    for (CTerrainMesh* pObject : m_aMeshes)
    {
        const CHierarchyMesh* pModel = pObject->GetMesh();
        if (!pModel || (pModel->GetFirstMesh() && pModel->GetFirstMesh()->m_iRenderKind == 3))
            continue;
        for (int c = 0; c < pObject->GetCastCount(); ++c)
        {
            STerrainMeshCastInfo* pCast = pObject->GetCast(c);
            // The inner area is a half extent round the origin, tested per axis. With 1000 in x, a
            // cast at x = -1200 loses its shadow whatever its y, while one at exactly 1000 keeps
            // it.
            if (pCast->m_bCastShadow && (std::fabs(pCast->m_vPos.x) > m_vInnerArea.x || std::fabs(pCast->m_vPos.y) > m_vInnerArea.y))
                pCast->m_bCastShadow = false;
        }
    }
    SetupWater();
}

void CTerrain::SetupWater()
{
    C_RenderCore* pCore = gpRenderCore;
    // Without a water object this height remains, far below the ground.
    if (pCore)
        pCore->m_afWaterHeight[1] = -1000000.0f;
    for (const CTerrainMesh* pObject : m_aMeshes)
    {
        const CHierarchyMesh* pModel = pObject->GetMesh();
        if (!pModel || pObject->GetCastCount() == 0)
            continue;
        const bool bRiver = NameContains(pModel->GetName(), "to_patak") || NameContains(pModel->GetSecondName(), "to_patak");
        if (!bRiver && !NameContains(pModel->GetName(), "vizlap"))
            continue;
        // Height of the first cast plus the mean height of the first mesh: a cast at 100 with a
        // mean of 5 gives 105. Each further water object overwrites the values, so the last in the
        // list decides.
        const float h = pObject->GetCast(0)->m_vPos.z + (pModel->GetFirstMesh() ? pModel->GetFirstMesh()->m_vAverage.z : 0.0f);
        if (pCore)
        {
            pCore->m_afWaterHeight[0] = pCore->m_afWaterHeight[1] = h;
            // The plane through (0, 0, h + 30) facing up.
            pCore->m_vWaterClipPlane = D3DXVECTOR4(0.0f, 0.0f, 1.0f, -(h + 30.0f));
        }
    }
    if (gpCamera)
        gpCamera->SetFarPlane(gfFarPlaneDistance);
    if (pCore)
    {
        pCore->BindEnvironmentMeshes();
        pCore->m_dwPackedColor = PackColor(m_afWaterColor[0], m_afWaterColor[1], m_afWaterColor[2], m_afWaterColor[3]);
    }
}

void CTerrain::ReLoadColorizationTextures(const CString& sDirectory)
{
    for (int i = 0; i < 2; ++i)
    {
        // Cleared before the checks, so an empty or refused name leaves no texture of an earlier
        // load in the slot.
        m_apColorization[i] = nullptr;
        if (m_asColorization[i].IsEmpty() || !IsSafeDataName(m_asColorization[i]) || !gpTexLoader)
            continue;
        gpTexLoader->LoadTexture(sDirectory + m_asColorization[i], &m_apColorization[i], false, false, true);
    }
}

void CTerrain::LoadWaterControlMap(const CString& sName)
{
    m_sWaterControlMap = sName;
    m_pWaterControlMap = nullptr;
    if (sName.IsEmpty() || !IsSafeDataName(sName))
        return;
    if (gpTexLoader)
        gpTexLoader->LoadTexture(m_sWaterControlMapDirectory + sName, &m_pWaterControlMap, false, false, true);
    // Reached only for an accepted name; after an empty or refused one the bounds keep their
    // earlier values.
    UpdateWaterBounds();
}

void CTerrain::UpdateWaterBounds()
{
    // The river and water objects are the placed objects the water set-up found.
    D3DXVECTOR2 vMin(1e8f, 1e8f);
    // The bounds start inside out, so the first point sets both the minimum and the maximum.
    D3DXVECTOR2 vMax(-1e8f, -1e8f);
    bool bAny = false;
    for (const CTerrainMesh* pObject : m_aMeshes)
    {
        const CHierarchyMesh* pModel = pObject->GetMesh();
        if (!pModel || !(NameContains(pModel->GetName(), "to_patak") || NameContains(pModel->GetName(), "vizlap")))
            continue;
        bAny = true;
        for (int m = 0; m < pModel->GetMeshCount(); ++m)
        {
            const CMesh* pMesh = pModel->GetMesh(m);
            const D3DXVECTOR3 a = pMesh->m_vCenter - pMesh->m_vSize * 0.5f;
            const D3DXVECTOR3 b = pMesh->m_vCenter + pMesh->m_vSize * 0.5f;
            for (int c = 0; c < pObject->GetCastCount(); ++c)
                for (const D3DXVECTOR3* p : {&a, &b})
                {
                    D3DXVECTOR3 w;
                    D3DXVec3TransformCoord(&w, p, &pObject->GetCast(c)->m_mWorld);
                    vMin = D3DXVECTOR2(std::min(vMin.x, w.x), std::min(vMin.y, w.y));
                    vMax = D3DXVECTOR2(std::max(vMax.x, w.x), std::max(vMax.y, w.y));
                }
        }
    }
    // Without water objects the inverted start values must not get out; the bounds collapse to the
    // origin.
    if (!bAny)
        vMin = vMax = D3DXVECTOR2(0.0f, 0.0f);
    m_vWaterMin = vMin;
    m_vWaterMax = vMax;
}

void CTerrain::PreparePhysicsObjects()
{
    // Runs backwards because an entry may be replaced by several or by none. That moves only the
    // entries behind it, which are already done.
    for (int n = m_aMeshes.GetCount() - 1; n >= 0; --n)
    {
        CTerrainMesh* pSource = m_aMeshes[n];
        CPhysicsObjectBase* pDescription = pSource->GetPhysicsObject();
        if (!pSource->GetMesh() || !pDescription || pDescription->GetActorCount() < 1)
            continue;
        // One or two bodies without cloth stay attached to the cast: each cast gets its own scaled
        // copy of the description, and the object remains shared.
        if (pDescription->GetActorCount() <= 2 && pDescription->GetClothCount() == 0)
        {
            for (int c = 0; c < pSource->GetCastCount(); ++c)
            {
                STerrainMeshCastInfo* pCast = pSource->GetCast(c);
                // The old copy is freed unless it is the object's own description, which is still
                // needed as the source of the copies.
                if (pCast->m_pPhysics && pCast->m_pPhysics != pDescription)
                    delete pCast->m_pPhysics;
                pCast->m_pPhysics = new CPhysicsObjectBase();
                pCast->m_pPhysics->CopyFrom(*pDescription);
                // The physics copy takes one factor for all axes, and the smallest is used: a cast
                // scaled 2, 3 and 1.5 gets 1.5.
                pCast->m_pPhysics->Scale(std::min({pCast->m_vScale.x, pCast->m_vScale.y, pCast->m_vScale.z}));
                pCast->m_pPhysics->SetPose(pCast->m_mWorld);
            }
            continue;
        }
        // Several bodies or cloth: every cast becomes an object of its own in model space.
        AArray<CTerrainMesh*> aParts;
        for (int c = 0; c < pSource->GetCastCount(); ++c)
        {
            const STerrainMeshCastInfo* pCast = pSource->GetCast(c);
            auto* pPart = new CTerrainMesh();
            pPart->CopyProperties(*pSource);
            CHierarchyMesh* pModel = pSource->GetMainMesh() ? pSource->GetMainMesh()->Clone() : pSource->GetMesh()->Clone();
            // The cast's placement is worked into the cloned vertices; the matrix itself is kept
            // in the new cast's m_mBake.
            pModel->Transform(pCast->m_mWorld);
            CString sName;
            // The cast number is appended, so "bridge" with two casts becomes "bridge-0" and
            // "bridge-1". Searches by name part still find them, a search for the exact old name
            // does not.
            sName.Format("%s-%d", static_cast<const char*>(pModel->GetName()), c);
            pModel->SetNames(sName, pModel->GetSecondName());
            pPart->Attach(pModel);
            if (pSource->GetSimpleMesh())
            {
                CHierarchyMesh* pSimple = pSource->GetSimpleMesh()->Clone();
                pSimple->Transform(pCast->m_mWorld);
                CString sSimpleName;
                sSimpleName.Format("%s-%d", static_cast<const char*>(pSimple->GetName()), c);
                pSimple->SetNames(sSimpleName, pSimple->GetSecondName());
                pPart->AttachSimpleMesh(pSimple);
            }
            auto* pPartCast = new STerrainMeshCastInfo(pPart);
            pPartCast->m_bCastShadow = pCast->m_bCastShadow;
            pPartCast->m_nMouseKind = pCast->m_nMouseKind;
            pPartCast->m_mBake = pCast->m_mWorld;
            pPartCast->m_pClip = pPart->CreateCompatibleClipObject();
            pPart->BuildWorldMatrix(*pPartCast, false);
            auto* pPhysics = new CPhysicsObjectBase();
            pPhysics->CopyFrom(*pDescription);
            pPhysics->Scale(std::min({pCast->m_vScale.x, pCast->m_vScale.y, pCast->m_vScale.z}));
            pPhysics->SetPose(pCast->m_mWorld);
            pPart->AttachPhysicsObject(pPhysics);
            // The part's description is already in place: its cast's copy takes it as it is.
            pPartCast->m_pPhysics = new CPhysicsObjectBase();
            pPartCast->m_pPhysics->CopyFrom(*pPhysics);
            pPart->AddCast(pPartCast);
            pPart->SetModelSpaceVertices(false);
            pPart->SetTerrain(this);
            aParts.Add(pPart);
        }
        m_aMeshes.RemoveAt(n);
        // The parts take the place of their source in cast order: three parts for entry 5 stand at
        // 5, 6 and 7, and the old entry 6 moves to 8. A source without casts just disappears.
        for (int i = 0; i < aParts.GetCount(); ++i)
            m_aMeshes.InsertAt(n + i, aParts[i]);
        // The parts do not take over the role of the ground. If the ground object is split,
        // BuildOctTree finds no ground and makes no tree.
        if (pSource == m_pGroundObject)
            m_pGroundObject = nullptr;
        m_aLeafObjects.Remove(pSource);
        delete pSource;
    }
}

void CTerrain::ApplyStartCamera()
{
    if (!gpCamera)
        return;
    gpCamera->SetEye(m_vStartEye.x, m_vStartEye.y, m_vStartEye.z);
    gpCamera->SetLookAt(m_vStartLookAt.x, m_vStartLookAt.y, m_vStartLookAt.z);
    CCameraMovement& movement = gpCamera->GetMovement();
    movement.SetView(m_vStartEye, m_vStartLookAt, D3DXVECTOR3(0.0f, 0.0f, 1.0f), nullptr, false);
    CMemFile block(m_aStartCamera);
    // The stored block is read last, over the view that was just set.
    CArchive archive(&block, CArchive::load);
    movement.SerializeArchive(archive);
}

void CTerrain::BuildOctTree()
{
    ReleaseOctTree();
    const CHierarchyMesh* pGround = m_pGroundObject ? m_pGroundObject->GetMesh() : nullptr;
    if (!pGround)
        return;
    const D3DXVECTOR3& c = pGround->GetBoxCentre();
    const D3DXVECTOR3& s = pGround->GetBoxSize();
    // The box is the ground's own, stretched up and down so that objects standing above or below
    // its surface still fit.
    const D3DXVECTOR3 vMin(c.x - s.x / 2, c.y - s.y / 2, c.z - s.z / 2 - OCTREE_Z_MARGIN);
    const D3DXVECTOR3 vMax(c.x + s.x / 2, c.y + s.y / 2, c.z + s.z / 2 + OCTREE_Z_MARGIN);
    m_pOctTree = new COctTreeSegment(vMin, vMax, COctTreeSegment::MAP_DEPTH);
    for (CTerrainMesh* pObject : m_aMeshes)
        for (int i = 0; i < pObject->GetCastCount(); ++i)
        {
            auto* pEntry = new COctTreeObjectTerrainMeshCast(pObject->GetCast(i));
            // A refused entry is in no node, so it is still owned here. Its cast is left to the
            // direct test in UpdateVisibility.
            if (!m_pOctTree->Add(pEntry))
                delete pEntry;
        }
    for (int m = 0; m < pGround->GetMeshCount(); ++m)
    {
        auto* pEntry = new COctTreeObjectMesh(pGround->GetMesh(m));
        // Listed whether or not the tree takes it, because ReleaseOctTree deletes the ground
        // entries from this list.
        m_aGroundEntries.Add(pEntry);
        // A ground of a single mesh is marked visible once and stays out of the tree, so no pass
        // hides it.
        if (pGround->GetMeshCount() == 1)
            pEntry->UpdateVisibility(OCTTREE_VISIBLE);
        else
            m_pOctTree->Add(pEntry);
    }
}

// -----------------------------------------------------------------------------------------------
// Per frame

void CTerrain::Update(float fFrameTime)
{
    if (m_pClouds)
        m_pClouds->Update();
    for (CTerrainMesh* pObject : m_aMeshes)
        if (!IsGroundOrSecond(pObject) && !pObject->IsObstacleOnly())
            pObject->Update(fFrameTime);
    m_fTimeSinceStaticShadowMap += fFrameTime;
    // At this size a float no longer changes when a frame time is added, so the timer is brought
    // back to one interval instead of sticking there.
    if (m_fTimeSinceStaticShadowMap > SHADOW_TIMER_LIMIT)
        m_fTimeSinceStaticShadowMap = STATIC_SHADOW_INTERVAL;
    if (m_pCloth)
        m_pCloth->Step(fFrameTime);

    // Maps the first measure from 3 to 3.7 onto 0 to 1, so 3.35 gives 0.5. The second is its
    // excess over 0.5: a measure of 0.8 gives 0.3.
    const float n = Clamp01((m_afLoadMeasure[0] - 3.0f) / 0.7f);
    const float m = Clamp01(m_afLoadMeasure[1] - 0.5f);
    // Small changes are ignored to keep the factor steady: at a factor of 0.5, a value of 0.6 is
    // dropped and 0.9 is pushed. Values under 0.25 go in regardless, so that the average can sink
    // back to zero.
    if (std::fabs(n - m_afLoadFactor[0]) > 0.25f || n < 0.25f)
        m_aLoadRings[0].Push(n);
    if (std::fabs(m - m_afLoadFactor[1]) > 0.15f || m < 0.15f)
        m_aLoadRings[1].Push(m);
    m_afLoadFactor[0] = RingAverage(m_aLoadRings[0]);
    m_afLoadFactor[1] = RingAverage(m_aLoadRings[1]);
    // The measures count for one frame. If nobody sets them again, the next update pushes zeros
    // and the factors fall.
    m_afLoadMeasure[0] = m_afLoadMeasure[1] = 0.0f;
}

void CTerrain::UpdateVisibility()
{
    if (gpRenderCore)
        ++gpRenderCore->m_nGraphSections;
    // The matrices come first, as the frustum planes below are to match this frame's camera.
    if (gpCamera)
        gpCamera->UpdateMatrices();
    const float r = std::sqrt(gfFirstViewDistanceSq);
    // The load shortens the distance, not its square, hence the root. A squared distance of 10000
    // at a factor of 0.25 gives 100, then 75, and 5625 goes to the tree.
    const float fShrunk = r - r * m_afLoadFactor[1];
    CClipObjectBase::UpdateFrustumPlanes(nullptr);

    for (CTerrainMesh* pObject : m_aMeshes)
        if (!IsGroundOrSecond(pObject))
            pObject->UpdateCameraOffset();
    const bool bTree = m_pOctTree && !m_bOctreeBypass;
    if (bTree)
    {
        // Has to come before Cull, whose entries then set the visibility of this pass; afterwards
        // it would wipe the result.
        for (CTerrainMesh* pObject : m_aMeshes)
            if (!IsGroundOrSecond(pObject))
                pObject->ResetVisibility();
        m_pOctTree->Cull(nullptr, fShrunk * fShrunk);
    }
    // Objects with something outside the tree are tested directly. With no tree, or with the
    // bypass on, this loop handles all objects but the ground ones.
    for (CTerrainMesh* pObject : m_aMeshes)
        if (!IsGroundOrSecond(pObject) && (!bTree || pObject->IsOutsideOctree()))
            pObject->UpdateVisibility();
}

bool CTerrain::HoverTest(int& nResult)
{
    bool bHit = false;
    // The loop does not stop at a hit, because each entry's highlight must be set or cleared. If
    // boxes overlap, the last hit gives the result; without a hit nResult is left alone.
    for (auto& entry : m_mapHover)
    {
        STerrainHoverEntry& hover = entry.second;
        CBoundBox box;
        box.Set((hover.m_vMin + hover.m_vMax) * 0.5f, hover.m_vMax - hover.m_vMin, D3DXVECTOR3(0.0f, 1.0f, 0.0f), false);
        // Without a mouse nothing is hit, and the highlights are still switched off.
        const bool bOver = gpMouse && box.IntersectsPickRay();
        if (hover.m_pTarget)
            for (int c = 0; c < hover.m_pTarget->GetCastCount(); ++c)
                hover.m_pTarget->GetCast(c)->m_fHighlite = bOver ? 0.2f : 0.0f;
        if (bOver)
        {
            nResult = hover.m_nResult;
            bHit = true;
        }
    }
    return bHit;
}

// -----------------------------------------------------------------------------------------------
// Obstacles

void CTerrain::GenerateObstaclesFromMeshesForManualObjects()
{
    m_aObstacles.RemoveAll();
    for (const CTerrainMesh* pObject : m_aMeshes)
    {
        const CHierarchyMesh* pModel = pObject->GetMesh();
        if (!pModel)
            continue;
        // A name holding both parts counts as dynamic.
        const bool bDynamic = NameContains(pModel->GetName(), "dynobstacle");
        if (!bDynamic && !NameContains(pModel->GetName(), "genobstacle"))
            continue;
        AArray<CObstacle> aGenerated = pObject->GenerateManualObstacles();
        for (CObstacle& obstacle : aGenerated)
        {
            if (bDynamic)
                obstacle.SetDynamic(true);
            m_aObstacles.Add(obstacle);
        }
    }
}

bool CTerrain::CastHasEnemyObjects(const STerrainMeshCastInfo* pCast) const
{
    return pCast && pCast->m_pOwner && pCast->m_pOwner->HasEnemyObjects();
}

bool CTerrain::IsRockCast(const STerrainMeshCastInfo* pCast) const
{
    return pCast && pCast->m_pOwner && pCast->m_pOwner->IsRock();
}

VECTOR CTerrain::GetCastCentre(const STerrainMeshCastInfo* pCast) const
{
    if (!pCast || !pCast->m_pOwner || !pCast->m_pOwner->GetMesh())
        return VECTOR();
    D3DXVECTOR3 v;
    D3DXVec3TransformCoord(&v, &pCast->m_pOwner->GetMesh()->GetBoxCentre(), &pCast->m_mWorld);
    return VECTOR(v.x, v.y, v.z);
}

void CTerrain::VisitAttackableMapObjects(const Visitor& visit) const
{
    for (const CTerrainMesh* pMesh : m_aMeshes)
        if (pMesh)
            visit(CAttackableTerrainMesh(*pMesh));
}

bool CTerrain::FindCastIndexes(const STerrainMeshCastInfo* pCast, int& nObject, int& nCast) const
{
    nObject = -1;
    nCast = -1;
    if (!pCast || !pCast->m_pOwner)
        return false;
    // The indexes are positions in the lists and the counterpart of GetCastAt. They hold only
    // while the object list stays as it is; removing or splitting an object moves the ones behind
    // it.
    nObject = m_aMeshes.Find(pCast->m_pOwner);
    if (nObject < 0)
        return false;
    nCast = pCast->m_pOwner->FindCast(pCast);
    return true;
}

STerrainMeshCastInfo* CTerrain::GetCastAt(int nObject, int nCast) const
{
    if (nObject < 0 || nObject >= m_aMeshes.GetCount())
        return nullptr;
    const CTerrainMesh* pMesh = m_aMeshes[nObject];
    if (nCast < 0 || nCast >= pMesh->GetCastCount())
        return nullptr;
    return pMesh->GetCast(nCast);
}

void CTerrain::BuildRockObstacles(CRock& rock)
{
    // The rock keeps the flag, so repeated calls cost nothing and do not add the same boxes again
    // until the flag is cleared.
    if (rock.AreRockObstaclesBuilt())
        return;
    rock.RemoveDynamicObstacles();
    AArray<CObstacle> aObstacles;
    for (const CTerrainMesh* pMesh : m_aMeshes)
        if (pMesh->IsRock())
            aObstacles.Append(pMesh->GenerateBoxObstacles(), true);
    rock.SetRockObstaclesBuilt(true);
    // Changed in the local list before it is handed over, so the obstacles reach the rock with
    // line tests already off.
    for (CObstacle& obstacle : aObstacles)
        obstacle.SetLineTest(false);
    rock.AddRockObstacles(aObstacles);
}
