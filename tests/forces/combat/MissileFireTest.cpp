// Direct fire, the arrow volley with its hit rolls and ammunition, catapult fire, and the
// arrows' flight that delivers the damage inside the game step.

#include "CombatTestSupport.h"

#include "system/forces/combat/Arrow.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/spells/MagicEvents.h"

#include <cmath>
#include <iterator>
#include <limits>

// Builds two opposing forms, lets one shoot and checks what the shot leaves behind: reload clock,
// ammunition, weapons and hit points. The fire methods only put arrows into the form's m_pArrow or
// a stone into the shared stone shot manager. Wounds come later, when StepMissileFlights moves
// game time on, so a test that looks for damage has to step until the missile has arrived. Other
// tests call the share, score, area damage and hit roll functions directly and step no time.
class MissileFireTest : public CombatTest
{
protected:
    // The reload clock counts up from the last shot, and a shot sets it back to 0, so a huge value
    // stands for a finished reload. The enemy record is handed to the shooter and no pointer to it
    // is kept here.
    void Engage(CForm& shooter, CForm& target)
    {
        shooter.SetEnemy(new CFormEnemy(&target));
        shooter.m_fReloadClock = 1.0e9f;
    }
};

TEST_F(MissileFireTest, DirectFireMissesLessAsAccuracyGrows)
{
    // The share falls in a straight line from 0.7 at accuracy 10 to 0.3 at 100, and accuracy is
    // held within those ends. For 55, 45 of the 90 steps are done, so half of the 0.4 drop
    // applies: 0.7 - 0.2 = 0.5. The values -5, 9, 101 and 1000 test the clamping.
    const struct
    {
        int nAccuracy;
        float fShare;
    } aCases[] = {{9, 0.7f}, {10, 0.7f}, {55, 0.5f}, {100, 0.3f}, {101, 0.3f}, {-5, 0.7f}, {1000, 0.3f}};
    for (const auto& c : aCases)
        EXPECT_NEAR(CForm::GetLinearMissShare(c.nAccuracy), c.fShare, 1e-6f) << c.nAccuracy;
}

TEST_F(MissileFireTest, DirectFireShootsOncePerSoldierButNotTheHeroAndResetsTheReload)
{
    // The form is put together by hand so that the hero is unit 0, with four foot soldiers behind
    // him. All five get a musket below, so the hero's missing shot can't be put down to a missing
    // weapon.
    CForm* pGuns = PlayerA()->CreateForm();
    pGuns->m_bOwnsHero = true;
    pGuns->AddUnit(new CHero(*GetUnitTypeProperties(FOOT_TYPE)));
    for (int i = 0; i < 4; ++i)
        pGuns->AddUnit(MakeUnit(FOOT_TYPE));
    pGuns->SetHasHero(true);
    pGuns->SetFormationRecord(CForm::GetFormationRecord(0));
    pGuns->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    for (int i = 0; i < pGuns->GetUnitCount(); ++i)
    {
        pGuns->GetUnit(i)->SetWeapon(0, Musket(60));
        pGuns->GetUnit(i)->SetCurrentWeapon(0);
        pGuns->GetUnit(i)->SetPosition(VECTOR(80.0f + 10.0f * static_cast<float>(i), 100.0f, 0.0f));
    }
    CForm* pFoot = MakeFoot(PlayerB(), 6, 400.0f, 100.0f);
    Engage(*pGuns, *pFoot);
    // Starts below zero so that the check for a positive weight also fails if the hook is never
    // called.
    int nMissWeight = -1;
    // The event passes the miss weight by pointer; the hook only reads it and leaves the roll as
    // it was.
    Hook(*pGuns, MAGIC_EVENT_DISTANCE_MISSES, [&nMissWeight](void* pOut1, void*) { nMissWeight = *static_cast<int*>(pOut1); });

    // False comes back even though shots are fired, so the arrow count, not the return value,
    // shows that the form shot: five units less the hero make 4.
    EXPECT_FALSE(pGuns->LinearShooting(0.02f, pGuns->GetRepresentativeUnit()));
    ASSERT_EQ(pGuns->m_pArrow->GetArrows().GetCount(), 4);
    for (const C_Arrow::SArrowDesc& arrow : pGuns->m_pArrow->GetArrows())
        EXPECT_NE(arrow.shot.pShooter, pGuns->GetUnit(0));
    EXPECT_GT(nMissWeight, 0);
    EXPECT_EQ(pGuns->m_fReloadClock, 0.0f);
    EXPECT_FALSE(pGuns->m_pArrow->IsIdle());

    // Busy arrows, no reload or no enemy form: nothing more is shot.
    pGuns->m_fReloadClock = 1.0e9f;
    // No flight step has run since the first shot, so its arrows are still busy. The clock keeping
    // its value shows that a refused shot does not cost a reload.
    EXPECT_FALSE(pGuns->LinearShooting(0.02f, pGuns->GetRepresentativeUnit()));
    EXPECT_EQ(pGuns->m_fReloadClock, 1.0e9f);
}

