// The unit visual update: the animation a soldier shows for its form's situation, the turn
// towards the wanted facing at the turning speed, and the tilt of a rider on a slope.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
class UnitVisualTest : public FormBattleTest
{
protected:
    CUnit* Soldier(bool bOnFoot, int nState)
    {
        CForm* pForm = MakeTroop(PlayerA(), 1, 300.0f, 300.0f);
        pForm->m_nState = nState;
        pForm->SetDirection(VECTOR(1.0f, 0.0f, 0.0f));
        CUnit* pUnit = pForm->GetUnit(0);
        pUnit->m_Properties.m_nFightKind = bOnFoot ? 1 : 0;
        pUnit->SetInitialPlacement(SPositionDir(300.0f, 300.0f, 0.0f, 1.0f, 0.0f, 0.0f));
        return pUnit;
    }
    static CRenderUnitMachine* Render(CUnit* pUnit) { return static_cast<CRenderUnitMachine*>(pUnit->GetRenderUnit()); }
    static float Heading(const VECTOR& v) { return std::atan2(v.y, v.x); }
};

TEST_F(UnitVisualTest, MovementAnimationFollowsTheFormsSituation)
{
    CUnit* pUnit = Soldier(true, CForm::STATE_STANDING);
    CForm* pForm = pUnit->GetForm();
    const struct
    {
        int nState;
        bool bUnderArrows;
        int nKind;
        int nShown;
    } cases[] = {
        {CForm::STATE_STANDING, false, 0, 0},  {CForm::STATE_STANDING, false, 2, 2},
        {CForm::STATE_STANDING, true, 0, 34},  {CForm::STATE_MOVING, true, 1, 35},
        {CForm::STATE_MOVING, true, 2, 36},    {CForm::STATE_FIGHTING, false, 0, 33},
        {CForm::STATE_FIGHTING, true, 1, 43},  {CForm::STATE_FIGHTING, true, 2, 44},
        {CForm::STATE_FIGHTING, true, 23, 23}, // not a movement kind
    };
    for (const auto& c : cases)
    {
        pForm->m_nState = c.nState;
        pForm->SetFlag(CForm::FLAG_MISSILE_ATTACKED, c.bUnderArrows);
        int nKind = c.nKind;
        pUnit->SelectMoveAnimation(nKind);
        EXPECT_EQ(nKind, c.nShown) << c.nState << " " << c.bUnderArrows << " " << c.nKind;
    }

    // Standing in a fight it shows the ready stance; touching enemies in melee, the hold.
    pForm->SetFlag(CForm::FLAG_MISSILE_ATTACKED, false);
    pForm->m_nState = CForm::STATE_FIGHTING;
    CForm* pEnemy = MakeTroop(PlayerB(), 1, 400.0f, 300.0f);
    pForm->SetEnemy(new CFormEnemy(pEnemy));
    pUnit->UpdateVisual(0.05f, false);
    Render(pUnit)->Update(50, true);
    EXPECT_EQ(Render(pUnit)->GetAnimationType(), ANIM_ATTACK_IDLE);
    pForm->m_aContactForms.Add(pEnemy);
    pUnit->UpdateVisual(0.05f, false);
    Render(pUnit)->Update(50, true);
    EXPECT_EQ(Render(pUnit)->GetAnimationClass(), AC_LET);
}

// A standing soldier's request by the whole rule: the kind for his form's situation (he bears
// a melee weapon), through the filter, then a plain request.
void RequestByTheWholeRule(CUnit& unit)
{
    const CForm& form = *unit.GetForm();
    int nKind = ANIM_IDLE;
    if (form.m_aContactForms.GetCount() > 0)
        nKind = ANIM_LET;
    else if (form.GetEnemy())
        nKind = ANIM_ATTACK_IDLE;
    unit.SelectMoveAnimation(nKind);
    if (unit.FilterAnimation(nKind, false) && unit.GetRenderUnit())
        unit.GetRenderUnit()->PlayAnimation(nKind);
}

