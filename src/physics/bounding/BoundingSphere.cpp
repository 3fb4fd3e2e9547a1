/*
 * Fits, stores and draws a sphere. The fit takes its centre from one pair of points and then
 * widens the radius until every point is inside, which need not give the smallest sphere. Fitting
 * saves the result but leaves the drawing alone, while scaling and restoring rebuild it.
 */
#include "physics/bounding/BoundingSphere.h"

#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CBoundingSphere::FitToPoints(const std::vector<NxVec3>& aPoints)
{
    m_vCentre = aPoints.empty() ? NxVec3() : aPoints[0];
    // Below any distance, so the first pair always sets the centre, even when its points coincide.
    float fFarthest = -1.0f;
    for (std::size_t i = 0; i < aPoints.size(); ++i)
        for (std::size_t j = i + 1; j < aPoints.size(); ++j)
        {
            const float f = (aPoints[j] - aPoints[i]).magnitude();
            if (f > fFarthest)
            {
                fFarthest = f;
                m_vCentre = (aPoints[i] + aPoints[j]) * 0.5f;
            }
        }
    // Half the pair's distance would not do: in an equilateral triangle of side 2 the third point
    // is about 1.73 from the midpoint of the other two, not 1.
    m_fRadius = 0.0f;
    for (const NxVec3& p : aPoints)
        m_fRadius = std::max(m_fRadius, (p - m_vCentre).magnitude());
    SaveCurrent();
}

void CBoundingSphere::Scale(float fFactor)
{
    if (!(fFactor > 0.0f))
        return;
    m_vCentre = m_vCentre * fFactor;
    m_fRadius *= fFactor;
    // Scaled too, so that RestoreSaved returns to the saved sphere at the new scale.
    m_vSavedCentre = m_vSavedCentre * fFactor;
    m_fSavedRadius *= fFactor;
    RebuildDrawing();
}

void CBoundingSphere::RestoreSaved()
{
    m_vCentre = m_vSavedCentre;
    m_fRadius = m_fSavedRadius;
    RebuildDrawing();
}

void CBoundingSphere::SaveCurrent()
{
    m_vSavedCentre = m_vCentre;
    m_fSavedRadius = m_fRadius;
}

void CBoundingSphere::Write(CCryptedFile& file) const
{
    PhysicsStream::WriteVec(file, m_vCentre);
    file.WriteFloat(m_fRadius);
}

bool CBoundingSphere::ReadRecord(CCryptedFile& file, NxPhysicsSDK*)
{
    // Same order as Write: the centre, then the radius.
    m_vCentre = PhysicsStream::ReadVec(file);
    m_fRadius = PhysicsStream::ReadFloat(file);
    return true;
}

void CBoundingSphere::BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const
{
    const int n = GetSegmentCount();
    const float fStep = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    // Rings down to the first past the far pole; each closes on its first point.
    for (int k = 0;; ++k)
    {
        const float fPhi = fStep * static_cast<float>(k);
        for (int m = 0; m <= n; ++m)
        {
            const float fTheta = fStep * static_cast<float>(m);
            aVertices.push_back(MakeVertex(m_vCentre + NxVec3(std::sin(fPhi) * std::sin(fTheta), std::sin(fPhi) * std::cos(fTheta),
                                                              std::cos(fPhi)) *
                                                           m_fRadius));
        }
        // Tested after the ring is added. With 30 segments the step is 12 degrees: ring 15 lies on
        // the pole and is not past it, so ring 16 at 192 degrees is the last, making 17 rings of
        // 31 vertices.
        if (fPhi > std::numbers::pi_v<float>)
            break;
    }
    // Must match the ring count above: 30 segments give 16 strips, the last one using ring 16 as
    // its far edge.
    for (int a = 0; a <= n / 2; ++a)
        for (int b = 0; b < n; ++b)
        {
            const int p = a * (n + 1) + b;
            const int q = (a + 1) * (n + 1) + b;
            for (int i : {p, q, p + 1, q, q + 1, p + 1})
                aIndices.push_back(static_cast<std::uint16_t>(i));
        }
}
