// The moving body: the ordering table and the pairing by distance, turning, the move step and
// its arrival, route points, the net border, journeys over the route graph and the body's save.

#include "system/forces/movement/MovingUnit.h"
#include "system/battlenet/NetStampMesh.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/math/Geometry.h"
#include "tests/forces/movement/RouteFixture.h"
#include "tests/support/SectionFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace
{

// A body with the base's hooks, and a look at what the base keeps to itself.
class CBody : public IMovingUnit
{
public:
    int GetSize() override { return 0; }

    bool IsRouteValid() const { return m_bRouteValid; }
    bool NeedsFullSearch() const { return m_bNeedFullSearch; }
    void SetRouteState(bool bValid, bool bFullSearch, bool bWaiting)
    {
        m_bRouteValid = bValid;
        m_bNeedFullSearch = bFullSearch;
        m_bWaitingForRoute = bWaiting;
    }
    float GetBaseSpeed() const { return m_fBaseSpeed; }
    float GetMaxSpeed() const { return m_fMaxSpeed; }
    float GetTurnTimer() const { return m_fTurnTimer; }
    void SetTurnTimer(float f) { m_fTurnTimer = f; }
    bool IsOffNet() const { return m_bOffNet; }
};

// A body that turns in steps the way a form on foot does.
class CSteppingBody : public CBody
{
public:
    float GetMinDistanceForTurnWhileMoving() override { return 100.0f; }
    float GetMaxAngleForTurnWhileMoving() override { return 0.785398f; }
};

TEST(PermutationTableTest, OrderingsAreBuiltByInsertingTheNextDigit)
{
    CBody body; // the first body builds the table
    ASSERT_TRUE(gPermutationTable.m_bBuilt);
    const std::vector<int> aThree(gPermutationTable.m_aLists[3].begin(), gPermutationTable.m_aLists[3].end());
    EXPECT_EQ(aThree, (std::vector<int>{123, 132, 312, 213, 231, 321}));
    const AArray<int>& aFour = gPermutationTable.m_aLists[4];
    EXPECT_EQ(std::vector<int>(aFour.begin(), aFour.begin() + 5),
              (std::vector<int>{1234, 1243, 1423, 4123, 1324}));
    int nTotal = 0;
    int nFactorial = 1;
    for (int n = 1; n <= 8; ++n)
    {
        nFactorial *= n;
        EXPECT_EQ(gPermutationTable.GetCount(n), nFactorial);
        const std::set<int> distinct(gPermutationTable.m_aLists[n].begin(),
                                     gPermutationTable.m_aLists[n].end());
        EXPECT_EQ(static_cast<int>(distinct.size()), nFactorial);
        nTotal += gPermutationTable.GetCount(n);
    }
    EXPECT_EQ(nTotal, 46233);
}

AArray<VECTOR> Points(std::initializer_list<VECTOR> points)
{
    AArray<VECTOR> a;
    for (const VECTOR& v : points)
        a.Add(v);
    return a;
}

std::vector<int> Assigned(const AArray<VECTOR>& aFrom, const AArray<VECTOR>& aTo, bool bExpected = true)
{
    AArray<int> aOut;
    EXPECT_EQ(AssignByDistance(aFrom, aTo, aOut), bExpected);
    return std::vector<int>(aOut.begin(), aOut.end());
}

TEST(AssignByDistanceTest, LeastSummedDistanceWithEarlierOrderingsWinningTies)
{
    CBody body;
    // Equal costs: the identity comes first in the table.
    EXPECT_EQ(Assigned(Points({{0, 0, 0}, {0, 0, 0}}), Points({{5, 5, 0}, {5, 5, 0}})),
              (std::vector<int>{0, 1}));
    EXPECT_EQ(Assigned(Points({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), Points({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}})),
              (std::vector<int>{0, 1, 2}));
    // Crossed lists are uncrossed; heights do not count.
    EXPECT_EQ(Assigned(Points({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}),
                       Points({{210, 0, 900}, {-5, 0, 0}, {95, 0, 0}})),
              (std::vector<int>{1, 2, 0}));

    // Ten points: the first eight and the last two are paired apart.
    AArray<VECTOR> aFrom;
    AArray<VECTOR> aTo;
    for (int i = 0; i < 10; ++i)
    {
        aFrom.Add(VECTOR(static_cast<float>(i) * 100.0f, 0, 0));
        aTo.Add(VECTOR(static_cast<float>(9 - i) * 100.0f, 10, 0));
    }
    // Within the first group the nearest of its own places; the last two take places 8 and 9.
    EXPECT_EQ(Assigned(aFrom, aTo), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0, 9, 8}));
}

TEST(AssignByDistanceTest, ListsThePairingCannotServeAreRefused)
{
    CBody body;
    AArray<VECTOR> aSeventeen;
    for (int i = 0; i < 17; ++i)
        aSeventeen.Add(VECTOR(static_cast<float>(i), 0, 0));
    AArray<VECTOR> aSixteen = aSeventeen;
    aSixteen.RemoveAt(16);
    EXPECT_TRUE(Assigned(aSeventeen, aSeventeen, false).empty());
    EXPECT_TRUE(Assigned(AArray<VECTOR>(), AArray<VECTOR>(), false).empty());
    EXPECT_TRUE(Assigned(aSixteen, aSeventeen, false).empty());
    EXPECT_EQ(Assigned(aSixteen, aSixteen).size(), 16u);
}

