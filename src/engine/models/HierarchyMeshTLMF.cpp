// The editor's model import: one mesh in the import form, which the model hangs on a single
// frame, "Root", at identity, and whose texts it takes as its own.

#include "engine/models/HierarchyMesh.h"
#include "system/foundation/Logger.h"

bool CHierarchyMesh::OpenTLMF(CCryptedFile* pFile, const CString& sPath)
{
    ClearModel();
    auto pMesh = std::make_unique<CMesh>(m_pDevice);
    if (!pMesh->OpenModelCF(sPath, pFile))
        return false;
    // Bytes without the import's header line read as a mesh without levels; such a model
    // would draw nothing and hide that it was never read.
    if (pMesh->m_aLODs.empty())
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh: the model import \"%s\" holds no mesh", sPath.GetString());
        return false;
    }
    m_pRoot = std::make_unique<CHierarchyFrame>(this);
    m_pRoot->SetName("Root");
    D3DXMatrixIdentity(&m_pRoot->m_mLocal);
    D3DXMatrixIdentity(&m_pRoot->m_mCombined);
    m_sName = pMesh->m_sName;
    m_sMark = pMesh->m_sMark;
    m_sSpare = pMesh->m_sSpare;
    m_sPath = pMesh->m_sPath;
    m_pRoot->AddMesh(std::move(pMesh));
    PrepareMeshes();
    DetermineDimensions();
    return true;
}