// Two soldiers stand through the same random run of situations (the form fighting or not,
// under arrows, with or without an enemy, the soldier's own enemy and attack timer, whether he
// is in his place and catching up, one-shots and fitted waits on the render unit, frames): one
// makes his visual update, the other his request by the whole rule, and their render units'
// timelines stay the same.
TEST_F(UnitVisualTest, AStandingSoldiersRequestIsTheFiltersWhateverHisRenderUnitShows)
{
    CUnit* pVisual = Soldier(true, CForm::STATE_FIGHTING);
    CUnit* pRule = Soldier(true, CForm::STATE_FIGHTING);
    CForm* pEnemy = MakeTroop(PlayerB(), 1, 400.0f, 300.0f);
    std::mt19937 random(7u);
    int nWaits = 0;
    int nShown[ANIM_TYPE_COUNT] = {};
    for (CUnit* pUnit : {pVisual, pRule})
    {
        pUnit->SetRenderUnit(new CRenderUnitMachine(pUnit));
        pUnit->SetWeapon(0, new SWeaponDesc(12, 1, 9, 1, 2.5f, 10, 0, 50, WEAPON_KIND_MELEE, 0));
        pUnit->GetForm()->m_nVigour = pUnit->GetForm()->m_nMaxVigour = 100;
    }
    for (int nStep = 0; nStep < 3000; ++nStep)
    {
        const unsigned int nOp = random() % 12;
        const unsigned int nValue = random();
        for (CUnit* pUnit : {pVisual, pRule})
        {
            CForm* pForm = pUnit->GetForm();
            CRenderUnitMachine* pRender = Render(pUnit);
            if (nOp == 0)
                pForm->m_nState = nValue % 2 == 0 ? CForm::STATE_FIGHTING : CForm::STATE_STANDING;
            else if (nOp == 1)
                pForm->SetEnemy(nValue % 2 == 0 ? nullptr : new CFormEnemy(pEnemy));
            else if (nOp == 2)
                pForm->SetFlag(CForm::FLAG_MISSILE_ATTACKED, nValue % 4 == 0);
            else if (nOp == 3)
                pUnit->SetEnemy(nValue % 2 == 0 ? nullptr : new CUnitEnemy());
            else if (nOp == 4)
                pUnit->SetAttackTimer(static_cast<float>(nValue % 30) * 0.1f);
            else if (nOp == 5 && nValue % 2 == 0)
                pRender->PlayAnimationOnce(ANIM_ATTACK, nValue % 4 == 0, 0);
            else if (nOp == 5)
                pRender->ChangeAnimation(ANIM_ATTACK_IDLE, false, 200 + nValue % 1500);
            else if (nOp == 6)
                pUnit->SetInPlace(nValue % 2 == 0);
            else if (nOp == 7)
                pUnit->SetCatchingUp(nValue % 2 == 0);
            else
                pRender->Update(nValue % 120, true);
        }
        pVisual->UpdateVisual(0.05f, false);
        RequestByTheWholeRule(*pRule);
        const CRenderUnitMachine& visual = *Render(pVisual);
        const CRenderUnitMachine& rule = *Render(pRule);
        ASSERT_EQ(visual.GetAnimationType(), rule.GetAnimationType()) << "step " << nStep;
        ASSERT_EQ(visual.GetAnimationClass(), rule.GetAnimationClass()) << "step " << nStep;
        ASSERT_EQ(visual.GetAnimationTime(), rule.GetAnimationTime()) << "step " << nStep;
        ASSERT_EQ(visual.GetQueuedCount(), rule.GetQueuedCount()) << "step " << nStep;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(visual.GetAnimationSpeed()),
                  std::bit_cast<std::uint32_t>(rule.GetAnimationSpeed()))
            << "step " << nStep;
        nWaits += visual.GetAnimationClass() == AC_WAITING ? 1 : 0;
        ++nShown[visual.GetAnimationType()];
    }
    // The run sees the waits, the stance in a fight and under arrows, and the idle loop.
    EXPECT_GT(nWaits, 100);
    EXPECT_GT(nShown[ANIM_ATTACK_IDLE], 100);
    EXPECT_GT(nShown[34], 20);
    EXPECT_GT(nShown[ANIM_IDLE], 20);
}

