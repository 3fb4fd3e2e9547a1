/*
 * Fits, stores and draws a capsule given by two end points and a radius. Fitting compares all
 * pairs of points, so its cost grows with the square of their number, and it always yields an
 * upright capsule. The mesh code takes any axis, since scaled or loaded ends need not be upright.
 * Reading fills only the current values; the base class then saves them and rebuilds the drawing.
 */
#include "physics/bounding/BoundingCapsule.h"

#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CBoundingCapsule::FitToPoints(const std::vector<NxVec3>& aPoints)
{
    float fCx = aPoints.empty() ? 0.0f : aPoints[0].x;
    float fCz = aPoints.empty() ? 0.0f : aPoints[0].z;
    float fLow = aPoints.empty() ? 0.0f : aPoints[0].y;
    float fHigh = fLow;
    // Starting below zero lets the first pair win even when its points coincide; on a tie the
    // earlier pair stays.
    float fWidest = -1.0f;
    float fTallest = -1.0f;
    for (std::size_t i = 0; i < aPoints.size(); ++i)
        for (std::size_t j = i + 1; j < aPoints.size(); ++j)
        {
            const NxVec3& a = aPoints[i];
            const NxVec3& b = aPoints[j];
            const float fWidth = std::hypot(b.x - a.x, b.z - a.z);
            if (fWidth > fWidest)
            {
                fWidest = fWidth;
                fCx = 0.5f * (a.x + b.x);
                fCz = 0.5f * (a.z + b.z);
            }
            const float fHeight = std::fabs(b.y - a.y);
            if (fHeight > fTallest)
            {
                fTallest = fHeight;
                fLow = std::min(a.y, b.y);
                fHigh = std::max(a.y, b.y);
            }
        }
    // Measured afresh from the axis, because a third point can lie farther out than half the
    // widest pair. For (0,0,0), (4,2,0) and (2,5,1) the axis stands at x 2, z 0, the radius is 2
    // and the ends are at y 0 and 5. The round caps reach a further radius beyond those ends.
    m_fRadius = 0.0f;
    for (const NxVec3& p : aPoints)
        m_fRadius = std::max(m_fRadius, std::hypot(p.x - fCx, p.z - fCz));
    m_vEndA = NxVec3(fCx, fLow, fCz);
    m_vEndB = NxVec3(fCx, fHigh, fCz);
    SaveCurrent();
}

void CBoundingCapsule::Scale(float fFactor)
{
    if (!(fFactor > 0.0f))
        return;
    // Scaling is about the origin and covers the saved set, so a restore does not undo it.
    for (NxVec3* p : {&m_vEndA, &m_vEndB, &m_vSavedEndA, &m_vSavedEndB})
        *p = *p * fFactor;
    m_fRadius *= fFactor;
    m_fSavedRadius *= fFactor;
    RebuildDrawing();
}

void CBoundingCapsule::RestoreSaved()
{
    m_vEndA = m_vSavedEndA;
    m_vEndB = m_vSavedEndB;
    m_fRadius = m_fSavedRadius;
    RebuildDrawing();
}

void CBoundingCapsule::SaveCurrent()
{
    m_vSavedEndA = m_vEndA;
    m_vSavedEndB = m_vEndB;
    m_fSavedRadius = m_fRadius;
}

void CBoundingCapsule::Write(CCryptedFile& file) const
{
    PhysicsStream::WriteVec(file, m_vEndA);
    PhysicsStream::WriteVec(file, m_vEndB);
    file.WriteFloat(m_fRadius);
}

bool CBoundingCapsule::ReadRecord(CCryptedFile& file, NxPhysicsSDK*)
{
    m_vEndA = PhysicsStream::ReadVec(file);
    m_vEndB = PhysicsStream::ReadVec(file);
    m_fRadius = PhysicsStream::ReadFloat(file);
    return true;
}

void CBoundingCapsule::BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const
{
    const int n = GetSegmentCount();
    NxVec3 vAxis = m_vEndB - m_vEndA;
    // normalize returns the former length. Coinciding ends have no direction, so y stands in and
    // the capsule is drawn as a sphere.
    if (vAxis.normalize() == 0.0f)
        vAxis = NxVec3(0.0f, 1.0f, 0.0f);
    // The helper axis must not be nearly parallel to the capsule's, or the cross product would
    // shrink towards zero.
    NxVec3 vSide = std::fabs(vAxis.x) < 0.9f ? NxVec3(1.0f, 0.0f, 0.0f).cross(vAxis) : NxVec3(0.0f, 0.0f, 1.0f).cross(vAxis);
    vSide.normalize();
    const NxVec3 vOther = vAxis.cross(vSide);
    const float fStep = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    const int nQuarter = std::max(n / 4, 1);
    // Latitude rings from A's pole to its equator, then from B's equator to B's pole.
    int nRings = 0;
    // Latitude is the angle from the equator: its cosine narrows the ring and its sine moves it
    // along the axis. The last vertex repeats the first, so the strips need no wrap-around.
    auto ring = [&](const NxVec3& vCentre, float fLatitude) {
        for (int m = 0; m <= n; ++m)
        {
            const float fTheta = fStep * static_cast<float>(m);
            const NxVec3 vRound = (vSide * std::cos(fTheta) + vOther * std::sin(fTheta)) * std::cos(fLatitude);
            aVertices.push_back(MakeVertex(vCentre + (vRound + vAxis * std::sin(fLatitude)) * m_fRadius));
        }
        ++nRings;
    };
    const float fQuarter = 0.5f * std::numbers::pi_v<float>;
    for (int k = 0; k <= nQuarter; ++k)
        ring(m_vEndA, -fQuarter + fQuarter * static_cast<float>(k) / static_cast<float>(nQuarter));
    for (int k = 0; k <= nQuarter; ++k)
        ring(m_vEndB, fQuarter * static_cast<float>(k) / static_cast<float>(nQuarter));
    // Joins neighbouring rings. With 30 segments each cap has 8 rings, 16 in all, and the strip
    // between rings 7 and 8, the two equators, forms the straight wall.
    for (int a = 0; a + 1 < nRings; ++a)
        for (int b = 0; b < n; ++b)
        {
            const int p = a * (n + 1) + b;
            const int q = (a + 1) * (n + 1) + b;
            for (int i : {p, q, p + 1, q, q + 1, p + 1})
                aIndices.push_back(static_cast<std::uint16_t>(i));
        }
}
