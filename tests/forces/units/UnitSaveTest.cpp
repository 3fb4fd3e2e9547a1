// Units and their enemy records through the battle save and back, at the versions where the
// layout changed, and what a broken save gives.

#include "UnitTestSupport.h"

#include "system/forces/combat/EnemyObject.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
std::vector<BYTE> Store(ISerializable& object)
{
    CSLMemBuffer buffer(true, true);
    object.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

void Load(ISerializable& object, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, true);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    object.Serialize(buffer);
}

CString LoadFailure(ISerializable& object, const std::vector<BYTE>& aBytes)
{
    try
    {
        Load(object, aBytes);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return CString("no failure");
}
} // namespace

class UnitSaveTest : public UnitBattleTest
{
protected:
    // A soldier with something in every group of stored fields.
    void Prepare(CUnit& unit)
    {
        CForm* pOwn = MakeForm(PlayerA(), 1);
        CForm* pFoes = MakeForm(PlayerB(), 2);
        m_pFoe = pFoes->GetUnit(1);
        unit.m_Properties = *GetUnitTypeProperties(0); // mounted: the contact table is filled
        unit.m_BaseProperties = *GetUnitTypeProperties(13);
        unit.m_nUnitIndex = 4;
        unit.SetSlotIndex(7);
        // Units take copies of the weapon templates, which fill the squared range.
        const SWeaponDesc sword(12, 1, 9, 1, 1.5f, 10, 0, 50, WEAPON_KIND_MELEE, 30);
        const SWeaponDesc bow(8, 2, 2, 0, 3.0f, 900, 20, 60, WEAPON_KIND_BOW, 90);
        unit.SetWeapon(0, new SWeaponDesc(sword));
        unit.SetWeapon(1, new SWeaponDesc(bow));
        unit.SetCurrentWeapon(1);
        unit.SetInitialPlacement(SPositionDir(100.0f, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f));
        unit.SetEngaged(false);
        unit.SetInMelee(true);
        unit.AddXP(77);
        unit.SetKnockdownTimer(1.25f);
        CUnitEnemy* pEnemy = new CUnitEnemy();
        pEnemy->Set(CUnitEnemy::KIND_UNIT, m_pFoe);
        unit.SetEnemy(pEnemy);
        AArray<CUnit*> aAttackers;
        aAttackers.Add(m_pFoe);
        aAttackers.Add(pOwn->GetUnit(0));
        unit.SetAttackers(aAttackers);
        unit.SetFollowedUnit(pFoes->GetUnit(0));
        AMap<CUnit*, DWORD> times;
        times[m_pFoe] = 4321;
        unit.SetTrampleTimes(times);
    }

    CUnit* m_pFoe = nullptr;
};

TEST_F(UnitSaveTest, RoundTripAtTheCurrentVersion)
{
    CUnit unit;
    Prepare(unit);
    const std::vector<BYTE> aBytes = Store(unit);

    CUnit copy;
    Load(copy, aBytes);
    EXPECT_EQ(copy.GetIndex(), 4);
    EXPECT_EQ(copy.GetSlotIndex(), 7);
    EXPECT_EQ(copy.m_Properties.m_eType, 0u);
    EXPECT_EQ(copy.m_BaseProperties.m_eType, 13u);
    EXPECT_EQ(copy.GetCurrentWeaponIndex(), 1);
    ASSERT_NE(copy.GetWeapon(0), nullptr);
    EXPECT_EQ(WeaponAttack(*copy.GetWeapon(0)), 12);
    EXPECT_FLOAT_EQ(copy.GetWeapon(1)->m_fRangeSquared, 810000.0f);
    EXPECT_EQ(copy.GetPosition(), VECTOR(100.0f, 200.0f, 5.0f));
    EXPECT_EQ(copy.GetBattleXP(), 77);
    EXPECT_FALSE(copy.IsEngaged());
    EXPECT_TRUE(copy.IsInMelee());
    EXPECT_EQ(copy.GetPersonalRandom(), unit.GetPersonalRandom());
    EXPECT_NE(copy.GetRenderUnit(), nullptr) << "a loaded soldier gets a render unit";
    EXPECT_GT(copy.GetContactRow(13).m_fContactDistanceSq, 0.0f);

    // Pointers come back as index records for the core's relinking.
    ASSERT_NE(copy.GetEnemy(), nullptr);
    EXPECT_EQ(copy.GetEnemy()->GetUnit(), nullptr);
    EXPECT_EQ(copy.GetEnemy()->GetIndex(), SUnitFormPlayerIndex(1, 0, 1));
    const AArray<SUnitFormPlayerIndex> aAttackers = copy.GetAttackerIndices();
    ASSERT_EQ(aAttackers.GetCount(), 2);
    EXPECT_EQ(aAttackers[0], SUnitFormPlayerIndex(1, 0, 1));
    EXPECT_EQ(aAttackers[1], SUnitFormPlayerIndex(0, 0, 0));
    EXPECT_EQ(copy.GetFollowedIndex(), SUnitFormPlayerIndex(0, 0, 1));
    const AMap<SUnitFormPlayerIndex, DWORD> pending = copy.GetPendingTrampleTimes();
    ASSERT_EQ(pending.GetCount(), 1);
    EXPECT_EQ(pending.Find(SUnitFormPlayerIndex(1, 0, 1))->second, 4321u);

    // Relinked as the core does after a load, the unit stores the same bytes again.
    copy.GetEnemy()->SetUnit(m_pFoe);
    AArray<CUnit*> aLinked;
    aLinked.Add(m_pFoe);
    aLinked.Add(PlayerA()->GetForm(0)->GetUnit(0));
    copy.SetAttackers(aLinked);
    copy.SetFollowedUnit(PlayerB()->GetForm(0)->GetUnit(0));
    AMap<CUnit*, DWORD> times;
    times[m_pFoe] = 4321;
    copy.SetTrampleTimes(times);
    EXPECT_EQ(Store(copy), aBytes);
}