TEST_F(UnitVisualTest, TurnsAtTheTurningSpeedAndIgnoresTinyTurns)
{
    CUnit* pUnit = Soldier(true, CForm::STATE_STANDING);
    CForm* pForm = pUnit->GetForm();
    // A turn below 0.01 radians is not made.
    VECTOR vWanted(1.0f, 0.0f, 0.0f);
    RotateAroundZ(vWanted, 0.009f);
    pForm->SetDirection(vWanted);
    pUnit->UpdateVisual(0.1f, false);
    EXPECT_FLOAT_EQ(Heading(pUnit->GetDirection()), 0.0f);

    // One radian away: pi/2 per second on foot, pi per second while the form fights in melee;
    // the last step turns only what is left.
    const struct
    {
        bool bBattle;
        float flPerStep;
    } cases[] = {{false, 0.1570796f}, {true, 0.3141593f}};
    for (const auto& c : cases)
    {
        pUnit->SetDirection(VECTOR(1.0f, 0.0f, 0.0f));
        pForm->SetFlag(CForm::FLAG_MELEE_FIGHTING, c.bBattle);
        VECTOR vFar(1.0f, 0.0f, 0.0f);
        RotateAroundZ(vFar, 1.0f);
        pForm->SetDirection(vFar);
        pUnit->UpdateVisual(0.1f, false);
        EXPECT_NEAR(Heading(pUnit->GetDirection()), c.flPerStep, 1e-5f) << c.bBattle;
        for (int i = 0; i < 20; ++i)
            pUnit->UpdateVisual(0.1f, false);
        EXPECT_NEAR(Heading(pUnit->GetDirection()), 1.0f, 1e-5f) << c.bBattle;
    }
}