TEST_F(MissileFireTest, VolleyAreaDamageFollowsTheTargetsShapeArmourAndMounts)
{
    // The damage is 100 times depth over width, the ratio held at 5, times 1.5, 1 or 0.5 for
    // armour class 0, 1 or 2, and doubled for cavalry. So 50 x 100 gives a ratio of 2 and 200
    // damage, and 10 x 100 with class 0 gives 5 * 100 * 1.5 = 750. Category 128 takes nothing,
    // whatever the shape and armour would yield.
    const struct
    {
        float fWidth, fDepth;
        int nArmourClass;
        UINT nCategory;
        float fDamage;
    } aCases[] = {
        {10.0f, 100.0f, 1, 0, 500.0f},  // the ratio is held at 5
        {10.0f, 100.0f, 0, 0, 750.0f},  // light armour
        {10.0f, 100.0f, 2, 0, 250.0f},  // heavy armour
        {10.0f, 100.0f, 1, 1, 1000.0f}, // light cavalry
        {10.0f, 100.0f, 1, 2, 1000.0f}, // heavy cavalry
        {10.0f, 100.0f, 0, 128, 0.0f},
        {50.0f, 100.0f, 1, 16, 200.0f},
        {0.0f, 40.0f, 1, 0, 500.0f},    // no width: the largest ratio
    };
    for (const auto& c : aCases)
        EXPECT_FLOAT_EQ(CForm::GetVolleyAreaDamage(c.fWidth, c.fDepth, c.nArmourClass, c.nCategory), c.fDamage)
            << c.fWidth << "x" << c.fDepth << " class " << c.nArmourClass << " category " << c.nCategory;
}

TEST_F(MissileFireTest, EachArrowLoosedUsesARoundAndHopelessOrCertainScoresNeverRoll)
{
    CForm* pArchers = MakeArchers(PlayerA(), 3, 100.0f, 100.0f, 1);
    CForm* pFoot = MakeFoot(PlayerB(), 4, 400.0f, 100.0f);
    Engage(*pArchers, *pFoot);
    // Three rounds are asked for per shot, but each bow holds a single arrow. The lists of length
    // 1 below show that the ammunition limits the extra rounds.
    Hook(*pArchers, MAGIC_EVENT_ROUNDS_PER_SHOT, [](void* pOut1, void*) { *static_cast<int*>(pOut1) = 3; });

    // The result pairs each shooting soldier with a list of marks, 1 for a hit and 0 for a miss,
    // one mark per arrow. The roll itself takes the arrows from the weapon, before anything is
    // launched.
    CForm::VolleyResult volley = pArchers->RollVolleyHits(0);
    ASSERT_EQ(volley.size(), 3u);
    for (const auto& entry : volley)
    {
        EXPECT_EQ(entry.second.GetCount(), 1);
        EXPECT_EQ(WeaponAmmunition(*entry.first->GetCurrentWeapon()), 0);
    }
    // Empty bows shoot nothing more.
    EXPECT_TRUE(pArchers->RollVolleyHits(0).empty());

    // With plenty of arrows: a score of 0 or less always misses, 100 or more always hits.
    for (int i = 0; i < 3; ++i)
        WeaponAmmunition(*pArchers->GetUnit(i)->GetCurrentWeapon()) = 30;
    // The argument of RollVolleyHits is taken off the score, so the two calls are worked out from
    // the form's own score to land on the limits. With a score of 40 they pass 73 and -27, which
    // are 100 apart: the first leaves 0, the second 100.
    const int nScore = pArchers->GetArcheryHitScore(60);
    for (const auto& entry : pArchers->RollVolleyHits(nScore + 33))
        for (int nHit : entry.second)
            EXPECT_EQ(nHit, 0);
    for (const auto& entry : pArchers->RollVolleyHits(nScore + 33 - 100))
        for (int nHit : entry.second)
            EXPECT_EQ(nHit, 1);

    // Beyond the missile range nobody shoots.
    pFoot->SetPosition(VECTOR(900.0f, 900.0f, 0.0f));
    pArchers->m_nShootParam = 100;
    // The target is now about 1131 units away. Two rolls of at most three rounds left most of the
    // 30 arrows, so the empty result comes from the distance and not from empty bows.
    EXPECT_TRUE(pArchers->RollVolleyHits(0).empty());
}