// Contact geometry is a mounted unit's: after a round trip it has a row for every enemy type,
// with the contact points beside its position, and a soldier on foot answers empty rows.
TEST_F(UnitSaveTest, OnlyAMountedUnitHasContactGeometry)
{
    CUnit rider;
    Prepare(rider);
    CUnit copy;
    Load(copy, Store(rider));
    for (EGYSEGTIPUS t : {EGYSEGTIPUS(0), EGYSEGTIPUS(13), EGYSEGTIPUS(UNIT_TYPE_COUNT - 1)})
    {
        const SContactRow& row = copy.GetContactRow(t);
        EXPECT_GT(row.m_fContactDistanceSq, 0.0f) << t;
        EXPECT_NEAR(row.m_afPoints[0] + row.m_afPoints[2], 2.0f * copy.GetPosition().x, 1e-3f) << t;
    }
    EXPECT_EQ(copy.GetContactRow(UNIT_TYPE_COUNT).m_fContactDistanceSq, 0.0f);

    CUnit soldier;
    Prepare(soldier);
    soldier.m_Properties = *GetUnitTypeProperties(13);
    CUnit footCopy;
    Load(footCopy, Store(soldier));
    ASSERT_TRUE(footCopy.IsOnFoot());
    footCopy.UpdateContactDistances();
    EXPECT_EQ(footCopy.GetContactRow(13).m_fContactDistanceSq, 0.0f);
    EXPECT_EQ(footCopy.GetContactRow(13).m_afPoints[0], 0.0f);
}

// A rider's contact points are those of his heading's own turn at every update, whether the
// turn's sine and cosine were kept (the same heading again, or another with the same turn) or
// worked out afresh: over headings that repeat, move by one float step, cross the half turn,
// turn between +0 and -0, and every way at random, while his place moves on.
TEST_F(UnitSaveTest, ContactPointsFollowTheTurnOfEveryHeading)
{
    CUnit rider;
    Prepare(rider);
    CUnit copy;
    Load(copy, Store(rider));
    const float flAngleOfY = SimMath::atan2(1.0f, 0.0f);
    std::uint32_t nState = 12345u;
    VECTOR vHeading(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3000; ++i)
    {
        nState = nState * 1664525u + 1013904223u;
        switch (nState >> 29)
        {
        case 0:
        case 1:
        case 2:
            break;
        case 3:
            vHeading.y = std::nextafter(vHeading.y, 2.0f);
            break;
        case 4:
            vHeading = VECTOR(-1.0f, (nState & 1u) != 0 ? 0.0f : -0.0f, 0.0f);
            break;
        case 5:
            vHeading = VECTOR((nState & 2u) != 0 ? 0.0f : -0.0f, 1.0f, 0.0f);
            break;
        default:
        {
            const float flAngle = static_cast<float>(nState >> 8) * (6.2831853f / 16777216.0f);
            vHeading = VECTOR(std::cos(flAngle), std::sin(flAngle), 0.0f);
            break;
        }
        }
        copy.SetDirection(vHeading);
        copy.SetPosition(VECTOR(100.0f + static_cast<float>(i), 200.0f - static_cast<float>(i % 7), 5.0f));
        copy.UpdateContactPoints();

        const VECTOR& vDirection = copy.GetDirection();
        const float flTurn = WrapAngle(SimMath::atan2(vDirection.y, vDirection.x) - flAngleOfY);
        float s = 0.0f;
        float c = 0.0f;
        SimMath::sincos(flTurn, &s, &c);
        const SContactRow row = copy.GetContactRow(13);
        const float d = row.m_fSideDistance;
        const float x = copy.GetPosition().x;
        const float y = copy.GetPosition().y;
        const float afExpected[4] = {x + (c * 0.0f - s * d), y + (s * 0.0f + c * d), x + (c * 0.0f - s * -d),
                                     y + (s * 0.0f + c * -d)};
        for (int k = 0; k < 4; ++k)
        {
            std::uint32_t nGot = 0;
            std::uint32_t nWanted = 0;
            std::memcpy(&nGot, &row.m_afPoints[k], sizeof(nGot));
            std::memcpy(&nWanted, &afExpected[k], sizeof(nWanted));
            ASSERT_EQ(nGot, nWanted) << "update " << i << ", point " << k;
        }
    }
}