class MovingUnitTest : public CRouteTest
{
protected:
    // Walls on all four sides of the goal at (3600, 650).
    void BoxInGoal()
    {
        AddBox(3300, 300, 3900, 350, -1);
        AddBox(3300, 950, 3900, 1000, -1);
        AddBox(3300, 300, 3350, 1000, -1);
        AddBox(3850, 300, 3900, 1000, -1);
    }
    // A body standing at (400, 2000) facing +x, sent at once to (3600, 2000) beyond both walls.
    void StartJourneyPastTheWalls(CBody& body)
    {
        body.SetBaseSpeed(100.0f);
        body.SetPositionDir(SPositionDir(400, 2000, 0, 1, 0, 0));
        body.SetTargetPosition(VECTOR(400, 2000, 0));
        body._goto(At(3600, 2000), VECTOR(), 0.0f, true);
    }
    // A body on the field at (1000, 1000) facing +y, its target at the angle from its facing.
    void Place(CBody& body, float fAngle, float fDistance)
    {
        body.SetPositionDir(SPositionDir(1000, 1000, 0, 0, 1, 0));
        body.SetTargetPosition(
            VECTOR(1000.0f - fDistance * std::sin(fAngle), 1000.0f + fDistance * std::cos(fAngle), 0));
    }
    // A body facing +x whose target lies at the angle as the body reckons it, to the float.
    void PlaceExactly(CBody& body, float fAngle)
    {
        body.SetPositionDir(SPositionDir(1000, 1000, 0, 1, 0, 0));
        const float x = 1000.0f + 1000.0f * std::cos(fAngle);
        float y = 1000.0f + 1000.0f * std::sin(fAngle);
        while (fAngle > 0.0f && AngleBetween2D(1.0f, 0.0f, x - 1000.0f, y - 1000.0f) < fAngle)
            y = std::nextafter(y, 1e9f);
        while (fAngle < 0.0f && AngleBetween2D(1.0f, 0.0f, x - 1000.0f, y - 1000.0f) > fAngle)
            y = std::nextafter(y, -1e9f);
        body.SetTargetPosition(VECTOR(x, y, 0));
    }
};

TEST_F(MovingUnitTest, TurnsBelowATenthOfARadianAreNoTurns)
{
    struct SCase
    {
        float fAngle;
        bool bTurns;
    };
    for (const SCase& c : {SCase{0.09f, false}, SCase{-0.09f, false}, SCase{0.1f, true}, SCase{-0.1f, true},
                           SCase{1.0f, true}, SCase{-2.5f, true}})
    {
        CBody body;
        body.SetBaseSpeed(10.0f);
        PlaceExactly(body, c.fAngle);
        SPositionDir out;
        bool bTurned = false;
        const int nResult = body.Move(100.0f, out, bTurned, true);
        ASSERT_EQ(bTurned, c.bTurns) << c.fAngle;
        if (!c.bTurns)
        {
            EXPECT_EQ(nResult, IMovingUnit::MOVE_GOING);
            EXPECT_EQ(body.GetDirection(), VECTOR(1, 0, 0));
            continue;
        }
        // Zero turning parameters: the whole angle at once, and the step ends there.
        EXPECT_EQ(nResult, IMovingUnit::MOVE_STEP_DONE) << c.fAngle;
        EXPECT_TRUE(body.IsTurned());
        EXPECT_TRUE(body.IsTurnedAtOnce());
        EXPECT_NEAR(body.GetDirection().x, std::cos(c.fAngle), 1e-5);
        EXPECT_NEAR(body.GetDirection().y, std::sin(c.fAngle), 1e-5);
        EXPECT_EQ(body.GetPosition(), VECTOR(1000, 1000, 0));
        // The matrix turns by the heading from +y.
        EXPECT_NEAR(body.GetWorldMatrix()._11, std::cos(c.fAngle - 1.5707963f), 1e-5);
        EXPECT_EQ(body.GetWorldMatrix()._41, 1000.0f);
    }
}

// The matrix keeps its turn while the direction stays and makes it again when the direction
// changes, if only in its sign bits: each placement answers as a matrix made from scratch.
TEST_F(MovingUnitTest, TheWorldMatrixFollowsEveryPlacement)
{
    const auto Made = [](const VECTOR& vPosition, const VECTOR& vDirection)
    {
        D3DXMATRIX m;
        D3DXMatrixRotationZ(&m, AngleBetween2D(0.0f, 1.0f, vDirection.x, vDirection.y));
        m._41 = vPosition.x;
        m._42 = vPosition.y;
        m._43 = vPosition.z;
        return m;
    };
    struct SCase
    {
        bool bTurn; // SetDirection, else SetPosition
        VECTOR v;
    };
    const SCase aCases[] = {
        {false, VECTOR(1000, 1000, 0)}, {true, VECTOR(0, 1, 0)},     {false, VECTOR(1010, 1000, 0)},
        {false, VECTOR(1020, 1005, 0)}, {true, VECTOR(1, 0, 0)},     {false, VECTOR(1030, 1005, 0)},
        {true, VECTOR(-0.0f, 1, 0)},    {false, VECTOR(1040, 1010, 0)}, {true, VECTOR(0, -1, 0)},
        {true, VECTOR(0, -1, 0)},       {false, VECTOR(1050, 1010, 0)}, {true, VECTOR(-1, -0.0f, 0)},
        {true, VECTOR(-1, 0, 0)},       {false, VECTOR(1060, 990, 0)}, {true, VECTOR(0.6f, 0.8f, 0)},
        {false, VECTOR(1070, 980, 0)},
    };
    CBody body;
    for (const SCase& c : aCases)
    {
        if (c.bTurn)
            body.SetDirection(c.v);
        else
            body.SetPosition(c.v);
        EXPECT_EQ(body.GetWorldMatrix(), Made(body.GetPosition(), body.GetDirection()))
            << c.v.x << " " << c.v.y << (c.bTurn ? " turned" : " moved");
    }
    body.SetPositionDir(SPositionDir(1200, 1300, 0, 0.6f, -0.8f, 0));
    EXPECT_EQ(body.GetWorldMatrix(), Made(body.GetPosition(), body.GetDirection()));
    CBody copy;
    copy.SetPositionDir(SPositionDir(1200, 1300, 0, 0.6f, -0.8f, 0));
    copy.SetDirection(VECTOR(0, 1, 0));
    copy = body;
    copy.SetPosition(VECTOR(1250, 1300, 0));
    EXPECT_EQ(copy.GetWorldMatrix(), Made(copy.GetPosition(), copy.GetDirection()));
}