TEST_F(UnitVisualTest, AKnockedDownSoldierKeepsHisHeadingAndAZeroOfEitherSignIsNoKnockdown)
{
    CUnit* pUnit = Soldier(true, CForm::STATE_STANDING);
    CForm* pForm = pUnit->GetForm();
    VECTOR vFar(1.0f, 0.0f, 0.0f);
    RotateAroundZ(vFar, 1.0f);
    pForm->SetDirection(vFar);
    // Standing, he turns towards the form's direction at pi/2 a second unless he lies knocked
    // down, for any time left that is not a zero (a NaN is not).
    const struct
    {
        float flTimer;
        float flHeading;
    } cases[] = {{0.0f, 0.1570796f},
                 {-0.0f, 0.1570796f},
                 {0.5f, 0.0f},
                 {-0.5f, 0.0f},
                 {1e-45f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases)
    {
        pUnit->SetDirection(VECTOR(1.0f, 0.0f, 0.0f));
        pUnit->SetKnockdownTimer(c.flTimer);
        pUnit->UpdateVisual(0.1f, false);
        EXPECT_NEAR(Heading(pUnit->GetDirection()), c.flHeading, 1e-5f) << c.flTimer;
    }
}

TEST_F(UnitVisualTest, TheFacingShownFollowsEveryHeadingSetBetweenUpdates)
{
    CUnit* pUnit = Soldier(true, CForm::STATE_STANDING);
    CForm* pForm = pUnit->GetForm();
    // Headings set from outside the visual update, kept, changed, and set back again; the form
    // faces the same way, so no turn is made and the facing shown is the heading's own.
    const VECTOR aHeadings[] = {VECTOR(0.0f, 1.0f, 0.0f),  VECTOR(0.0f, 1.0f, 0.0f),   VECTOR(-0.6f, 0.8f, 0.0f),
                                VECTOR(0.0f, 1.0f, 0.0f),  VECTOR(-0.0f, -1.0f, 0.0f), VECTOR(0.0f, -1.0f, 0.0f),
                                VECTOR(-1.0f, -0.0f, 0.0f), VECTOR(-1.0f, 0.0f, 0.0f),  VECTOR(0.6f, -0.8f, 0.0f)};
    for (const VECTOR& vHeading : aHeadings)
    {
        pUnit->SetDirection(vHeading);
        pForm->SetDirection(vHeading);
        pUnit->UpdateVisual(0.1f, false);
        EXPECT_EQ(pUnit->GetDirection(), vHeading);
        const float flShown = Render(pUnit)->GetPlacement().m_vDirection.z;
        EXPECT_EQ(flShown, SimMath::atan2(vHeading.y, vHeading.x) + HALF_PI) << vHeading.x << " " << vHeading.y;
        EXPECT_EQ(std::signbit(flShown), std::signbit(SimMath::atan2(vHeading.y, vHeading.x) + HALF_PI));
    }
}

TEST_F(UnitVisualTest, RidersTiltWithTheSlopeOnlyWhileMoving)
{
    // A slope rising by 1 for every 1 along x.
    m_pCore->SetBattleNet(nullptr);
    MakeRegularNet(m_net, 100, 100, 10.0f, [](int nColumn, int) { return static_cast<short>(nColumn * 10); });
    m_pCore->SetBattleNet(&m_net);
    for (const bool bOnFoot : {true, false})
    {
        CUnit* pUnit = Soldier(bOnFoot, CForm::STATE_MOVING);
        for (int i = 1; i <= 3; ++i)
        {
            pUnit->SetPosition(VECTOR(300.0f + 10.0f * static_cast<float>(i), 300.0f, 0.0f));
            pUnit->UpdateVisual(0.1f, false);
        }
        const float flTilt = Render(pUnit)->GetPlacement().m_vDirection.x;
        if (bOnFoot)
        {
            EXPECT_EQ(flTilt, 0.0f);
            continue;
        }
        EXPECT_NEAR(flTilt, -0.7853982f, 1e-5f);
        // On level ground the tilt lags: the mean of the last slopes.
        pUnit->SetPosition(VECTOR(330.0f, 310.0f, 0.0f));
        pUnit->UpdateVisual(0.1f, false);
        EXPECT_NEAR(Render(pUnit)->GetPlacement().m_vDirection.x, -0.7853982f * 0.75f, 1e-5f);
        // Standing still, a rider is shown level.
        pUnit->UpdateVisual(0.1f, false);
        EXPECT_EQ(Render(pUnit)->GetPlacement().m_vDirection.x, 0.0f);
    }
}
} // namespace