TEST_F(MissileFireTest, ShootingUphillCostsTenAndDownhillGainsTen)
{
    CForm* pArchers = MakeArchers(PlayerA(), 1, 105.0f, 105.0f);
    CForm* pFoot = MakeFoot(PlayerB(), 1, 405.0f, 105.0f);
    Engage(*pArchers, *pFoot);
    MovementVertex* pOwn = m_net.GetCell(pArchers->GetPosition());
    MovementVertex* pTheirs = m_net.GetCell(pFoot->GetPosition());
    ASSERT_NE(pOwn, nullptr);
    ASSERT_NE(pTheirs, nullptr);
    // The score on level ground is taken first as the base, so the test depends only on the ten
    // points of difference and not on what else goes into the score.
    const int nLevel = pArchers->GetArcheryHitScore(50);
    // The height is written straight into the vertex, past the net, so the net is told of each
    // change before the score is read again.
    pTheirs->height = static_cast<short>(pOwn->height + 40);
    m_net.NoteGroundChanged();
    EXPECT_EQ(pArchers->GetArcheryHitScore(50), nLevel - 10);
    // This is set from the archers' own height, not from the raised one, so the target goes from
    // 40 above to 40 below and the score is again compared with the level one.
    pTheirs->height = static_cast<short>(pOwn->height - 40);
    m_net.NoteGroundChanged();
    EXPECT_EQ(pArchers->GetArcheryHitScore(50), nLevel + 10);
    pArchers->SetEnemy(nullptr);
    // Without an enemy the score is a plain 0, not the level score.
    EXPECT_EQ(pArchers->GetArcheryHitScore(50), 0);
}

TEST_F(MissileFireTest, ArchersWithEmptyBowsTakeUpTheirSecondWeapon)
{
    // One arrow each, so the first volley empties both bows, with the sword waiting in slot 1.
    CForm* pArchers = MakeArmed(PlayerA(), 2, 100.0f, 100.0f, [](CUnit& unit) {
        unit.SetWeapon(0, Bow(1));
        unit.SetWeapon(1, Sword());
    });
    CForm* pFoot = MakeFoot(PlayerB(), 3, 400.0f, 100.0f);
    Engage(*pArchers, *pFoot);
    // Set beforehand so that the check at the end proves the volley clears it.
    pArchers->m_bInMelee = true;
    // True comes back when the bows run dry and the weapons change. The last arrows still fly:
    // both are in the list although the bows are gone.
    EXPECT_TRUE(pArchers->ArrowVolley(0.02f, pArchers->GetRepresentativeUnit()));
    EXPECT_EQ(pArchers->m_pArrow->GetArrows().GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        CUnit* pUnit = pArchers->GetUnit(i);
        // The sword moves into slot 0 and slot 1 is emptied, so the index stays 0 throughout. Code
        // that wants to notice the change must look at the weapon's kind, not at the index.
        EXPECT_EQ(pUnit->GetCurrentWeaponIndex(), 0);
        ASSERT_NE(pUnit->GetCurrentWeapon(), nullptr);
        EXPECT_EQ(WeaponKind(*pUnit->GetCurrentWeapon()), WEAPON_KIND_MELEE);
        EXPECT_EQ(pUnit->GetWeapon(1), nullptr);
    }
    EXPECT_FALSE(pArchers->m_bInMelee);
    EXPECT_EQ(pArchers->m_fReloadClock, 0.0f);
}