TEST_F(MovingUnitTest, FormTurningParametersTurnInStepsWhileMoving)
{
    CSteppingBody body;
    body.SetBaseSpeed(10.0f);
    Place(body, 0.5f, 1000.0f);
    SPositionDir out;
    bool bTurned = false;
    EXPECT_EQ(body.Move(1000.0f, out, bTurned, true), IMovingUnit::MOVE_GOING);
    EXPECT_TRUE(bTurned);
    EXPECT_FALSE(body.IsTurnedAtOnce());
    const float fStep = gpConstArray->GetFloat(FORM_MINROTATEANGLE);
    EXPECT_NEAR(std::atan2(body.GetDirection().y, body.GetDirection().x), 1.5707963f + fStep, 1e-5);
    // The turning step speeds the form up by 30 percent and it moves on.
    EXPECT_FLOAT_EQ(body.GetSpeed(), 13.0f);
    EXPECT_NE(out.m_vPosition, body.GetPosition());

    // Close by, even a small angle is turned at once.
    CSteppingBody near;
    Place(near, 0.3f, 50.0f);
    EXPECT_EQ(near.Move(1000.0f, out, bTurned, true), IMovingUnit::MOVE_STEP_DONE);
    EXPECT_TRUE(near.IsTurnedAtOnce());
}

TEST_F(MovingUnitTest, ATargetOneStepAwayIsReachedExactlyInThatStep)
{
    const float fDistance = FastSqrt(100.0f * 100.0f);
    // The speed whose step of 1000 ms is the distance to the float.
    float fSpeed = fDistance;
    while (1000.0f * fSpeed * 0.001f < fDistance)
        fSpeed = std::nextafter(fSpeed, 1e9f);
    while (1000.0f * fSpeed * 0.001f > fDistance)
        fSpeed = std::nextafter(fSpeed, 0.0f);
    ASSERT_EQ(1000.0f * fSpeed * 0.001f, fDistance);

    struct SCase
    {
        float fSpeed;
        bool bQueued;
        int nResult;
    };
    const SCase cases[] = {
        {fSpeed, false, IMovingUnit::MOVE_ARRIVED},
        {fSpeed, true, IMovingUnit::MOVE_STEP_DONE},
        {std::nextafter(fSpeed, 0.0f), false, IMovingUnit::MOVE_GOING}, // no tolerance
    };
    for (const SCase& c : cases)
    {
        CBody body;
        body.SetBaseSpeed(10000.0f);
        body.SetMaxSpeed(c.fSpeed);
        Place(body, 0.0f, 100.0f);
        if (c.bQueued)
            body.AddStep(1000, 1500, 0);
        SPositionDir out;
        bool bTurned = false;
        EXPECT_EQ(body.Move(1000.0f, out, bTurned, true), c.nResult);
        if (c.nResult == IMovingUnit::MOVE_GOING)
        {
            EXPECT_EQ(body.GetPosition(), VECTOR(1000, 1000, 0));
            EXPECT_LT(out.m_vPosition.y, 1100.0f);
            continue;
        }
        EXPECT_EQ(out.m_vPosition, VECTOR(1000, 1100, 0));
        // ReachTarget ran: the body stands on the point, on its cell.
        EXPECT_EQ(body.GetPosition(), VECTOR(1000, 1100, 0));
        EXPECT_EQ(body.GetCell(), At(1000, 1100));
        EXPECT_EQ(body.GetTargetPositionDir().m_vPosition,
                  c.bQueued ? VECTOR(1000, 1500, 0) : VECTOR(1000, 1100, 0));
        EXPECT_TRUE(Logged("Move() Dist( "));
    }
}

TEST_F(MovingUnitTest, AFormWithoutAUsableRouteWaitsUnlessItStandsOnItsTarget)
{
    BuildTwoWalls();
    CForm form;
    form.SetPositionDir(SPositionDir(1000, 1000, 0, 0, 1, 0));
    form.SetTargetPosition(VECTOR(1000, 1500, 0));
    form.SetBaseSpeed(20.0f);
    // A new goal boxed in on every side: the route is void, as no search can fill it.
    BoxInGoal();
    form._goto(At(3600, 650), VECTOR(), 0.0f, false);
    SPositionDir out;
    bool bTurned = false;
    EXPECT_EQ(form.Move(100.0f, out, bTurned, true), IMovingUnit::MOVE_GOING);
    EXPECT_TRUE(form.IsWaitingForRoute());
    EXPECT_EQ(out, form.GetPositionDir());
    form.SetTargetPosition(form.GetPosition());
    EXPECT_EQ(form.Move(100.0f, out, bTurned, true), IMovingUnit::MOVE_ARRIVED);
    EXPECT_TRUE(form.IsWaitingForRoute());
}

TEST_F(MovingUnitTest, AFormInAnArmyReportsItsSpeed)
{
    CForm form;
    CArmy army;
    form.SetArmy(&army);
    form.SetPositionDir(SPositionDir(1000, 1000, 0, 0, 1, 0));
    form.SetTargetPosition(VECTOR(1000, 2000, 0));
    form.SetBaseSpeed(20.0f);
    SPositionDir out;
    bool bTurned = false;
    EXPECT_EQ(form.Move(100.0f, out, bTurned, true), IMovingUnit::MOVE_GOING);
    // The form reports the speed it moves at, after its own modifiers.
    const float fReported = army.GetSlowestFormSpeed();
    EXPECT_GT(fReported, 0.0f);
    EXPECT_FLOAT_EQ(fReported, form.GetSpeed());
    // The army keeps the least report and ignores negative ones.
    army.ReportFormSpeed(-5.0f);
    army.ReportFormSpeed(fReported + 10.0f);
    EXPECT_FLOAT_EQ(army.GetSlowestFormSpeed(), fReported);
    army.ResetFormSpeedReport();
    EXPECT_EQ(army.GetSlowestFormSpeed(), -1.0f);
}

