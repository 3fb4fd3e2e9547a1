#include "engine/models/HierarchyMesh.h"

#include "engine/models/HierarchyAnimation.h"
#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cstring>

namespace
{
// A submesh record is at least its fixed fields.
constexpr std::uint64_t MIN_MESH_RECORD = 4 * 3 + 1 + 12 * 2 + 4 * 3;
constexpr DWORD MAX_MESHES = 4096;
} // namespace

void CHierarchyMesh::SetNames(const CString& sName, const CString& sSecondName)
{
    m_sName = sName;
    m_sSecondName = sSecondName;
}

void CHierarchyMesh::RegisterMesh(CMesh* pMesh)
{
    if (pMesh && std::find(m_aRegisteredMeshes.begin(), m_aRegisteredMeshes.end(), pMesh) == m_aRegisteredMeshes.end())
        m_aRegisteredMeshes.push_back(pMesh);
}

CMesh* CHierarchyMesh::AddMesh(CMesh* pMesh)
{
    m_aMeshes.emplace_back(pMesh);
    return pMesh;
}

void CHierarchyMesh::SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius)
{
    m_vBoxCentre = vCentre;
    m_vBoxSize = vSize;
    m_fRadius = fRadius;
}

void CHierarchyMesh::Step(int nMilliseconds)
{
    for (const auto& pMesh : m_aMeshes)
        pMesh->Step(nMilliseconds);
}

bool CHierarchyMesh::Open(CCryptedFile& file, const CString&)
{
    m_aMeshes.clear();
    file.ReadLineString(m_sName);
    file.ReadLineString(m_sSecondName);
    file.ReadVector(m_vBoxCentre);
    file.ReadVector(m_vBoxSize);
    file.ReadFloat(m_fRadius);
    file.ReadMatrix(m_mRoot);
    DWORD nMeshes = 0;
    file.ReadDWord(nMeshes);
    if (nMeshes > MAX_MESHES || nMeshes * MIN_MESH_RECORD > file.GetSize() - file.GetPosition())
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh::Open: %u submeshes run past the end of the data", nMeshes);
        return false;
    }
    for (DWORD i = 0; i < nMeshes; ++i)
    {
        auto pMesh = std::make_unique<CMesh>();
        if (!pMesh->Open(file))
        {
            CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh::Open: submesh %u is broken", i);
            return false;
        }
        m_aMeshes.push_back(std::move(pMesh));
    }
    return true;
}

void CHierarchyMesh::Save(CCryptedFile& file, const CString&) const
{
    // Names as text lines: the characters and one zero byte.
    file.Write(static_cast<const char*>(m_sName), static_cast<UINT>(m_sName.GetLength()) + 1);
    file.Write(static_cast<const char*>(m_sSecondName), static_cast<UINT>(m_sSecondName.GetLength()) + 1);
    file.WriteVector(m_vBoxCentre);
    file.WriteVector(m_vBoxSize);
    file.WriteFloat(m_fRadius);
    file.WriteMatrix(m_mRoot);
    file.WriteDWord(static_cast<DWORD>(m_aMeshes.size()));
    for (const auto& pMesh : m_aMeshes)
        pMesh->Save(file);
}

void CHierarchyMeshUpdater::UpdateFrames(const D3DXMATRIX& mWorld, CHierarchyAnimation* pAnimation)
{
    m_mWorld = mWorld;
    m_nFrameTime = pAnimation ? pAnimation->GetTime() : 0;
    ++m_nUpdates;
}

const D3DXMATRIX& CHierarchyMeshUpdater::GetFrameMatrix(int) const
{
    return m_mWorld;
}

CHierarchyMesh* CHierarchyMesh::Clone() const
{
    auto* pCopy = new CHierarchyMesh(m_pDevice);
    pCopy->m_sName = m_sName;
    pCopy->m_sSecondName = m_sSecondName;
    pCopy->m_vBoxCentre = m_vBoxCentre;
    pCopy->m_vBoxSize = m_vBoxSize;
    pCopy->m_fRadius = m_fRadius;
    pCopy->m_mRoot = m_mRoot;
    for (const auto& pMesh : m_aMeshes)
        pCopy->m_aMeshes.emplace_back(pMesh->Clone());
    return pCopy;
}

void CHierarchyMesh::Transform(const D3DXMATRIX& m)
{
    D3DXVECTOR3 vMin(1e30f, 1e30f, 1e30f);
    D3DXVECTOR3 vMax(-1e30f, -1e30f, -1e30f);
    for (const auto& pMesh : m_aMeshes)
    {
        pMesh->Transform(m);
        const D3DXVECTOR3 a = pMesh->GetBoxCentre() - pMesh->GetBoxSize() * 0.5f;
        const D3DXVECTOR3 b = pMesh->GetBoxCentre() + pMesh->GetBoxSize() * 0.5f;
        vMin = D3DXVECTOR3(std::min(vMin.x, a.x), std::min(vMin.y, a.y), std::min(vMin.z, a.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, b.x), std::max(vMax.y, b.y), std::max(vMax.z, b.z));
    }
    if (!m_aMeshes.empty())
    {
        m_vBoxCentre = (vMin + vMax) * 0.5f;
        m_vBoxSize = vMax - vMin;
    }
}

CHierarchyFrame* CHierarchyMesh::SetRoot(std::unique_ptr<CHierarchyFrame> pRoot)
{
    m_aRegisteredMeshes.clear();
    m_pRoot = std::move(pRoot);
    return m_pRoot.get();
}
