/*
 * Keeps a box as a current and a saved set of centre, half extents and rotation, and turns the
 * current set into a triangle mesh. The mesh is built from two cached axis vectors, not from the
 * rotation itself, and Rotate is what refreshes them. Fitting and saving change values only;
 * scaling, rotating and restoring also rebuild the drawing.
 */
#include "physics/bounding/BoundingBox.h"

#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cmath>

CBoundingBox::CBoundingBox(IDirect3DDevice9* pDevice) : CBoundingObject(pDevice, 2)
{
}

void CBoundingBox::FitToPoints(const std::vector<NxVec3>& aPoints)
{
    // Starting from the first point instead of zero keeps the origin out of the bounds unless the
    // points reach it. Points (1,0,0) and (5,2,0) give centre (3,1,0) and half extents (2,1,0).
    NxVec3 vMin = aPoints.empty() ? NxVec3() : aPoints[0];
    NxVec3 vMax = vMin;
    for (const NxVec3& p : aPoints)
    {
        vMin = {std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z)};
        vMax = {std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z)};
    }
    m_vCentre = (vMin + vMax) * 0.5f;
    const NxVec3 d = vMax - vMin;
    m_vHalfExtents = NxVec3(std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)) * 0.5f;
    SaveCurrent();
}

void CBoundingBox::Scale(float fFactor)
{
    // The negated test turns NaN away too.
    if (!(fFactor > 0.0f))
        return;
    // The saved values scale along, so RestoreSaved keeps the new size. The centre scales as well,
    // which moves a box that is not centred on the origin.
    for (NxVec3* p : {&m_vCentre, &m_vHalfExtents, &m_vSavedCentre, &m_vSavedHalfExtents})
        *p = *p * fFactor;
    RebuildDrawing();
}

void CBoundingBox::RestoreSaved()
{
    m_vCentre = m_vSavedCentre;
    m_vHalfExtents = m_vSavedHalfExtents;
    m_rotation = m_savedRotation;
    RebuildDrawing();
}

void CBoundingBox::SaveCurrent()
{
    m_vSavedCentre = m_vCentre;
    m_vSavedHalfExtents = m_vHalfExtents;
    m_savedRotation = m_rotation;
}

void CBoundingBox::Rotate(const NxMat33& m)
{
    m_rotation = m_rotation * m;
    // A row vector times the rotation: the rotation's rows.
    m_vXAxis = m_rotation.getRow(0);
    m_vYAxis = m_rotation.getRow(1);
    // Repeated products drift in length; unit axes leave the drawn size to the half extents alone.
    m_vXAxis.normalize();
    m_vYAxis.normalize();
    RebuildDrawing();
}

void CBoundingBox::Write(CCryptedFile& file) const
{
    PhysicsStream::WriteVec(file, m_vCentre);
    PhysicsStream::WriteVec(file, m_vHalfExtents);
    NxReal a[9];
    m_rotation.getRowMajor(a);
    for (NxReal f : a)
        file.WriteFloat(f);
}

bool CBoundingBox::ReadRecord(CCryptedFile& file, NxPhysicsSDK*)
{
    m_vCentre = PhysicsStream::ReadVec(file);
    m_vHalfExtents = PhysicsStream::ReadVec(file);
    NxReal a[9];
    for (NxReal& f : a)
        f = PhysicsStream::ReadFloat(file);
    m_rotation.setRowMajor(a);
    SaveCurrent();
    // Called for its side effect: it derives the axis vectors from the rotation just read, which
    // BuildMesh needs.
    Rotate(NxMat33());
    return true;
}

void CBoundingBox::BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const
{
    const int n = GetSegmentCount();
    const NxVec3 vZAxis = m_vXAxis.cross(m_vYAxis);
    const NxVec3 aAxes[3] = {m_vXAxis * m_vHalfExtents.x, m_vYAxis * m_vHalfExtents.y, vZAxis * m_vHalfExtents.z};
    // Each face: its normal axis and side, and the two axes across it.
    for (int nFace = 0; nFace < 6; ++nFace)
    {
        // Faces come in pairs per axis, the negative side first: face 3 has normal axis 1 and side
        // +1, with axes 2 and 0 across it.
        const int nNormal = nFace / 2;
        const float fSide = (nFace % 2) ? 1.0f : -1.0f;
        const NxVec3& u = aAxes[(nNormal + 1) % 3];
        const NxVec3& v = aAxes[(nNormal + 2) % 3];
        const int nBase = static_cast<int>(aVertices.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
            {
                const float s = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
                const float t = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
                aVertices.push_back(MakeVertex(m_vCentre + aAxes[nNormal] * fSide + u * s + v * t));
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                // Each face has its own grid of n + 1 by n + 1 vertices. With n = 2 that is 9 a
                // face and 54 in all, and p + n + 1 is the vertex one row on.
                const int p = nBase + j * (n + 1) + i;
                const int q = p + n + 1;
                for (int k : {p, q, p + 1, q, q + 1, p + 1})
                    aIndices.push_back(static_cast<std::uint16_t>(k));
            }
    }
}