TEST_F(MovingUnitTest, RoutePointsAndTheirIndexes)
{
    CBody body;
    body.SetTargetPosition(VECTOR(5, 6, 0));
    for (int i : {-1, 0, 1, 7})
        EXPECT_EQ(body.GetStep(i).m_vPosition, VECTOR(5, 6, 0)) << i;
    body.AddStep(10, 20, 1);
    body.AddStep(30, 40, 2);
    const SPositionDir zero(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(body.GetStep(-1), zero);
    EXPECT_EQ(body.GetStep(3), zero);
    EXPECT_EQ(body.GetStep(0).m_vPosition, VECTOR(5, 6, 0));
    EXPECT_EQ(body.GetStep(2), SPositionDir(30, 40, 2));
    EXPECT_EQ(body.GetRemainingStepCount(), 3);
    EXPECT_EQ(body.GetFinalCell(), At(30, 40));

    // Taking the next point keeps the target's direction and clears the arrival.
    body.SetTarget(SPositionDir(5, 6, 0, 1, 0, 0));
    EXPECT_TRUE(body.IsArrived());
    EXPECT_TRUE(body.NextTarget());
    EXPECT_FALSE(body.IsArrived());
    EXPECT_EQ(body.GetTargetPositionDir(), SPositionDir(10, 20, 1, 1, 0, 0));
    EXPECT_EQ(body.GetStepCount(), 1);
    EXPECT_EQ(body.GetStep(1), SPositionDir(30, 40, 2));

    // A copy has a queue of its own: taking its points leaves the original's, and a body copied
    // from one that never queued a point has none.
    CBody copy;
    copy = body;
    ASSERT_EQ(copy.GetStepCount(), 1);
    EXPECT_TRUE(copy.NextTarget());
    copy.AddStep(70, 80, 0);
    EXPECT_EQ(body.GetStep(1), SPositionDir(30, 40, 2));
    EXPECT_EQ(CBody(copy).GetStep(1), SPositionDir(70, 80, 0));
    copy = CBody();
    EXPECT_EQ(copy.GetStepCount(), 0);
    EXPECT_FALSE(copy.NextTarget());

    for (int i = 0; i < 60; ++i)
        body.AddStep(static_cast<float>(i), 0, 0);
    EXPECT_EQ(body.GetStepCount(), IMovingUnit::MAX_STEPS);
    EXPECT_EQ(body.GetStep(IMovingUnit::MAX_STEPS).m_vPosition, VECTOR(48, 0, 0));
}

TEST_F(MovingUnitTest, PointsAreHeldTheMarginInsideTheNet)
{
    m_pNet->SetActiveRectEnabled(false);
    struct SCase
    {
        float x, y;
        bool bInside;
        float cx, cy;
    };
    const SCase cases[] = {
        {2000, 2000, true, 2000, 2000},  {51, 3949, true, 51, 3949},    {50, 2000, false, 50, 2000},
        {2000, 3950, false, 2000, 3950}, {-300, 5000, false, 50, 3950}, {4001, 10, false, 3950, 50},
    };
    for (const SCase& c : cases)
    {
        float x = c.x;
        float y = c.y;
        EXPECT_EQ(IMovingUnit::ClampToNetBorder(x, y), c.bInside) << c.x << "," << c.y;
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
    }
    // An enabled active rectangle is the area instead.
    m_pNet->SetActiveRect(1000, 1000, 3000, 3000);
    m_pNet->SetActiveRectEnabled(true);
    float x = 500;
    float y = 2000;
    EXPECT_FALSE(IMovingUnit::ClampToNetBorder(x, y));
    EXPECT_EQ(x, 1050.0f);
    EXPECT_EQ(y, 2000.0f);
}

TEST_F(MovingUnitTest, AJourneyFollowsTheGraphRouteToItsEnd)
{
    BuildTwoWalls();
    CBody body;
    StartJourneyPastTheWalls(body);
    EXPECT_TRUE(body.IsRouteValid());
    EXPECT_FALSE(body.NeedsFullSearch());
    EXPECT_EQ(body.GetTargetPositionDir().m_vPosition, VECTOR(700, 500, 0));
    EXPECT_EQ(body.GetStepCount(), 4);
    EXPECT_EQ(body.GetFinalCell(), At(3600, 2000));

    int nResult = IMovingUnit::MOVE_GOING;
    int nSteps = 0;
    for (; nSteps < 2000 && nResult != IMovingUnit::MOVE_ARRIVED; ++nSteps)
    {
        SPositionDir out;
        bool bTurned = false;
        nResult = body.Move(500.0f, out, bTurned, true);
        if (nResult == IMovingUnit::MOVE_GOING)
            body.SetPositionDir(out);
    }
    EXPECT_EQ(nResult, IMovingUnit::MOVE_ARRIVED) << nSteps;
    EXPECT_EQ(body.GetPosition(), VECTOR(3600, 2000, 0));
    EXPECT_EQ(body.GetCell(), At(3600, 2000));
}

// With the route graph no request waits for later: a body already under way that is sent
// elsewhere without a search now finds its new route at once instead of standing for good.
TEST_F(MovingUnitTest, AJourneyChangedUnderWaySearchesAtOnceWithTheGraph)
{
    BuildTwoWalls();
    CBody body;
    StartJourneyPastTheWalls(body);
    ASSERT_EQ(body.GetFinalCell(), At(3600, 2000));
    const auto walk = [&body](int nSteps)
    {
        for (int i = 0; i < nSteps; ++i)
        {
            SPositionDir out;
            bool bTurned = false;
            if (body.Move(500.0f, out, bTurned, true) == IMovingUnit::MOVE_GOING)
                body.SetPositionDir(out);
            ASSERT_FALSE(body.IsWaitingForRoute()) << "step " << i;
        }
    };
    walk(5);
    const VECTOR vUnderWay = body.GetPosition();
    ASSERT_NE(vUnderWay, VECTOR(400, 2000, 0));

    body._goto(At(2000, 3600), VECTOR(), 0.0f, false);
    EXPECT_TRUE(body.IsRouteValid());
    EXPECT_FALSE(body.NeedsFullSearch());
    EXPECT_EQ(body.GetFinalCell(), At(2000, 3600));
    walk(5);
    EXPECT_NE(body.GetPosition(), vUnderWay);
}

TEST_F(MovingUnitTest, AFullSearchQueuesTheWholeRoute)
{
    BuildTwoWalls();
    CBody body;
    body.SetPositionDir(SPositionDir(400, 2000, 0, 1, 0, 0));
    body.UtKereses(SPositionDir(3600, 2000, 0, 0, 0, 0), 0.0f, 0.0f);
    EXPECT_FALSE(body.IsRouteFailed());
    EXPECT_EQ(body.GetTargetPositionDir().m_vPosition, VECTOR(700, 500, 0));
    EXPECT_EQ(body.GetStep(4).m_vPosition, VECTOR(3600, 2000, 0));

    // A goal boxed in on every side has no route.
    BoxInGoal();
    body.UtKereses(SPositionDir(3600, 650, 0, 0, 0, 0), 0.0f, 0.0f);
    EXPECT_TRUE(body.IsRouteFailed());
    EXPECT_EQ(body.GetTargetPositionDir().m_vPosition, VECTOR(700, 500, 0));
}

// Persistence

std::vector<BYTE> Store(IMovingUnit& body)
{
    CSLMemBuffer buffer(true, false);
    body.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

CString LoadFailure(IMovingUnit& body, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    try
    {
        body.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return CString("no failure");
}

TEST_F(MovingUnitTest, TheBodyRoundTripsThroughItsSave)
{
    CBody body;
    body.SetPositionDir(SPositionDir(1200, 1300, 0, 1, 0, 0));
    body.SetTarget(SPositionDir(1500, 1600, 0, 0, -1, 0));
    body.SetBaseSpeed(22.5f);
    body.SetMaxSpeed(30.0f);
    body.SetTurnTimer(250.0f);
    body.SetWaitTime(75.0f);
    body.SetArrived(false);
    body.AddStep(100, 200, 3);
    body.AddStep(400, 500, 6);
    // A body waiting for its route waits on after a load.
    body.SetRouteState(false, true, true);

    CBody copy;
    EXPECT_EQ(LoadFailure(copy, Store(body)), "no failure");
    EXPECT_EQ(copy.GetPositionDir(), body.GetPositionDir());
    EXPECT_EQ(copy.GetTargetPositionDir(), body.GetTargetPositionDir());
    EXPECT_EQ(copy.GetBaseSpeed(), 22.5f);
    EXPECT_EQ(copy.GetMaxSpeed(), 30.0f);
    EXPECT_EQ(copy.GetTurnTimer(), 250.0f);
    EXPECT_EQ(copy.GetWaitTime(), 75.0f);
    EXPECT_FALSE(copy.IsArrived());
    EXPECT_FALSE(copy.IsRouteValid());
    EXPECT_TRUE(copy.NeedsFullSearch());
    EXPECT_TRUE(copy.IsWaitingForRoute());
    ASSERT_EQ(copy.GetStepCount(), 2);
    EXPECT_EQ(copy.GetStep(2), SPositionDir(400, 500, 6));
    // The cell comes back as stored, the matrix from the position.
    EXPECT_EQ(copy.GetCell(), At(1200, 1300));
    EXPECT_EQ(copy.GetWorldMatrix(), body.GetWorldMatrix());
    EXPECT_EQ(Store(copy), Store(body));

    // A position off the net is kept, without a cell; one farther off than the net is wide, or
    // one that is no number, is a broken save. The body stored was never placed: it has no cell.
    CBody far;
    const std::vector<BYTE> aStored = Store(far);
    ASSERT_GT(aStored.size(), 12u);
    const auto withX = [&aStored](float fX) {
        std::vector<BYTE> aBytes = aStored;
        std::memcpy(aBytes.data() + 8, &fX, sizeof(float)); // marker, block length, then x
        return aBytes;
    };
    const float fOffX = m_pNet->GetMaxX() + 500.0f;
    CBody loaded;
    EXPECT_EQ(LoadFailure(loaded, withX(fOffX)), "no failure");
    EXPECT_EQ(loaded.GetPosition().x, fOffX);
    EXPECT_EQ(loaded.GetCell(), nullptr);
    const float fWidth = m_pNet->GetMaxX() - m_pNet->GetMinX();
    for (const float fX : {m_pNet->GetMaxX() + 2.0f * fWidth, -1e30f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()})
    {
        CBody broken;
        EXPECT_NE(LoadFailure(broken, withX(fX)), "no failure") << fX;
    }
}

// A body's cell does not always follow from its position: one whose placement fell off the net
// stands where it stood without a cell, one that went off the net keeps the cell it left. The save
// keeps the cell as it was; an older save takes it from the position.
TEST_F(MovingUnitTest, TheBodysCellComesBackAsItWas)
{
    enum class ECell
    {
        None,
        Placed, // the cell at (1200, 1300)
        Origin  // the cell at (0, 0), where a body stands before it is placed
    };
    struct SCase
    {
        const char* pszName;
        bool bPlaced;  // placed on the net at (1200, 1300) first
        bool bOffNet;  // then off the net, moved to (1500, 1600)
        int nVersion;  // the save's version
        ECell eExpected;
    };
    const SCase aCases[] = {
        {"placed on the net", true, false, CCore::SAVE_VERSION, ECell::Placed},
        {"placement refused off the net", false, false, CCore::SAVE_VERSION, ECell::None},
        {"off the net with the cell it left", true, true, CCore::SAVE_VERSION, ECell::Placed},
        {"refused, from an older save", false, false, 196, ECell::Origin},
        {"off the net, from an older save", true, true, 196, ECell::None},
    };
    for (const SCase& c : aCases)
    {
        m_pCore->SetSaveVersion(c.nVersion);
        CBody body;
        if (c.bPlaced)
            body.SetPositionDir(SPositionDir(1200, 1300, 0, 1, 0, 0));
        // Off the net: the place is refused and the body stays where it is.
        body.SetPositionDir(SPositionDir(m_pNet->GetMaxX() + 500.0f, 1300, 0, 1, 0, 0));
        if (c.bOffNet)
        {
            body.SetOffNet(true);
            body.SetPositionDir(SPositionDir(1500, 1600, 0, 1, 0, 0));
        }
        CBody copy;
        EXPECT_EQ(LoadFailure(copy, Store(body)), "no failure") << c.pszName;
        EXPECT_EQ(copy.GetPositionDir(), body.GetPositionDir()) << c.pszName;
        SHaloCell* pExpected = nullptr;
        if (c.eExpected != ECell::None)
            pExpected = c.eExpected == ECell::Placed ? At(1200, 1300) : At(0, 0);
        EXPECT_EQ(copy.GetCell(), pExpected) << c.pszName;
        if (c.nVersion == CCore::SAVE_VERSION)
        {
            EXPECT_EQ(copy.GetCell(), body.GetCell()) << c.pszName;
            EXPECT_EQ(Store(copy), Store(body)) << c.pszName;
        }
    }
    m_pCore->SetSaveVersion(CCore::SAVE_VERSION);
}

TEST_F(MovingUnitTest, BrokenSavesFailWithTheBodysText)
{
    CBody body;
    body.AddStep(1, 2, 3);
    const std::vector<BYTE> aGood = Store(body);

    std::vector<BYTE> aMarker = aGood;
    aMarker[0] ^= 0xFF;
    std::vector<BYTE> aShort(aGood.begin(), aGood.end() - 5);
    // Fifty-one route points stored where fifty fit.
    CSLMemBuffer crafted(true, false);
    WriteSerializeMarker(crafted);
    SPositionDir placement;
    crafted.PutBlock(&placement, sizeof(placement));
    crafted.PutBlock(&placement, sizeof(placement));
    for (int i = 0; i < 3; ++i)
        crafted.PutFloat(0.0f);
    for (int i = 0; i < 3; ++i)
        crafted.PutBool(false);
    crafted.PutFloat(0.0f);
    crafted.PutFloat(0.0f);
    crafted.PutBool(true);
    crafted.PutBool(false);
    crafted.PutInt(51);
    crafted.Flush();
    std::vector<BYTE> aTooMany(crafted.GetData(), crafted.GetData() + crafted.GetLength());

    // A cell the net does not have: the stored index sits just before the closing marker.
    std::vector<BYTE> aNoSuchCell = aGood;
    const int nCells = m_pNet->GetCellCount();
    ASSERT_GT(aNoSuchCell.size(), 8u);
    int nStoredCell = 0;
    std::memcpy(&nStoredCell, aNoSuchCell.data() + aNoSuchCell.size() - 8, sizeof(int));
    ASSERT_EQ(nStoredCell, -1); // the body was never placed
    std::memcpy(aNoSuchCell.data() + aNoSuchCell.size() - 8, &nCells, sizeof(int));

    for (const std::vector<BYTE>* pBytes : {&aMarker, &aShort, &aTooMany, &aNoSuchCell})
    {
        CBody copy;
        const CString sText = LoadFailure(copy, *pBytes);
        EXPECT_EQ(sText.Left(13), "IMovingUnit::") << sText.GetString();
        EXPECT_NE(sText, "IMovingUnit::0");
    }
}

} // namespace

// A body keeps the height and cell the net gave at its points while it stands: after every kind
// of write of the net's ground (cells through their pointers, an object stamped on them, the
// corners, spacing, bounds and active rectangle, the cells made anew, the section read back,
// another net) each placement answers as the net does afresh, to the bit.
TEST_F(MovingUnitTest, AStandingBodysGroundFollowsEveryWriteOfTheNet)
{
    const auto Hills = [](int c, int r) { return static_cast<short>(((c * 13 + r * 7) % 17) * 5 - 20); };
    MakeRegularNet(*m_pNet, 81, 81, SPACING, Hills);
    C_Halo other;
    MakeRegularNet(other, 81, 81, SPACING, [](int c, int r) { return static_cast<short>(c - r); });
    const VECTOR vAt(1012.5f, 1037.25f, 0.0f);
    const VECTOR vTarget(1530.0f, 990.5f, 0.0f);
    CBody body;
    body.SetTargetPosition(vTarget);
    const auto Check = [&](const char* pszWrite) {
        C_Halo& net = *gpCore->GetBattleNet();
        // Off the look-ups' reach a placement is refused; the body stays at vAt and snaps there.
        body.SetPosition(vAt);
        if (!net.GetCellAt(vAt.x, vAt.y))
            body.SnapToGround();
        EXPECT_EQ(std::bit_cast<std::uint32_t>(body.GetPosition().z), std::bit_cast<std::uint32_t>(net.GetHeight(vAt.x, vAt.y)))
            << pszWrite;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(body.GetTargetPositionDir().m_vPosition.z),
                  std::bit_cast<std::uint32_t>(net.GetHeight(vTarget.x, vTarget.y)))
            << pszWrite;
        if (net.GetCellAt(vAt.x, vAt.y))
        {
            EXPECT_EQ(body.GetCell(), net.GetCellAt(vAt.x, vAt.y)) << pszWrite;
        }
    };
    Check("placed");
    const float fFirst = body.GetPosition().z;

    // Written through the cells' pointers and not reported, the ground is the kept one.
    for (SHaloCell* pCell : {At(1000, 1000), At(1050, 1000), At(1000, 1050), At(1050, 1050)})
        pCell->height = static_cast<short>(pCell->height + 300);
    body.SetPosition(vAt);
    EXPECT_EQ(body.GetPosition().z, fFirst);

    CNetStampMesh slab;
    for (const VECTOR& v : {VECTOR(0, 0, 400), VECTOR(300, 0, 400), VECTOR(300, 300, 400), VECTOR(0, 300, 400)})
        slab.AddVertex(v);
    slab.AddTriangle(0, 1, 2);
    slab.AddTriangle(0, 2, 3);
    D3DXMATRIX mOverTarget;
    D3DXMatrixTranslation(&mOverTarget, 1400.0f, 900.0f, 0.0f);
    slab.AddCast(mOverTarget, VECTOR(1, 1, 1));
    AArray<int> aCasts;
    aCasts.Add(0);

    struct SWrite
    {
        const char* pszName;
        std::function<void()> write;
    };
    const SWrite aWrites[] = {
        {"cells written through their pointers, then reported", [&] { m_pNet->NoteGroundChanged(); }},
        {"an object stamped on the cells",
         [&] { m_pNet->UpdateCellsUnderObject(false, &slab, aCasts, false, TEREPTIPUS_MEZO); }},
        {"a corner moved", [&] { m_pNet->SetCorner(0, VECTOR(-30.0f, -20.0f, 0.0f)); }},
        {"the spacing", [&] { m_pNet->SetCellSpacing(40.0f, 45.0f); }},
        {"the spacing from the bounds", [&] { m_pNet->UpdateCellSpacingFromBounds(); }},
        {"an active rectangle without the point", [&] { m_pNet->SetActiveRect(0.0f, 0.0f, 1000.0f, 4000.0f); }},
        {"the active rectangle switched off", [&] { m_pNet->SetActiveRectEnabled(false); }},
        {"bounds without the point", [&] { m_pNet->SetBounds(900.0f, 4000.0f, 0.0f, 900.0f, 0.0f, 4000.0f); }},
        {"the cells made anew", [&] { MakeRegularNet(*m_pNet, 81, 81, SPACING, Hills); }},
        {"the section read back from another net",
         [&] {
             CSectionFile file([&other](CCryptedFile& out) { other.Write(out, 125); });
             m_pNet->FreeCells();
             ASSERT_TRUE(m_pNet->Read(file.File(), 125));
         }},
        {"another net", [&] { m_pCore->SetBattleNet(&other); }},
        {"the first net again", [&] { m_pCore->SetBattleNet(m_pNet.get()); }},
    };
    for (const SWrite& w : aWrites)
    {
        w.write();
        Check(w.pszName);
        Check(w.pszName);
    }
    m_pCore->SetBattleNet(m_pNet.get());
}

// A body walking about, standing and coming back while the ground changes under it at random:
// every height and cell it takes is the net's own.
TEST_F(MovingUnitTest, AWalkingBodysGroundIsTheNetsOwn)
{
    MakeRegularNet(*m_pNet, 81, 81, SPACING, [](int c, int r) { return static_cast<short>((c * r) % 23); });
    std::mt19937 random(11);
    std::uniform_int_distribution<int> cell(1, 79);
    std::uniform_real_distribution<float> coordinate(-100.0f, 4100.0f);
    CBody body;
    std::vector<VECTOR> aVisited{VECTOR(1000, 1000, 0)};
    for (int i = 0; i < 3000; ++i)
    {
        const int nKind = static_cast<int>(random() % 8);
        if (nKind == 0)
        {
            m_pNet->GetCellAtColRow(cell(random), cell(random))->height = static_cast<short>(random() % 200);
            m_pNet->NoteGroundChanged();
        }
        const VECTOR v = nKind <= 3 ? aVisited[random() % aVisited.size()] : VECTOR(coordinate(random), coordinate(random), 0);
        aVisited.push_back(v);
        if (nKind == 5)
            body.SetTargetPosition(aVisited[random() % aVisited.size()]);
        if (nKind == 6)
            body.SetPositionDir(SPositionDir(v.x, v.y, 0, 0, 1, 0));
        else
            body.SetPosition(v);
        // Off the look-ups' reach the placement is refused and the body keeps its height.
        if (!m_pNet->GetCellAt(v.x, v.y))
            body.SnapToGround();
        const VECTOR& vAt = body.GetPosition();
        const VECTOR& vTarget = body.GetTargetPositionDir().m_vPosition;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(vAt.z), std::bit_cast<std::uint32_t>(m_pNet->GetHeight(vAt.x, vAt.y))) << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(vTarget.z), std::bit_cast<std::uint32_t>(m_pNet->GetHeight(vTarget.x, vTarget.y)))
            << i;
        if (m_pNet->GetCellAt(v.x, v.y))
        {
            ASSERT_EQ(body.GetCell(), m_pNet->GetCellAt(v.x, v.y)) << i;
        }
    }
}