namespace
{
// The ground's heights the visual update reads are kept between updates; along a random walk in
// which the soldier moves, stands, is snapped to the ground, and the ground changes under him
// (cells rewritten and reported, the net replaced or taken away), the height he is shown at and
// a rider's tilt must be the ones the net gives afresh, to the bit.
TEST_F(UnitVisualTest, KeptGroundHeightsMatchTheNetsAlongARandomWalk)
{
    C_Halo other;
    MakeRegularNet(other, 60, 60, 10.0f, [](int nColumn, int nRow) { return static_cast<short>((nColumn * nRow) % 37); });
    m_pCore->SetBattleNet(nullptr);
    MakeRegularNet(m_net, 100, 100, 10.0f, [](int nColumn, int nRow) { return static_cast<short>(nColumn * 3 + nRow); });
    m_pCore->SetBattleNet(&m_net);
    for (const bool bOnFoot : {true, false})
    {
        CUnit* pUnit = Soldier(bOnFoot, CForm::STATE_MOVING);
        std::mt19937 random(bOnFoot ? 7u : 11u);
        auto coordinate = [&] { return 20.0f + static_cast<float>(random() % 5000) * 0.1f; };
        std::vector<VECTOR> aVisited{pUnit->GetPosition()};
        std::vector<float> aSlopes;
        for (int nStep = 0; nStep < 600; ++nStep)
        {
            const VECTOR vLast = pUnit->GetLastPosition();
            const unsigned nKind = random() % 10;
            if (nKind == 0)
            {
                m_net.GetCellAtColRow(static_cast<int>(random() % 100), static_cast<int>(random() % 100))->height =
                    static_cast<short>(random() % 300);
                m_net.NoteGroundChanged();
            }
            else if (nKind == 1)
                m_pCore->SetBattleNet(m_pCore->GetBattleNet() == &m_net ? &other : &m_net);
            else if (nKind == 2)
                m_pCore->SetBattleNet(nStep % 3 == 0 ? nullptr : &m_net);
            if (nKind >= 3 && nKind <= 6)
            {
                const VECTOR v = nKind <= 4 ? aVisited[random() % aVisited.size()]
                                            : VECTOR(coordinate(), coordinate(), static_cast<float>(nStep));
                aVisited.push_back(v);
                pUnit->SetPosition(v);
            }
            if (nKind % 2 == 1)
                pUnit->SnapToGround();
            const VECTOR vAt = pUnit->GetPosition();
            const C_Halo* pNet = m_pCore->GetBattleNet();
            const float flPlain = pNet ? pNet->GetHeight(vAt.x, vAt.y) : vAt.z;
            const float flLastPlain = pNet ? pNet->GetHeight(vLast.x, vLast.y) : vLast.z;
            pUnit->UpdateVisual(0.05f, false);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(pUnit->GetLastPosition().z), std::bit_cast<std::uint32_t>(flPlain))
                << bOnFoot << " step " << nStep;

            const float dx = vAt.x - vLast.x;
            const float dy = vAt.y - vLast.y;
            float flTilt = 0.0f;
            if (!bOnFoot && (dx != 0.0f || dy != 0.0f))
            {
                aSlopes.push_back(-SimMath::atan2(flPlain - flLastPlain, std::sqrt(dx * dx + dy * dy)));
                if (aSlopes.size() > 10)
                    aSlopes.erase(aSlopes.begin());
                float flSum = 0.0f; // newest first, as the ring is read
                for (auto it = aSlopes.rbegin(); it != aSlopes.rend(); ++it)
                    flSum += *it;
                flTilt = flSum / static_cast<float>(aSlopes.size());
            }
            ASSERT_EQ(std::bit_cast<std::uint32_t>(Render(pUnit)->GetPlacement().m_vDirection.x),
                      std::bit_cast<std::uint32_t>(flTilt))
                << bOnFoot << " step " << nStep;
        }
        m_pCore->SetBattleNet(&m_net);
    }
    m_pCore->SetBattleNet(&m_net);
}
} // namespace