// A rider's rows hold d = sqrt((r + R)^2 - (r + A)^2) and 4 (r + R)^2 for each enemy type's
// radius r, with his own radius R and reach A as they were at his last contact update; a reach
// beyond the radius leaves no side distance.
TEST_F(UnitSaveTest, ContactDistancesFollowTheRadiiOfTheLastUpdate)
{
    CUnit rider;
    rider.m_Properties = *GetUnitTypeProperties(0);
    ASSERT_FALSE(rider.IsOnFoot());
    struct
    {
        float fRadius;
        float fReach;
    } cases[] = {{60.0f, 20.0f}, {35.5f, 35.5f}, {20.0f, 45.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        rider.m_Properties.m_fRadius = c.fRadius;
        rider.m_Properties.m_fHalfWidth = c.fReach;
        rider.UpdateContactDistances();
        rider.m_Properties.m_fRadius = c.fRadius + 7.0f; // read only at the next update
        for (EGYSEGTIPUS t : {EGYSEGTIPUS(0), EGYSEGTIPUS(13), EGYSEGTIPUS(UNIT_TYPE_COUNT - 1)})
        {
            const float r = GetUnitTypeProperties(t)->m_fRadius;
            const float fOuter = (r + c.fRadius) * (r + c.fRadius);
            const float fInner = (r + c.fReach) * (r + c.fReach);
            const SContactRow row = rider.GetContactRow(t);
            EXPECT_EQ(row.m_fContactDistanceSq, 4.0f * fOuter) << c.fRadius << " " << t;
            EXPECT_EQ(row.m_fSideDistance, fOuter > fInner ? std::sqrt(fOuter - fInner) : 0.0f) << c.fRadius << " " << t;
        }
    }
    EXPECT_EQ(rider.GetContactRow(UNIT_TYPE_COUNT).m_fContactDistanceSq, 0.0f) << "no such type";
    CUnit fresh;
    fresh.m_Properties = *GetUnitTypeProperties(0);
    EXPECT_EQ(fresh.GetContactRow(0).m_fContactDistanceSq, 0.0f) << "before the first update";
}

// A rider's two contact points stand on the line of his heading, one on either side of him at
// every enemy type's side distance, and turn with him.
TEST_F(UnitSaveTest, TheContactPointsTurnWithTheRider)
{
    CUnit rider;
    Prepare(rider);
    CUnit copy;
    Load(copy, Store(rider));
    for (const VECTOR& vHeading : {VECTOR(1.0f, 0.0f, 0.0f), VECTOR(0.0f, -1.0f, 0.0f), VECTOR(0.6f, 0.8f, 0.0f)})
    {
        copy.SetDirection(vHeading);
        copy.UpdateContactPoints();
        for (EGYSEGTIPUS t : {EGYSEGTIPUS(0), EGYSEGTIPUS(13), EGYSEGTIPUS(UNIT_TYPE_COUNT - 1)})
        {
            const SContactRow& row = copy.GetContactRow(t);
            const float dxLeft = row.m_afPoints[0] - copy.GetPosition().x;
            const float dyLeft = row.m_afPoints[1] - copy.GetPosition().y;
            EXPECT_NEAR(dxLeft * vHeading.y - dyLeft * vHeading.x, 0.0f, 1e-3f) << t;
            EXPECT_NEAR(std::abs(dxLeft * vHeading.x + dyLeft * vHeading.y), row.m_fSideDistance, 1e-3f) << t;
            EXPECT_NEAR(row.m_afPoints[0] + row.m_afPoints[2], 2.0f * copy.GetPosition().x, 1e-3f) << t;
            EXPECT_NEAR(row.m_afPoints[1] + row.m_afPoints[3], 2.0f * copy.GetPosition().y, 1e-3f) << t;
        }
    }
}

TEST_F(UnitSaveTest, OlderLayoutsLoadTheirFieldsAndDefaultTheRest)
{
    CTimeLog clock;
    m_pCore->SetTimeLog(&clock);
    struct
    {
        int nVersion;
        bool bBattleXP;
        bool bEngaged;
        bool bBlockTime;
        bool bBlockCount;
    } cases[] = {{56, false, false, false, false}, {57, true, false, false, false},
                 {137, true, false, false, false}, {138, true, true, false, false},
                 {145, true, true, true, false},   {148, true, true, true, true},
                 {186, true, true, true, true},    {187, true, true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        m_pCore->SetSaveVersion(c.nVersion);
        CUnit unit;
        Prepare(unit);
        const std::vector<BYTE> aBytes = Store(unit);
        CUnit copy;
        Load(copy, aBytes);
        EXPECT_EQ(copy.GetBattleXP(), c.bBattleXP ? 77 : 0);
        EXPECT_EQ(copy.IsEngaged(), !c.bEngaged || unit.IsEngaged());
        if (c.bBlockTime)
        {
            EXPECT_EQ(copy.GetPersonalRandom(), unit.GetPersonalRandom());
        }
        EXPECT_EQ(copy.GetBlockCount(), 0u);
        EXPECT_EQ(copy.GetAttackerIndices().GetCount(), 2);
    }
    m_pCore->SetTimeLog(nullptr);
}

TEST_F(UnitSaveTest, BrokenSavesFailWithTheUnitsText)
{
    CUnit unit;
    Prepare(unit);
    const std::vector<BYTE> aBytes = Store(unit);
    for (size_t nCut : {size_t(2), aBytes.size() / 2, aBytes.size() - 2})
    {
        CUnit copy;
        std::vector<BYTE> aShort(aBytes.begin(), aBytes.begin() + static_cast<long>(nCut));
        const CString sText = LoadFailure(copy, aShort);
        EXPECT_NE(sText, CString("no failure")) << nCut;
    }
    // A cut inside the simple members names the unit being read; one in the complex members
    // names the class alone.
    bool bSimple = false;
    bool bComplex = false;
    for (size_t nCut = aBytes.size() - 1; nCut > aBytes.size() / 2; --nCut)
    {
        CUnit copy;
        std::vector<BYTE> aShort(aBytes.begin(), aBytes.begin() + static_cast<long>(nCut));
        const CString sText = LoadFailure(copy, aShort);
        if (sText.Find("Unit::") != 0)
            continue;
        if (sText.Find("(UnitIndex: 4)") > 0)
            bSimple = true;
        else
            bComplex = true;
    }
    EXPECT_TRUE(bSimple);
    EXPECT_TRUE(bComplex);
}

// A kept heading is an angle in [0, 2 pi): a save that holds a huge or infinite one (a few
// flipped bits) fails with the unit's text instead of leaving the heading test to spin on it.
TEST_F(UnitSaveTest, KeptHeadingsOutsideATurnFailTheLoad)
{
    CUnit unit;
    Prepare(unit);
    unit.RecordHeading(VECTOR(1.0f, 0.0f, 0.0f)); // a quarter turn: 0x3FC90FDB
    CSLMemBuffer out(true, false);
    unit.Serialize(out);
    out.Flush();
    const std::vector<BYTE> aBytes(out.GetData(), out.GetData() + out.GetLength());
    const BYTE aQuarter[] = {0xDB, 0x0F, 0xC9, 0x3F};
    const auto it = std::search(aBytes.begin(), aBytes.end(), std::begin(aQuarter), std::end(aQuarter));
    ASSERT_NE(it, aBytes.end());
    const size_t nAt = static_cast<size_t>(it - aBytes.begin());
    for (const float fHeading : {1e30f, std::numeric_limits<float>::infinity(), -0.5f, 7.0f})
    {
        std::vector<BYTE> aBroken = aBytes;
        std::memcpy(aBroken.data() + nAt, &fHeading, sizeof(float));
        CSLMemBuffer in(false, false);
        in.SetData(aBroken.data(), static_cast<ULONG>(aBroken.size()));
        CUnit copy;
        CString sText("no failure");
        try
        {
            copy.Serialize(in);
        }
        catch (const CString& sFailure)
        {
            sText = sFailure;
        }
        EXPECT_EQ(sText.Find("Unit::"), 0) << fHeading << ": " << sText.GetString();
        EXPECT_GT(sText.Find("(UnitIndex: 4)"), 0) << fHeading;
    }
}

// More kept headings than the record holds in place go through the save in their order, and
// the loaded soldier trims them as the one that stored them would.
TEST_F(UnitSaveTest, ALongListOfKeptHeadingsRoundTrips)
{
    const int nWasKept = gpConstArray->GetInt(UNIT_ELOZO_IRANYOK_SZAMA);
    gpConstArray->SetIntByIndex(UNIT_ELOZO_IRANYOK_SZAMA, 20);
    CUnit unit;
    Prepare(unit);
    for (int i = 0; i < 25; ++i)
        unit.RecordHeading(VECTOR(1.0f, 0.1f * static_cast<float>(i), 0.0f));
    ASSERT_EQ(unit.GetHeadings().GetCount(), 20);
    const std::vector<BYTE> aBytes = Store(unit);

    CUnit copy;
    Load(copy, aBytes);
    ASSERT_EQ(copy.GetHeadings().GetCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(copy.GetHeadings()[i], unit.GetHeadings()[i]) << i;

    gpConstArray->SetIntByIndex(UNIT_ELOZO_IRANYOK_SZAMA, 3);
    unit.RecordHeading(VECTOR(0.0f, 1.0f, 0.0f));
    copy.RecordHeading(VECTOR(0.0f, 1.0f, 0.0f));
    gpConstArray->SetIntByIndex(UNIT_ELOZO_IRANYOK_SZAMA, nWasKept);
    ASSERT_EQ(copy.GetHeadings().GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy.GetHeadings()[i], unit.GetHeadings()[i]) << i;
}

TEST_F(UnitSaveTest, EnemyRecords)
{
    CForm* pFoes = MakeForm(PlayerB(), 3);
    CEnemyObject tower("tower-0", PlayerB());
    tower.SetValues(500, 40, 2, 30.0f, SPositionDir(1.0f, 2.0f, 3.0f));

    CUnitEnemy onUnit;
    onUnit.Set(CUnitEnemy::KIND_UNIT, pFoes->GetUnit(2));
    CUnitEnemy onObject;
    onObject.Set(CUnitEnemy::KIND_OBJECT, &tower);
    CUnitEnemy none;
    none.Set(5, &tower);

    EXPECT_EQ(onUnit.GetPlayer(), PlayerB());
    EXPECT_EQ(onObject.GetPlayer(), PlayerB());
    EXPECT_EQ(onObject.GetArmourClass(), 2);
    EXPECT_EQ(onObject.GetDefence(), 40);
    EXPECT_EQ(onObject.GetResistance(), 0);
    EXPECT_EQ(none.GetObject(), nullptr);
    EXPECT_EQ(none.GetPlayer(), nullptr);
    EXPECT_EQ(none.GetAttackers(), nullptr);
    EXPECT_EQ(none.GetPlacement().m_vDirection, VECTOR(0.0f, 1.0f, 0.0f));
    onObject.Damage(120, SEBZES_MISSILE, nullptr);
    EXPECT_EQ(tower.GetHitPoints(), 380);
    onUnit.Damage(30, SEBZES_MELEE, nullptr);
    EXPECT_TRUE(onUnit.IsDead());

    // Copies keep the enemy, never the index record of a save in progress.
    CUnitEnemy copy(onUnit);
    EXPECT_EQ(copy.GetUnit(), pFoes->GetUnit(2));

    CUnitEnemy loaded;
    Load(loaded, Store(onUnit));
    EXPECT_EQ(loaded.GetKind(), CUnitEnemy::KIND_UNIT);
    EXPECT_EQ(loaded.GetIndex(), SUnitFormPlayerIndex(2, 0, 1));
    loaded.SetUnit(pFoes->GetUnit(2));
    EXPECT_EQ(loaded.GetUnit(), pFoes->GetUnit(2));

    // A map object cannot be found again from a save: the record loads as no enemy.
    Load(loaded, Store(onObject));
    EXPECT_NE(loaded.GetKind(), CUnitEnemy::KIND_OBJECT);
    EXPECT_EQ(loaded.GetObject(), nullptr);
    EXPECT_FALSE(loaded.IsDead());
    EXPECT_FLOAT_EQ(loaded.GetRadius(), 0.0f);

    std::vector<BYTE> aBytes = Store(onUnit);
    aBytes[0] ^= 0xFF;
    EXPECT_EQ(LoadFailure(loaded, aBytes), CString("UnitEnemy::242"));
}