// A body whose target is set, step after step, to the point it then moves to, to the point it
// left or to another, on hilly ground that changes under it and with the net changed for
// another: every height of its position and its target is the net's own, to the bit.
TEST_F(MovingUnitTest, ABodyReachingItsTargetTakesTheNetsHeightsThere)
{
    MakeRegularNet(*m_pNet, 81, 81, SPACING, [](int c, int r) { return static_cast<short>((c * 7 + r * r) % 41 - 9); });
    C_Halo other;
    MakeRegularNet(other, 81, 81, SPACING, [](int c, int r) { return static_cast<short>(3 * c - 2 * r); });
    std::mt19937 random(23);
    std::uniform_real_distribution<float> coordinate(-50.0f, 4050.0f);
    std::uniform_int_distribution<int> cell(1, 79);
    CBody body;
    VECTOR vAt(1000.0f, 1000.0f, 0.0f);
    body.SetPosition(vAt);
    for (int i = 0; i < 4000; ++i)
    {
        C_Halo& net = *gpCore->GetBattleNet();
        const int nKind = static_cast<int>(random() % 10);
        if (nKind == 0)
        {
            net.GetCellAtColRow(cell(random), cell(random))->height = static_cast<short>(random() % 300);
            net.NoteGroundChanged();
        }
        if (nKind == 1)
            m_pCore->SetBattleNet(&net == &other ? m_pNet.get() : &other);
        const VECTOR vLeft = vAt;
        if (nKind != 2)
        {
            // A step of up to 51 in each axis, held round the net (a little past its edges).
            const float x = vAt.x + coordinate(random) / 40.0f - 50.0f;
            const float y = vAt.y + coordinate(random) / 40.0f - 50.0f;
            vAt = VECTOR(std::clamp(x, -50.0f, 4050.0f), std::clamp(y, -50.0f, 4050.0f), 0.0f);
        }
        if (nKind <= 6)
            body.SetTargetPosition(vAt);
        else if (nKind == 7)
            body.SetTargetPosition(vLeft);
        else if (nKind == 8)
            body.SetTargetPosition(VECTOR(coordinate(random), coordinate(random), 0.0f));
        body.SetPosition(vAt);
        body.SnapToGround();
        const C_Halo& now = *gpCore->GetBattleNet();
        const VECTOR& vPosition = body.GetPosition();
        const VECTOR& vTarget = body.GetTargetPositionDir().m_vPosition;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(vPosition.z), std::bit_cast<std::uint32_t>(now.GetHeight(vPosition.x, vPosition.y)))
            << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(vTarget.z), std::bit_cast<std::uint32_t>(now.GetHeight(vTarget.x, vTarget.y))) << i;
    }
    m_pCore->SetBattleNet(m_pNet.get());
}