namespace
{
// A render unit that places and turns a moved soldier by the three calls one after another.
class CThreeCallRenderUnit : public CRenderUnitMachine
{
public:
    using CRenderUnitMachine::CRenderUnitMachine;
    bool PlaceAndFace(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing) override
    {
        return IRenderUnit::PlaceAndFace(p, vHeading, vFacing);
    }
};

// Two soldiers walk the same random walk (moves, turns, stops, the form's state), one on the
// machine's one call, the other on the three calls: their render units' placements, the unit's
// last positions and a rider's contact rows stay the same to the bit.
TEST_F(UnitVisualTest, AMovedSoldiersOneRenderUnitCallLeavesWhatTheThreeCallsLeft)
{
    for (const bool bOnFoot : {true, false})
    {
        CUnit* pOne = Soldier(bOnFoot, CForm::STATE_MOVING);
        CUnit* pThree = Soldier(bOnFoot, CForm::STATE_MOVING);
        pOne->SetRenderUnit(new CRenderUnitMachine(pOne));
        pThree->SetRenderUnit(new CThreeCallRenderUnit(pThree));
        std::mt19937 random(bOnFoot ? 3u : 5u);
        auto offset = [&] { return static_cast<float>(static_cast<int>(random() % 41) - 20); };
        for (int nStep = 0; nStep < 400; ++nStep)
        {
            const unsigned nKind = random() % 6;
            const VECTOR vMove(300.0f + offset(), 300.0f + offset(), 0.0f);
            const float flAngle = static_cast<float>(random() % 628) * 0.01f;
            const VECTOR vHeading(SimMath::cos(flAngle), SimMath::sin(flAngle), 0.0f);
            const int nState = nKind == 5 ? CForm::STATE_STANDING : CForm::STATE_MOVING;
            for (CUnit* pUnit : {pOne, pThree})
            {
                pUnit->GetForm()->m_nState = nState;
                if (nKind <= 2)
                    pUnit->SetPosition(vMove);
                if (nKind == 1 || nKind == 3)
                    pUnit->SetDirection(vHeading);
                pUnit->UpdateVisual(0.05f, false);
            }
            ASSERT_EQ(std::memcmp(&Render(pOne)->GetPlacement(), &Render(pThree)->GetPlacement(), sizeof(SPositionDir)),
                      0)
                << bOnFoot << " step " << nStep;
            ASSERT_EQ(std::memcmp(&pOne->GetLastPosition(), &pThree->GetLastPosition(), sizeof(VECTOR)), 0);
            for (const EGYSEGTIPUS eType : {EGYSEGTIPUS(0), EGYSEGTIPUS(7), EGYSEGTIPUS(40)})
            {
                const SContactRow one = pOne->GetContactRow(eType);
                const SContactRow three = pThree->GetContactRow(eType);
                ASSERT_EQ(std::memcmp(&one, &three, sizeof(SContactRow)), 0) << bOnFoot << " step " << nStep;
            }
        }
    }
}
} // namespace

namespace
{
// The heading after one turn by the whole rule: the wrapped angle to the wanted facing (none
// below 0.01 radians), stepped at the speed of the soldier's kind and his form's battle flags.
VECTOR TurnedByTheWholeRule(VECTOR vHeading, const VECTOR& vWanted, const CForm& form, bool bFoot, float flDt)
{
    float flAngle = 0.0f;
    if (vWanted.x != 0.0f || vWanted.y != 0.0f)
        flAngle = WrapAngle(SimMath::atan2(vWanted.y, vWanted.x) - SimMath::atan2(vHeading.y, vHeading.x));
    if (static_cast<int>(flAngle * 100.0f) == 0)
        flAngle = 0.0f;
    const bool bBattle = form.GetFlag(CForm::FLAG_MELEE_FIGHTING) || form.GetFlag(CForm::FLAG_SHOOTING);
    const char* pszSpeed =
        bFoot ? (bBattle ? "UNIT_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN" : "UNIT_JELENTOS_IRANYVALTOZAS_SZOGE")
              : (bBattle ? "UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN"
                         : "UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE");
    float flTurn = gpConstArray->GetFloatByName(pszSpeed) * flDt * (flAngle < 0.0f ? -1.0f : 1.0f);
    if (std::fabs(flTurn) >= std::fabs(flAngle))
        flTurn = flAngle;
    if (flTurn != 0.0f)
        RotateAroundZ(vHeading, flTurn);
    return vHeading;
}

bool SameBits(const VECTOR& a, const VECTOR& b)
{
    return std::memcmp(&a, &b, sizeof(VECTOR)) == 0;
}
} // namespace