TEST_F(MissileFireTest, AVolleyAtAMapObjectLoosesNothingAndKeepsItsArrows)
{
    CForm* pArchers = MakeArchers(PlayerA(), 2, 100.0f, 100.0f, 5);
    CEnemyObject tower("Tower-0", PlayerB());
    tower.SetValues(100, 0, 0, 30.0f, SPositionDir(400.0f, 100.0f, 0.0f));
    pArchers->SetEnemy(new CFormEnemy(&tower));
    // Engage takes only a form as target, so the clock is set by hand here. With the reload
    // finished, it can't be the reason that nothing is loosed.
    pArchers->m_fReloadClock = 1.0e9f;
    EXPECT_FALSE(pArchers->ArrowVolley(0.02f, pArchers->GetRepresentativeUnit()));
    EXPECT_EQ(WeaponAmmunition(*pArchers->GetUnit(0)->GetCurrentWeapon()), 5);
    EXPECT_TRUE(pArchers->m_pArrow->IsIdle());
}

TEST_F(MissileFireTest, ArrowsFlyOnGameTimeAndWoundTheirTargetOnArrival)
{
    CForm* pArchers = MakeArchers(PlayerA(), 1, 100.0f, 100.0f);
    CForm* pFoot = MakeFoot(PlayerB(), 1, 400.0f, 100.0f);
    CUnit* pTarget = pFoot->GetUnit(0);
    const int nBefore = pTarget->GetHitPoints();
    SArrowShot shot;
    shot.pShooter = pArchers->GetUnit(0);
    shot.pTarget = pTarget;
    shot.nDamage = 7;
    shot.bHasTarget = true;
    SArrowShot miss;
    miss.pShooter = pArchers->GetUnit(0);
    // This arrow has a point on the ground instead of a target unit, and should come to rest
    // without wounding anyone.
    miss.vTargetPoint = VECTOR(150.0f, 300.0f, 0.0f);
    const SArrowShot aShots[] = {shot, miss};
    pArchers->m_pArrow->Launch(aShots, 2, false, true, 0, 0.0f);
    // A second launch while the first flies is ignored.
    pArchers->m_pArrow->Launch(aShots, 1, false, true, 0, 0.0f);
    // Two arrows mean that the second launch neither replaced the volley, which would leave 1, nor
    // added to it, which would make 3.
    ASSERT_EQ(pArchers->m_pArrow->GetArrows().GetCount(), 2);

    // The start delay, then about one unit a millisecond: 300 units away takes 300 ms.
    for (int i = 0; i < 25; ++i)
        StepMissileFlights(20);
    // After 25 steps of 20 ms, 500 ms have passed and the arrow has not arrived.
    EXPECT_EQ(pTarget->GetHitPoints(), nBefore);
    for (int i = 0; i < 16; ++i)
        StepMissileFlights(20);
    // By 820 ms it has. With a flight of about 300 ms, the start delay must lie between roughly
    // 200 and 520 ms, or one of these two checks fails.
    EXPECT_EQ(pTarget->GetHitPoints(), nBefore - 7);
    EXPECT_EQ(pFoot->m_nLossBase, 7);
    EXPECT_EQ(pArchers->m_pArrow->GetArrows()[0].nState, 2u);
    // The arrow in the ground lingers a second, then the volley is idle again.
    for (int i = 0; i < 60 && !pArchers->m_pArrow->IsIdle(); ++i)
        StepMissileFlights(20);
    // The loop allows at most 1200 ms more, so a volley that never goes idle fails here instead of
    // hanging the test.
    EXPECT_TRUE(pArchers->m_pArrow->IsIdle());
    EXPECT_FALSE(pArchers->m_pArrow->GetArrows()[1].bVisible);
    // The hit points have not moved since the arrival, so the lingering arrow strikes only once.
    EXPECT_EQ(pTarget->GetHitPoints(), nBefore - 7);
}

TEST_F(MissileFireTest, CatapultsRefuseNothingButEndTheirFightWhenOutOfStones)
{
    CForm* pEngines = MakeArmed(PlayerA(), 2, 100.0f, 100.0f, [](CUnit& unit) { unit.SetWeapon(0, Catapult(0)); });
    CForm* pFoot = MakeFoot(PlayerB(), 4, 800.0f, 100.0f);
    Engage(*pEngines, *pFoot);
    // With no stones at all the call returns true and drops the enemy, so the form does not stand
    // waiting for a shot it can't make.
    EXPECT_TRUE(pEngines->KatapultHarc(0.02f, pEngines->GetRepresentativeUnit()));
    EXPECT_EQ(pEngines->GetEnemy(), nullptr);
}

