/*
 * Builds one equipment model and fills its pool of per-frame casts. Load picks a reader from the
 * path, rejects a piece without a mesh and clears the mesh transforms, so that the cast matrices
 * do the placing. After that the owner calls ResetInstances and then AddInstance once per soldier.
 * Both work on m_nFilled, the index of the next cast to fill. The culling swap stands apart from
 * this cycle and changes the materials themselves.
 */
#include "engine/models/MasterUnitEquipment.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/MaterialArray.h"
#include "platform/win32/PathResolver.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <memory>
#include <set>
#include <string>

namespace
{
// Same value as Direct3D 9's D3DCULL_CW, the partner of CMaterial::CULL_CCW in the swap below.
constexpr int CULL_CLOCKWISE = 2;

// A name from a model's text lists stays inside the folder it is joined to.
bool IsSafeEquipmentName(const CString& sFile)
{
    // Only the verdict is used. Load builds the path it opens from the folder and the name.
    std::string sResolved;
    const EPathVerdict eVerdict = ResolvePath(static_cast<const char*>(sFile), EPathOrigin::Data, sResolved);
    if (eVerdict == EPathVerdict::Ok)
        return true;
    CoreLog(LOG_GRAPHENGINE, 0, "CMasterUnitEquipment: equipment name %s refused: %s", static_cast<const char*>(sFile),
            DescribePathVerdict(eVerdict));
    return false;
}

CHierarchyMesh* ReadContainer(const CString& sPath)
{
    CKMFDataIO reader(sPath, true);
    CHierarchyMesh* pMesh = nullptr;
    reader.DetachHierarchyMesh(&pMesh);
    return pMesh;
}

// The unique_ptr deletes the half-read piece when OpenFromASMF fails. On success release() hands
// it to the caller, who must delete it.
CMasterUnitEquipment* ReadTextModel(const CString& sFolder, const CString& sPath)
{
    CCryptedFile file;
    if (!file.Open(sPath, 1))
        return nullptr;
    auto pPiece = std::make_unique<CMasterUnitEquipment>();
    const bool bRead = pPiece->OpenFromASMF(sFolder, file);
    file.Close();
    if (!bRead)
        return nullptr;
    return pPiece.release();
}
} // namespace

CMasterUnitEquipment::CMasterUnitEquipment()
{
    SetTerrain(gpRenderCore ? gpRenderCore->m_pTerrain : nullptr);
}

void CMasterUnitEquipment::ResetInstances()
{
    m_nFilled = 0;
    for (int i = 0; i < GetCastCount(); ++i)
        SetCastVisible(i, false);
    SetVisibleCastCount(0);
    m_bChanged = true;
}

// pWorld is dereferenced and must not be null. With two casts in the pool, the third call after a
// reset has n = 2, so it adds a cast. After the next reset, one call refills cast 0 and the pool
// stays at three.
void CMasterUnitEquipment::AddInstance(const D3DXMATRIX* pWorld, float fFade, float fShaderValue, float fTransition)
{
    const int n = m_nFilled;
    STerrainMeshCastInfo* pCast = nullptr;
    if (n < GetCastCount())
        pCast = GetCast(n);
    else
    {
        pCast = new STerrainMeshCastInfo(this);
        pCast->m_bCastShadow = true;
        pCast->m_bInReflection = false;
        pCast->m_nState = 0;
        AddCast(pCast);
        // Growth happens only once the existing casts are filled, so showing the whole pool here
        // brings back no stale instance.
        for (int i = 0; i < GetCastCount(); ++i)
            SetCastVisible(i, true);
    }
    pCast->m_mWorld = *pWorld;
    pCast->m_fHighlite = fShaderValue;
    pCast->m_fSpecularAtten = fFade;
    pCast->m_fBlendValue = fTransition;
    SetCastVisible(n, true);
    m_nFilled = n + 1;
    // The base draws only as many casts as it counts visible.
    SetVisibleCastCount(m_nFilled);
    m_bChanged = true;
}

CMasterUnitEquipment* CMasterUnitEquipment::Load(const CString& sFolder, const CString& sFile)
{
    if (!IsSafeEquipmentName(sFile))
        return nullptr;
    const CString sPath = sFolder + sFile;
    CMasterUnitEquipment* pPiece = nullptr;
    // The search is case-sensitive and covers the whole path, folder included: "Ij.KMF" goes to
    // the container reader, "Ij.kmf" to the text reader.
    if (sPath.Find(".KMF") < 0)
        pPiece = ReadTextModel(sFolder, sPath);
    else if (CHierarchyMesh* pMesh = ReadContainer(sPath))
    {
        pPiece = new CMasterUnitEquipment();
        pPiece->Attach(pMesh);
    }
    if (pPiece && !pPiece->GetMesh())
    {
        delete pPiece;
        return nullptr;
    }
    if (pPiece)
        for (CMesh* pMesh : pPiece->GetMesh()->GetMeshes())
            pMesh->m_pTransform = nullptr;
    return pPiece;
}

void CMasterUnitEquipment::MirrorCullModes()
{
    if (GetMesh())
        MirrorCullModes(GetMesh()->GetMeshes());
}

// The change is made in the materials, so it also reaches other users of them, and a second call
// restores the first state.
void CMasterUnitEquipment::MirrorCullModes(const std::vector<CMesh*>& aMeshes)
{
    std::set<CMaterial*> done;
    for (CMesh* pMesh : aMeshes)
        for (int a = 0; a < pMesh->m_aMaterials.GetCount(); ++a)
        {
            CMaterialArray* pArray = pMesh->m_aMaterials[a];
            for (int m = 0; pArray && m < pArray->m_aMaterials.GetCount(); ++m)
            {
                CMaterial* pMaterial = pArray->m_aMaterials[m];
                // insert().second is false for a material already met; swapping it again would
                // undo the first swap.
                if (!pMaterial || !done.insert(pMaterial).second)
                    continue;
                if (pMaterial->m_nCullMode == CULL_CLOCKWISE)
                    pMaterial->m_nCullMode = CMaterial::CULL_CCW;
                else if (pMaterial->m_nCullMode == CMaterial::CULL_CCW)
                    pMaterial->m_nCullMode = CULL_CLOCKWISE;
            }
        }
}