// A soldier who wants no turn (his own heading, or one a tiny turn away) is not asked for his
// form's flags when every turning term is bounded. Along random walks (moves and stops, headings
// set from outside, the form's own direction or one turned a little or far, its battle flags)
// under turning speeds that are ordinary, past the bound, infinite or NaN, and frame times of
// none, a step, a step back, the bound itself, one past it, an infinity and a NaN, the heading
// is the whole rule's to the bit.
TEST_F(UnitVisualTest, NoTurnWantedLeavesWhatTheWholeTurningRuleLeaves)
{
    const char* const apszSpeeds[] = {
        "UNIT_JELENTOS_IRANYVALTOZAS_SZOGE", "UNIT_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN",
        "UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE", "UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN"};
    float aflWere[std::size(apszSpeeds)];
    for (std::size_t i = 0; i < std::size(apszSpeeds); ++i)
        aflWere[i] = gpConstArray->GetFloatByName(apszSpeeds[i]);
    const float aflUnbounded[] = {1e13f, std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
    const float aflDt[] = {0.05f, 0.0f, 0.1f, -0.05f, 1e12f, 2e12f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(11u);
    for (const bool bOnFoot : {true, false})
    {
        CUnit* pUnit = Soldier(bOnFoot, CForm::STATE_STANDING);
        CForm& form = *pUnit->GetForm();
        for (int nStep = 0; nStep < 3000; ++nStep)
        {
            // Now and then one speed leaves the bound, and comes back.
            const std::size_t nSpeed = random() % std::size(apszSpeeds);
            gpConstArray->SetByName(apszSpeeds[nSpeed],
                                    random() % 8 == 0 ? aflUnbounded[random() % 3] : aflWere[nSpeed]);
            form.m_nState = random() % 2 == 0 ? CForm::STATE_STANDING : CForm::STATE_MOVING;
            form.SetFlag(CForm::FLAG_MELEE_FIGHTING, random() % 3 == 0);
            form.SetFlag(CForm::FLAG_SHOOTING, random() % 4 == 0);
            if (random() % 2 == 0)
                pUnit->SetPosition(VECTOR(300.0f + static_cast<float>(random() % 21), 300.0f, 0.0f));
            if (random() % 5 == 0 || std::isnan(pUnit->GetDirection().x))
            {
                const float flAngle = static_cast<float>(random() % 628) * 0.01f;
                pUnit->SetDirection(VECTOR(SimMath::cos(flAngle), SimMath::sin(flAngle), 0.0f));
            }
            VECTOR vFacing = pUnit->GetDirection();
            const unsigned nTurn = random() % 4;
            if (nTurn != 0)
                RotateAroundZ(vFacing, nTurn == 1 ? 0.004f : static_cast<float>(random() % 300) * 0.01f);
            form.SetDirection(vFacing);

            const bool bMoved = pUnit->GetPosition().x != pUnit->GetLastPosition().x;
            const float flDt = aflDt[random() % std::size(aflDt)];
            const VECTOR vExpected = TurnedByTheWholeRule(
                pUnit->GetDirection(), bMoved ? pUnit->GetDirection() : vFacing, form, bOnFoot, flDt);
            pUnit->UpdateVisual(flDt, false);
            ASSERT_TRUE(SameBits(pUnit->GetDirection(), vExpected)) << bOnFoot << " step " << nStep;
        }
    }
    for (std::size_t i = 0; i < std::size(apszSpeeds); ++i)
        gpConstArray->SetByName(apszSpeeds[i], aflWere[i]);
}

// A turn's cosine and sine are kept by the turn's bits. Frame times a bit or a long way apart,
// met in an order that has many turns take each other's places and come back, turn a soldier
// towards facings far off on either side or just past a turning step: the heading is the whole
// rule's to the bit at every update.
TEST_F(UnitVisualTest, TurnsByStepsThatTakeEachOthersPlacesLeaveWhatTheWholeRuleLeaves)
{
    std::vector<float> aflDt;
    for (float flDt = 0.05f; aflDt.size() < 160; flDt = std::nextafter(flDt, 1.0f))
        aflDt.push_back(flDt);
    for (int i = 1; i <= 100; ++i)
        aflDt.push_back(0.0007f * static_cast<float>(i));
    aflDt.push_back(-0.05f);
    std::vector<float> aflOrder = aflDt;
    aflOrder.insert(aflOrder.end(), aflDt.rbegin(), aflDt.rend());
    for (std::size_t i = 0; i < aflDt.size(); ++i)
        aflOrder.insert(aflOrder.end(), {aflDt[i], aflDt[aflDt.size() - 1 - i], aflDt[i]});
    const float aflOff[] = {2.0f, -2.0f, 0.16f, -0.0705f};
    for (const bool bOnFoot : {true, false})
    {
        CUnit* pUnit = Soldier(bOnFoot, CForm::STATE_STANDING);
        CForm& form = *pUnit->GetForm();
        for (std::size_t nStep = 0; nStep < aflOrder.size(); ++nStep)
        {
            const float flHeading = static_cast<float>(nStep % 628) * 0.01f;
            pUnit->SetDirection(VECTOR(SimMath::cos(flHeading), SimMath::sin(flHeading), 0.0f));
            VECTOR vFacing = pUnit->GetDirection();
            RotateAroundZ(vFacing, aflOff[nStep % std::size(aflOff)]);
            form.SetDirection(vFacing);
            form.SetFlag(CForm::FLAG_MELEE_FIGHTING, nStep % 3 == 0);
            const float flDt = aflOrder[nStep];
            const bool bMoved = pUnit->GetPosition().x != pUnit->GetLastPosition().x;
            const VECTOR vWanted = bMoved ? pUnit->GetDirection() : vFacing;
            const VECTOR vExpected = TurnedByTheWholeRule(pUnit->GetDirection(), vWanted, form, bOnFoot, flDt);
            pUnit->UpdateVisual(flDt, false);
            ASSERT_TRUE(SameBits(pUnit->GetDirection(), vExpected)) << bOnFoot << " step " << nStep;
        }
    }
}

// A standing soldier a tiny turn off his form's direction keeps the answer that he turns not at
// all while both facings keep their bits. Headings and form directions are drawn from a few
// near and far ones, so that the same pairs come back after headings set from outside, moves
// (on which the facing shown takes the new heading), real turns and frames of no time, in which
// a wanted turn is not made: the heading and the facing shown are the whole rule's to the bit at
// every update.
TEST_F(UnitVisualTest, AKeptNoTurnFollowsEveryHeadingAndFacingAsTheWholeRule)
{
    const float aflAngles[] = {0.3f, 0.304f, 0.308f, 0.3095f, -2.9f, -2.995f, 3.138f, 1.2f, 1.203f};
    std::mt19937 random(23u);
    for (const bool bOnFoot : {true, false})
    {
        CUnit* pUnit = Soldier(bOnFoot, CForm::STATE_STANDING);
        CForm& form = *pUnit->GetForm();
        auto drawn = [&]
        {
            const float flAngle = aflAngles[random() % std::size(aflAngles)];
            return VECTOR(SimMath::cos(flAngle), SimMath::sin(flAngle), 0.0f);
        };
        for (int nStep = 0; nStep < 3000; ++nStep)
        {
            if (random() % 4 == 0)
                pUnit->SetDirection(drawn());
            if (random() % 3 == 0)
                form.SetDirection(drawn());
            if (random() % 5 == 0)
                pUnit->SetPosition(VECTOR(300.0f + static_cast<float>(random() % 21), 300.0f, 0.0f));
            const bool bMoved = pUnit->GetPosition().x != pUnit->GetLastPosition().x;
            const float flDt = random() % 6 == 0 ? 0.0f : 0.05f;
            const VECTOR vExpected = TurnedByTheWholeRule(
                pUnit->GetDirection(), bMoved ? pUnit->GetDirection() : form.GetDirection(), form, bOnFoot, flDt);
            pUnit->UpdateVisual(flDt, false);
            ASSERT_TRUE(SameBits(pUnit->GetDirection(), vExpected)) << bOnFoot << " step " << nStep;
            ASSERT_EQ(Render(pUnit)->GetPlacement().m_vDirection.z, SimMath::atan2(vExpected.y, vExpected.x) + HALF_PI)
                << bOnFoot << " step " << nStep;
        }
    }
}