TEST_F(MissileFireTest, CatapultStonesFlyAndWoundWhereTheyLand)
{
    // The manager is shared by all forms and outlives a single test, so stones left from before
    // would spoil the counts below.
    GetStoneShotManager()->Clear();
    CForm* pEngines = MakeArmed(PlayerA(), 1, 100.0f, 100.0f, [](CUnit& unit) { unit.SetWeapon(0, Catapult(3)); });
    CForm* pFoot = MakeFoot(PlayerB(), 1, 500.0f, 100.0f);
    // Enough hit points to survive the blow of 80, so the loss can be read off as a number.
    pFoot->GetUnit(0)->m_Properties.m_nHitPoints = 1000;
    Engage(*pEngines, *pFoot);
    CCommandItem order;
    order.cmdType = CT_FORMATTACKFORM;
    pEngines->m_CmdStack.push_back(order);
    EXPECT_FALSE(pEngines->KatapultHarc(0.02f, pEngines->GetRepresentativeUnit()));
    EXPECT_EQ(WeaponAmmunition(*pEngines->GetUnit(0)->GetCurrentWeapon()), 2);
    ASSERT_EQ(GetStoneShotManager()->GetStones().GetCount(), 1);
    const CStoneShotManager::SStoneShotDesc stone = GetStoneShotManager()->GetStones()[0];
    // The spread is 70 hundredths of 150, that is 105 units. The check fixes how far the stone
    // strays but not in which direction, which is why two outcomes are accepted further down.
    EXPECT_NEAR(stone.vOffset.Length(), 70.0f * 150.0f * 0.01f, 1e-3f);
    for (int i = 0; i < 100 && GetStoneShotManager()->GetStones().GetCount() > 0; ++i)
        StepMissileFlights(20);
    EXPECT_EQ(GetStoneShotManager()->GetStones().GetCount(), 0);
    // Wherever it fell, it fell once: the soldier took the blow or was missed by the offset.
    const int nLeft = pFoot->GetUnit(0)->GetHitPoints();
    EXPECT_TRUE(nLeft == 1000 || nLeft == 1000 - 80) << nLeft;

    // Without a target record nothing flies.
    EXPECT_FALSE(GetStoneShotManager()->Fire(pEngines->GetUnit(0), nullptr, 70, 150.0f, false));
}