// A body that stands and snaps at every update, as a form does, while its target moves onto it,
// off it and about, the ground under both is written and reported and the net is swapped: both
// heights are the net's own, to the bit, at the first snap after each change and the next.
TEST_F(MovingUnitTest, AStandingBodysSnapFollowsItsTargetAndTheGround)
{
    MakeRegularNet(*m_pNet, 81, 81, SPACING, [](int c, int r) { return static_cast<short>((c * 5 + r * 3) % 29 - 7); });
    C_Halo other;
    MakeRegularNet(other, 81, 81, SPACING, [](int c, int r) { return static_cast<short>(c + 2 * r); });
    const VECTOR vAt(1210.5f, 987.25f, 0.0f);
    CBody body;
    body.SetTargetPosition(VECTOR(1500.0f, 1020.5f, 0.0f));
    body.SetPosition(vAt);
    struct SChange
    {
        const char* pszName;
        std::function<void()> change;
    };
    const SChange aChanges[] = {
        {"nothing", [] {}},
        {"the target moved", [&] { body.SetTargetPosition(VECTOR(1730.25f, 640.0f, 0.0f)); }},
        {"the target onto the body", [&] { body.SetTargetPosition(vAt); }},
        {"the target off the body", [&] { body.SetTargetPosition(VECTOR(300.0f, 2900.5f, 0.0f)); }},
        {"the ground written and reported",
         [&] {
             for (int i = 0; i < m_pNet->GetCellCount(); ++i)
                 m_pNet->GetCells()[i].height = static_cast<short>(m_pNet->GetCells()[i].height + 11 + i % 5);
             m_pNet->NoteGroundChanged();
         }},
        {"another net", [&] { m_pCore->SetBattleNet(&other); }},
        {"the target moved on the other net", [&] { body.SetTargetPosition(VECTOR(2010.0f, 1333.75f, 0.0f)); }},
        {"the first net again", [&] { m_pCore->SetBattleNet(m_pNet.get()); }},
    };
    for (const SChange& c : aChanges)
    {
        c.change();
        for (int nSnap = 0; nSnap < 2; ++nSnap)
        {
            body.SnapToGround();
            const C_Halo& net = *gpCore->GetBattleNet();
            const VECTOR& vTarget = body.GetTargetPositionDir().m_vPosition;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(body.GetPosition().z), std::bit_cast<std::uint32_t>(net.GetHeight(vAt.x, vAt.y)))
                << c.pszName;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(vTarget.z), std::bit_cast<std::uint32_t>(net.GetHeight(vTarget.x, vTarget.y)))
                << c.pszName;
        }
    }
    m_pCore->SetBattleNet(m_pNet.get());
}

