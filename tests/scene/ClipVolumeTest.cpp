// The clip volumes: the shared frustum planes from the camera, the engine's light matrix or a
// given one; the box and sphere frustum tests (the box skips the near plane); both corner
// orders; bounding and tight values; containment; and shadow extension of both kinds against
// values worked by hand.

#include "engine/scene/ClipBox.h"
#include "engine/scene/ClipSphere.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ClipVolumeTest : public SceneFixture
{
protected:
    ClipVolumeTest()
    {
        // From the origin along +y: near 100, far 5000; the screen's left is world +x.
        m_pCamera->SetViewParams(0, 0, 0, 0, 1, 0, 0, 0, 1);
        CClipObjectBase::UpdateFrustumPlanes(nullptr);
    }

    C_ClipBox m_box{m_pCamera.get()};
    CClipSphere m_sphere{m_pCamera.get()};
};

TEST_F(ClipVolumeTest, ThePlanesStandInTheirOrder)
{
    struct SCase
    {
        int nPlane;
        D3DXVECTOR3 vPoint;
        bool bInside;
    };
    const SCase aCases[] = {
        {0, {0, 4990, 0}, true},  {0, {0, 5010, 0}, false}, // far
        {1, {-900, 1000, 0}, true}, {1, {900, 1000, 0}, false}, // left: world +x
        {2, {900, 1000, 0}, true},  {2, {-900, 1000, 0}, false},
        {3, {0, 1000, 300}, true},  {3, {0, 1000, -500}, false}, // bottom
        {4, {0, 1000, -300}, true}, {4, {0, 1000, 500}, false},
        // The near plane is where z in clip space meets -w: at about half the near distance,
        // 100 x 5000 / (2 x 5000 - 100) = 50.5 for this projection.
        {5, {0, 51, 0}, true},      {5, {0, 50, 0}, false},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(D3DXPlaneDotCoord(&CClipObjectBase::GetFrustumPlane(c.nPlane), &c.vPoint) > 0.0f, c.bInside)
            << "plane " << c.nPlane;
    for (int k = 0; k < CClipObjectBase::PLANE_COUNT; ++k)
        EXPECT_NEAR(D3DXVec3Length(&CClipObjectBase::GetFrustumNormal(k)), 1.0f, 1e-6f);
}

TEST_F(ClipVolumeTest, FrustumTests)
{
    struct SCase
    {
        D3DXVECTOR3 vCentre;
        float fSize;
        bool bBoxVisible, bSphereVisible;
    };
    const SCase aCases[] = {
        {{0, 1000, 0}, 10, true, true},
        // Outside only the near plane: the box is not culled, the sphere is.
        {{0, 30, 0}, 10, true, false},
        {{0, 6000, 0}, 10, false, false},
        {{3000, 1000, 0}, 10, false, false},
        // Straddling the left plane: both stay.
        {{550, 1000, 0}, 20, true, true},
    };
    for (const SCase& c : aCases)
    {
        m_box.Set(c.vCentre, D3DXVECTOR3(c.fSize, c.fSize, c.fSize), 0.0f, nullptr);
        m_sphere.Set(c.vCentre, D3DXVECTOR3(), c.fSize / 2, nullptr);
        EXPECT_EQ(m_box.IsInFrustum(), c.bBoxVisible) << c.vCentre.x << " " << c.vCentre.y;
        EXPECT_EQ(m_sphere.IsInFrustum(), c.bSphereVisible) << c.vCentre.x << " " << c.vCentre.y;
    }
}

TEST_F(ClipVolumeTest, PlanesFromAGivenMatrixOrTheLightsInAShadowPass)
{
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    CClipObjectBase::UpdateFrustumPlanes(&mIdentity);
    EXPECT_EQ(CClipObjectBase::GetFrustumPlane(0), D3DXPLANE(0, 0, -1, 1));
    EXPECT_EQ(CClipObjectBase::GetFrustumPlane(5), D3DXPLANE(0, 0, 1, 1));
    // The camera's view again, then a shadow-map pass takes the light's view-projection.
    CClipObjectBase::UpdateFrustumPlanes(nullptr);
    EXPECT_NE(CClipObjectBase::GetFrustumPlane(0), D3DXPLANE(0, 0, -1, 1));
    m_core.SetPassKind(1);
    CClipObjectBase::UpdateFrustumPlanes(nullptr);
    EXPECT_EQ(CClipObjectBase::GetFrustumPlane(0), D3DXPLANE(0, 0, -1, 1));
    EXPECT_EQ(CClipObjectBase::GetFrustumPlane(1), D3DXPLANE(1, 0, 0, 1));
}

TEST_F(ClipVolumeTest, BothCornerOrders)
{
    D3DXMATRIX mMove;
    D3DXMatrixTranslation(&mMove, 10, 0, 0);
    m_box.Set(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 4, 6), 0.0f, &mMove);
    const D3DXVECTOR3 aSet[8] = {{9, -2, -3}, {11, -2, -3}, {9, 2, -3}, {11, 2, -3},
                                 {9, -2, 3},  {11, -2, 3},  {9, 2, 3},  {11, 2, 3}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(m_box.GetCorner(k), aSet[k]) << "corner " << k;
    m_box.SetFromMinMax(-1, 1, -2, 2, -3, 3);
    const D3DXVECTOR3 aMinMax[8] = {{-1, -2, -3}, {-1, 2, -3}, {-1, 2, 3}, {-1, -2, 3},
                                    {1, -2, 3},   {1, 2, 3},   {1, 2, -3}, {1, -2, -3}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(m_box.GetCorner(k), aMinMax[k]) << "corner " << k;
}

TEST_F(ClipVolumeTest, BoxBoundsAndTheTightValuesOfTheLastSet)
{
    m_box.Set(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(2, 4, 6), 99.0f, nullptr);
    EXPECT_EQ(*m_box.GetBoundingSize(), D3DXVECTOR3(2, 4, 6));
    EXPECT_EQ(m_box.GetBoundingCentre(), D3DXVECTOR3(1, 1, 1));
    EXPECT_FLOAT_EQ(m_box.GetBoundingRadiusSq(), 14.0f);
    EXPECT_FLOAT_EQ(m_box.GetTightRadius(), std::sqrt(14.0f));
    EXPECT_EQ(*m_box.GetTightSize(), D3DXVECTOR3(2, 4, 6));
    m_box.SetFromMinMax(0, 10, 0, 10, 0, 10);
    EXPECT_EQ(*m_box.GetBoundingSize(), D3DXVECTOR3(10, 10, 10));
    EXPECT_FLOAT_EQ(m_box.GetBoundingRadiusSq(), 75.0f);
    EXPECT_FLOAT_EQ(m_box.GetTightRadius(), std::sqrt(14.0f));
    EXPECT_EQ(*m_box.GetTightCentre(), D3DXVECTOR3(1, 1, 1));
}

TEST_F(ClipVolumeTest, SphereBoundsAreTwiceTheSphere)
{
    m_sphere.Set(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(), 10.0f, nullptr);
    EXPECT_FLOAT_EQ(m_sphere.GetBoundingRadius(), 20.0f);
    EXPECT_FLOAT_EQ(m_sphere.GetBoundingRadiusSq(), 400.0f);
    EXPECT_EQ(*m_sphere.GetBoundingSize(), D3DXVECTOR3(40, 40, 40));
    EXPECT_FLOAT_EQ(m_sphere.GetTightRadius(), 10.0f);
    EXPECT_EQ(*m_sphere.GetTightSize(), D3DXVECTOR3(20, 20, 20));
    EXPECT_FLOAT_EQ(m_sphere.GetGroundOffset(), 10.0f);
    // A negative radius keeps the radius and becomes the ground offset; the matrix moves the centre.
    D3DXMATRIX mMove;
    D3DXMatrixTranslation(&mMove, 100, 0, 0);
    m_sphere.Set(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(), -1.0f, &mMove);
    EXPECT_FLOAT_EQ(m_sphere.GetRadius(), 10.0f);
    EXPECT_FLOAT_EQ(m_sphere.GetGroundOffset(), -1.0f);
    EXPECT_EQ(m_sphere.GetCentre(), D3DXVECTOR3(101, 2, 3));
    // From a box: the circumscribed sphere, bounding values only; an inverted box changes nothing.
    m_sphere.SetFromMinMax(0, 2, 0, 2, 0, 2);
    EXPECT_EQ(m_sphere.GetCentre(), D3DXVECTOR3(1, 1, 1));
    EXPECT_FLOAT_EQ(m_sphere.GetRadius(), std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(m_sphere.GetBoundingRadius(), 2 * std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(m_sphere.GetTightRadius(), 10.0f);
    m_sphere.SetFromMinMax(5, 4, 0, 2, 0, 2);
    EXPECT_EQ(m_sphere.GetCentre(), D3DXVECTOR3(1, 1, 1));
    EXPECT_FLOAT_EQ(m_sphere.GetRadius(), std::sqrt(3.0f));
}

TEST_F(ClipVolumeTest, ContainmentIncludesTheBounds)
{
    m_box.Set(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(2, 4, 6), 0.0f, nullptr);
    EXPECT_TRUE(m_box.IsInsideBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 4, 6)));
    EXPECT_FALSE(m_box.IsInsideBox(D3DXVECTOR3(0, 0, 0.001f), D3DXVECTOR3(2, 4, 6)));
    m_sphere.Set(D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(), 2.0f, nullptr);
    EXPECT_TRUE(m_sphere.IsInsideBox(D3DXVECTOR3(3, 3, 3), D3DXVECTOR3(7, 7, 7)));
    EXPECT_FALSE(m_sphere.IsInsideBox(D3DXVECTOR3(3, 3, 3), D3DXVECTOR3(7, 6.9f, 7)));
}

TEST_F(ClipVolumeTest, BoxShadowExtension)
{
    struct SCase
    {
        D3DXVECTOR4 vLight;
        D3DXVECTOR3 vMin, vMax;
    };
    const SCase aCases[] = {
        // A direction down and along +x: the top corners' shadows reach x = 1 + 10.
        {{1, 0, -1, 0}, {-1, -1, 0}, {11, 1, 10}},
        // A point light 20 above: the shadows of the top, half-way up, are twice as wide.
        {{0, 0, 20, 1}, {-2, -2, 0}, {2, 2, 10}},
    };
    for (const SCase& c : aCases)
    {
        m_box.Set(D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(2, 2, 10), 0.0f, nullptr);
        m_box.ExtendByShadow(c.vLight);
        ExpectNear(m_box.GetCorner(0), c.vMin);
        ExpectNear(m_box.GetCorner(5), c.vMax);
        ExpectNear(*m_box.GetBoundingSize(), c.vMax - c.vMin);
        EXPECT_EQ(*m_box.GetTightSize(), D3DXVECTOR3(2, 2, 10));
    }
}

TEST_F(ClipVolumeTest, SphereShadowExtensionTouchesTheShadowTip)
{
    // Centre (0, 0, 5), radius 5 on the ground z = 0, light down along +x: the top point
    // (3.5355, 0, 8.5355) falls at S = (12.0711, 0, 0); |centre - S| = 13.0656, so the radius
    // becomes (13.0656 + 5) / 2 and the centre lies that far from S towards the old centre.
    m_sphere.Set(D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(), 5.0f, nullptr);
    m_sphere.ExtendByShadow(D3DXVECTOR4(1, 0, -1, 0));
    EXPECT_NEAR(m_sphere.GetRadius(), 9.0328148f, 1e-4f);
    ExpectNear(m_sphere.GetCentre(), D3DXVECTOR3(3.7258351f, 0, 3.4567086f));
    EXPECT_NEAR(m_sphere.GetBoundingRadius(), 2 * 9.0328148f, 1e-3f);
    EXPECT_FLOAT_EQ(m_sphere.GetTightRadius(), 5.0f);
}

TEST_F(ClipVolumeTest, OutlineIsDrawnOnlyWithABuffer)
{
    m_box.Set(D3DXVECTOR3(), D3DXVECTOR3(1, 1, 1), 0.0f, nullptr);
    m_backend.Clear();
    m_box.DrawOutline();
    EXPECT_TRUE(m_backend.GetDraws().empty());
    m_box.OnLostDevice();
}

TEST(ShadowMatrix, FlattensOntoThePlaneAlongTheLight)
{
    const D3DXPLANE plane(0, 0, 2, -4); // z = 2, not normalised
    const D3DXVECTOR4 vLight(0, 1, -1, 0);
    D3DXMATRIX m;
    D3DXMatrixShadow(&m, &vLight, &plane);
    const D3DXVECTOR3 vPoint(3, 0, 7);
    D3DXVECTOR3 vShadow;
    D3DXVec3TransformCoord(&vShadow, &vPoint, &m);
    ExpectNear(vShadow, D3DXVECTOR3(3, 5, 2));
    const D3DXPLANE flat(0, 0, 0, 5);
    D3DXPLANE zero;
    D3DXPlaneNormalize(&zero, &flat);
    EXPECT_EQ(zero, D3DXPLANE());
}
} // namespace