// A landing stone wounds every living soldier whose distance from where it lands has its root
// within the impact radius, of every form and side, the first of a list and those after a
// wounded one alike; the fallen and those a hair beyond take nothing.
TEST_F(MissileFireTest, ALandingStoneWoundsTheLivingWithinItsRadiusInEveryForm)
{
    GetStoneShotManager()->Clear();
    constexpr float R = CStoneShotManager::IMPACT_RADIUS;
    // The next float above the radius, the closest a soldier can stand and still be outside.
    const float fBeyond = std::nextafter(R, std::numeric_limits<float>::infinity());
    // The same offset on both axes puts a soldier at the radius, as the root of twice R²/2 is R,
    // give or take rounding.
    const float fDiagonal = R / std::sqrt(2.0f);
    struct SCase
    {
        const char* pszName;
        float dx;
        float dy;
        bool bFallen;
    };
    // The offsets 0.6 R and 0.8 R lie on the radius because 0.36 + 0.64 = 1. The order matters
    // too: the first and last entries are within reach, so a loop that skips an end of the list is
    // caught.
    const SCase aCases[] = {
        {"at the point", 0.0f, 0.0f, false},
        {"on the radius", R, 0.0f, false},
        {"a hair beyond", -fBeyond, 0.0f, false},
        {"on the radius by three, four and five", 0.6f * R, -0.8f * R, false},
        {"far", 0.0f, 3.0f * R, false},
        {"fallen at the point", 0.0f, 0.0f, true},
        {"on the diagonal", fDiagonal, fDiagonal, false},
        {"a step out on the diagonal", std::nextafter(fDiagonal, R), std::nextafter(fDiagonal, R), false},
        {"a step in on the diagonal", -std::nextafter(fDiagonal, 0.0f), std::nextafter(fDiagonal, 0.0f), false},
        {"within, last of the list", 0.0f, R - 1.0f, false},
    };
    const VECTOR vAt(400.0f, 100.0f, 0.0f);
    constexpr int COUNT = static_cast<int>(std::size(aCases));
    CForm* pEngines = MakeArmed(PlayerA(), 1, 100.0f, 100.0f, [](CUnit& unit) { unit.SetWeapon(0, Catapult(3)); });
    // The same places in a form of each side: a stone spares no one.
    CForm* apForms[] = {MakeFoot(PlayerB(), COUNT, vAt.x, vAt.y), MakeFoot(PlayerA(), COUNT, vAt.x, vAt.y)};
    for (CForm* pForm : apForms)
        for (int i = 0; i < COUNT; ++i)
        {
            CUnit* pUnit = pForm->GetUnit(i);
            pUnit->SetPosition(VECTOR(vAt.x + aCases[i].dx, vAt.y + aCases[i].dy, 0.0f));
            // The living get 1000 hit points so that a blow of 80 leaves them alive and countable.
            if (aCases[i].bFallen)
                pUnit->Kill();
            else
                pUnit->m_Properties.m_nHitPoints = 1000;
        }
    CEnemyObject tower("Tower-0", PlayerB());
    tower.SetValues(100, 0, 0, 30.0f, SPositionDir(vAt.x, vAt.y, 0.0f));
    CFormEnemy target(&tower);
    // No spread: the stone comes down on the tower's place.
    ASSERT_TRUE(GetStoneShotManager()->Fire(pEngines->GetUnit(0), &target, 0, 150.0f, false));
    for (int i = 0; i < 100 && GetStoneShotManager()->GetStones().GetCount() > 0; ++i)
        StepMissileFlights(20);
    ASSERT_EQ(GetStoneShotManager()->GetStones().GetCount(), 0);
    int nStruck = 0;
    for (CForm* pForm : apForms)
        for (int i = 0; i < COUNT; ++i)
        {
            SCOPED_TRACE(aCases[i].pszName);
            const CUnit* pUnit = pForm->GetUnit(i);
            const VECTOR& v = pUnit->GetPosition();
            // The distance is measured from the stored position, not from the table. Near 400
            // floats lie about 0.00003 apart, so a hair added to the radius can be rounded away
            // and put a soldier on the other side of the edge.
            const float dx = v.x - vAt.x;
            const float dy = v.y - vAt.y;
            const bool bWithin = std::sqrt(dx * dx + dy * dy) <= R;
            if (aCases[i].bFallen)
                EXPECT_LE(pUnit->GetHitPoints(), 0);
            else
                EXPECT_EQ(pUnit->GetHitPoints(), bWithin ? 1000 - 80 : 1000);
            nStruck += !aCases[i].bFallen && bWithin;
        }
    // The table holds soldiers on both sides of the edge.
    EXPECT_GE(nStruck, 2 * 4);
    // Nine of the ten soldiers in each form are living, so a count below 18 proves that at least
    // one of them stood outside and was spared.
    EXPECT_LT(nStruck, 2 * (COUNT - 1));
}

TEST_F(MissileFireTest, ArrowsInFlightFindTheirUnitsAgainAfterALoad)
{
    CForm* pArchers = MakeArchers(PlayerA(), 2, 100.0f, 100.0f);
    CForm* pFoot = MakeFoot(PlayerB(), 3, 400.0f, 100.0f);
    SArrowShot shot;
    // Units 1 and 2 are used instead of 0, so a lookup that simply falls back to the first unit
    // would be noticed.
    shot.pShooter = pArchers->GetUnit(1);
    shot.pTarget = pFoot->GetUnit(2);
    shot.nDamage = 9;
    shot.bHasTarget = true;
    pArchers->m_pArrow->Launch(&shot, 1, false, true, 0, 0.0f);
    StepMissileFlights(600);

    // The same Serialize both saves and loads; the buffer's first flag sets the direction, true
    // here for writing and false below for reading.
    CSLMemBuffer out(true, true);
    pArchers->m_pArrow->Serialize(out);
    out.Flush();
    // The loaded arrows are given the same owning form, so the units they look for exist when
    // ResolveUnits runs.
    C_Arrow loaded(pArchers);
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    loaded.Serialize(in);
    ASSERT_EQ(loaded.GetArrows().GetCount(), 1);
    EXPECT_EQ(loaded.GetArrows()[0].shot.pTarget, nullptr);
    // Loading leaves the target pointer null, and this second step turns what was saved back into
    // units. It has to come after Serialize, and until then the pointers of a loaded shot must not
    // be used.
    loaded.ResolveUnits();
    EXPECT_EQ(loaded.GetArrows()[0].shot.pShooter, pArchers->GetUnit(1));
    EXPECT_EQ(loaded.GetArrows()[0].shot.pTarget, pFoot->GetUnit(2));
    EXPECT_EQ(loaded.GetArrows()[0].shot.nDamage, 9);
}