// A body stepping a little at a time, as a soldier does, inside quads of hilly ground, across
// their edges and along them a float step or two off, with the ground changed under it between
// walks in every way that moves a quad, its heights or the look-up's bounds: each height it
// takes is the net's own, to the bit.
TEST_F(MovingUnitTest, ABodySteppingThroughQuadsTakesTheNetsHeights)
{
    const auto Hills = [](int c, int r) { return static_cast<short>((c * 11 + r * 17) % 37 * 3 - 50); };
    MakeRegularNet(*m_pNet, 81, 81, SPACING, Hills);
    C_Halo other;
    MakeRegularNet(other, 81, 81, SPACING, [](int c, int r) { return static_cast<short>(2 * c - r); });
    std::mt19937 random(31);
    std::uniform_real_distribution<float> step(-0.04f * SPACING, 0.04f * SPACING);
    std::uniform_int_distribution<int> ulps(-2, 2);
    std::uniform_int_distribution<int> line(20, 60);
    const float fInf = std::numeric_limits<float>::infinity();
    CBody body;
    // Each walk goes on from where the last ended, so that its first step asks in the quad of
    // the last height the body took before the change.
    VECTOR vAt(1010.0f, 1490.0f, 0.0f);
    const auto Walk = [&](const char* pszName) {
        const C_Halo& net = *gpCore->GetBattleNet();
        for (int i = 0; i < 400; ++i)
        {
            if (i % 100 == 50)
            {
                // Along a quad's edge, off it by a float step or two.
                float fEdge = static_cast<float>(line(random)) * SPACING;
                for (int n = ulps(random); n != 0; n += n > 0 ? -1 : 1)
                    fEdge = std::nextafter(fEdge, n > 0 ? fInf : -fInf);
                (i % 200 == 50 ? vAt.y : vAt.x) = fEdge;
            }
            else
            {
                vAt.x += step(random);
                vAt.y += i % 100 > 50 ? 0.0f : step(random);
            }
            if (i % 7 == 0)
                body.SetTargetPosition(VECTOR(vAt.x + step(random), vAt.y, 0.0f));
            body.SetPosition(vAt);
            // Off the look-ups' reach the placement is refused and the body stays where it was.
            if (!gpCore->GetBattleNet()->GetCellAt(vAt.x, vAt.y))
                body.SnapToGround();
            const VECTOR& vPosition = body.GetPosition();
            const VECTOR& vTarget = body.GetTargetPositionDir().m_vPosition;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(vPosition.z),
                      std::bit_cast<std::uint32_t>(net.GetHeight(vPosition.x, vPosition.y)))
                << pszName << ", " << i << ": " << vAt.x << ", " << vAt.y;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(vTarget.z), std::bit_cast<std::uint32_t>(net.GetHeight(vTarget.x, vTarget.y)))
                << pszName << ", " << i;
        }
    };
    struct SChange
    {
        const char* pszName;
        std::function<void()> change;
    };
    const SChange aChanges[] = {
        {"hills", [] {}},
        {"heights written and reported",
         [&] {
             for (int i = 0; i < m_pNet->GetCellCount(); ++i)
                 m_pNet->GetCells()[i].height = static_cast<short>(m_pNet->GetCells()[i].height * 3 + i % 13);
             m_pNet->NoteGroundChanged();
         }},
        {"the first corner moved by a part of a cell", [&] { m_pNet->SetCorner(0, VECTOR(-12.5f, 7.25f, 0.0f)); }},
        {"the spacing", [&] { m_pNet->SetCellSpacing(37.0f, 45.0f); }},
        {"the spacing from the bounds", [&] { m_pNet->UpdateCellSpacingFromBounds(); }},
        {"an active rectangle through the body's quads",
         [&] { m_pNet->SetActiveRect(1005.5f, 0.0f, 4000.0f, 1520.25f); }},
        {"the active rectangle switched off", [&] { m_pNet->SetActiveRectEnabled(false); }},
        {"the ground flat", [&] { MakeRegularNet(*m_pNet, 81, 81, SPACING); }},
        {"the cells made anew, wider", [&] { MakeRegularNet(*m_pNet, 91, 81, SPACING, Hills); }},
        {"another net", [&] { m_pCore->SetBattleNet(&other); }},
        {"the first net again", [&] { m_pCore->SetBattleNet(m_pNet.get()); }},
    };
    for (const SChange& c : aChanges)
    {
        c.change();
        Walk(c.pszName);
        if (HasFatalFailure())
            break;
    }
    m_pCore->SetBattleNet(m_pNet.get());
}
