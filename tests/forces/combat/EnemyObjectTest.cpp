// Attackable map objects: made from a placed object's instances, worn down by damage, and
// through the battle save and back, with what a broken record gives.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/combat/EnemyObject.h"
#include "system/forces/units/UnitEnemy.h"

#include <vector>

namespace
{
// A placed object of two instances.
class CPlacedTower : public IAttackableMapObject
{
public:
    // Public so that a test can switch it off; HasEnemyObjects reports it, and BuildEnemyObjects
    // then has to give nothing.
    bool m_bAttackable = true;
    bool HasEnemyObjects() const override { return m_bAttackable; }
    CString GetName() const override { return "Tower"; }
    float GetSize() const override { return 45.0f; }
    int GetPoints() const override { return 800; }
    int GetDefence() const override { return 12; }
    int GetArmourClass() const override { return 2; }
    int GetExtraValue() const override { return 35; }
    int GetInstanceCount() const override { return 2; }
    // Instance 0 stands at (100, 300) and instance 1 at (300, 300). With the model offset of (5,
    // -5) added, their objects are expected at (105, 295) and (305, 295).
    VECTOR GetInstancePosition(int i) const override { return VECTOR(100.0f + 200.0f * i, 300.0f, 0.0f); }
    VECTOR GetInstanceDirection(int i) const override { return i == 0 ? VECTOR(0, 1, 0) : VECTOR(1, 0, 0); }
    VECTOR GetInstanceCentre(int i) const override { return VECTOR(100.0f + 200.0f * i, 300.0f, 25.0f); }
    // Each instance has its own address, so an object tied to the wrong instance shows up when its
    // source is compared. The cast is needed because the array is const inside a const method.
    void* GetInstanceHandle(int i) const override { return const_cast<int*>(&m_aHandles[i]); }
    VECTOR GetModelOffset() const override { return VECTOR(5.0f, -5.0f, 0.0f); }
    int m_aHandles[2] = {};
};

// Returns a copy of the bytes, since the buffer they were written to ends with the call.
std::vector<BYTE> Store(ISerializable& object)
{
    CSLMemBuffer buffer(true, true);
    object.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Turns the outcome of a load into text: the CString that Serialize throws, or "no failure". Tests
// can so compare success and failure alike. An exception of another type is not caught here and
// fails the test. A load that succeeds leaves its values in the object passed in.
CString LoadFailure(ISerializable& object, const std::vector<BYTE>& aBytes)
{
    try
    {
        CSLMemBuffer buffer(false, true);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        object.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return CString("no failure");
}
} // namespace

class EnemyObjectTest : public FormBattleTest
{
};

TEST_F(EnemyObjectTest, EveryInstanceOfAnAttackableObjectBecomesOneOwnedByTheFirstEnemyOfPlayerZero)
{
    // The owner is the same on every peer, whichever player is local.
    m_pCore->SetLocalPlayerIndex(1);
    CPlacedTower placed;
    AArray<CEnemyObject*> aObjects = BuildEnemyObjects(placed);
    ASSERT_EQ(aObjects.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        CEnemyObject& object = *aObjects[i];
        EXPECT_EQ(object.GetOwner(), PlayerB());
        // The position takes the model offset, while the centre below is expected exactly as the
        // instance gives it.
        EXPECT_EQ(object.GetPosition(), placed.GetInstancePosition(i) + placed.GetModelOffset());
        EXPECT_EQ(object.GetPlacement().m_vDirection, placed.GetInstanceDirection(i));
        EXPECT_EQ(object.GetCentre(), placed.GetInstanceCentre(i));
        EXPECT_EQ(object.GetSourceObject(), placed.GetInstanceHandle(i));
        EXPECT_EQ(object.GetPoints(), 800);
        EXPECT_EQ(object.GetMaxPoints(), 800);
        EXPECT_EQ(object.GetDefence(), 12);
        EXPECT_EQ(object.GetArmourClass(), 2);
        EXPECT_EQ(object.GetExtraValue(), 35);
        EXPECT_FLOAT_EQ(object.GetSize(), 45.0f);
        EXPECT_EQ(object.GetCell(), m_net.GetCell(object.GetPosition()));
        EXPECT_FALSE(object.IsDestroyed());
    }
    EXPECT_EQ(aObjects[0]->GetName(), CString("Tower-0"));
    EXPECT_EQ(aObjects[1]->GetName(), CString("Tower-1"));
    // The objects go to the core and are not deleted here, unlike in the save test, which adds
    // none and deletes its own.
    for (CEnemyObject* pObject : aObjects)
        EXPECT_TRUE(m_pCore->AddEnemyObject(pObject));

    placed.m_bAttackable = false;
    EXPECT_EQ(BuildEnemyObjects(placed).GetCount(), 0);
}

TEST_F(EnemyObjectTest, DamageWearsPointsDownToZeroAndNoFurther)
{
    // Made from a name alone, the object has -1 for both points and maximum, and counts as
    // destroyed until SetValues gives it points.
    CEnemyObject gate("Gate-0");
    EXPECT_EQ(gate.GetPoints(), -1);
    EXPECT_EQ(gate.GetMaxPoints(), -1);
    EXPECT_TRUE(gate.IsDestroyed());

    gate.SetValues(10, 0, 0, 20.0f, SPositionDir());
    EXPECT_EQ(gate.TakeDamage(4), 6);
    EXPECT_FALSE(gate.IsDestroyed());
    // 25 taken from the 6 points left stops at 0, not at -19, and the largest int taken from 0
    // gives 0 again.
    EXPECT_EQ(gate.TakeDamage(25), 0);
    EXPECT_TRUE(gate.IsDestroyed());
    EXPECT_EQ(gate.TakeDamage(2147483647), 0);
}

TEST_F(EnemyObjectTest, SavedObjectsLoadBackWithTheirOwnerAndEnemyRecord)
{
    CPlacedTower placed;
    AArray<CEnemyObject*> aObjects = BuildEnemyObjects(placed);
    CEnemyObject& tower = *aObjects[1];
    // Leaves 500 of 800 points, so a load that took the full value instead of the current one
    // would show.
    tower.TakeDamage(300);
    CForm* pFoe = MakeForm(PlayerA(), 2);
    auto* pEnemy = new CUnitEnemy();
    pEnemy->Set(CUnitEnemy::KIND_UNIT, pFoe->GetUnit(1));
    tower.SetUnitEnemy(pEnemy);

    CEnemyObject loaded;
    ASSERT_EQ(LoadFailure(loaded, Store(tower)), CString("no failure"));
    EXPECT_EQ(loaded.GetName(), tower.GetName());
    EXPECT_EQ(loaded.GetPoints(), 500);
    EXPECT_EQ(loaded.GetDefence(), 12);
    EXPECT_EQ(loaded.GetArmourClass(), 2);
    EXPECT_EQ(loaded.GetExtraValue(), 35);
    EXPECT_FLOAT_EQ(loaded.GetSize(), 45.0f);
    EXPECT_EQ(loaded.GetPosition(), tower.GetPosition());
    EXPECT_EQ(loaded.GetPlacement().m_vDirection, tower.GetPlacement().m_vDirection);
    EXPECT_EQ(loaded.GetOwner(), PlayerB());
    ASSERT_NE(loaded.GetUnitEnemy(), nullptr);
    // The record comes back as an index, unit 1 of form 0 of player 0, and gets its unit again
    // only by the SetUnit call below.
    EXPECT_EQ(loaded.GetUnitEnemy()->GetIndex(), SUnitFormPlayerIndex(1, 0, 0));
    // Relinked, the loaded object stores the same bytes.
    loaded.GetUnitEnemy()->SetUnit(pFoe->GetUnit(1));
    // Comparing all the bytes also covers what is stored but not read by a getter above.
    EXPECT_EQ(Store(loaded), Store(tower));

    // Without an owner or a record both stay empty on the way back.
    CEnemyObject plain("Wall-3");
    plain.SetValues(40, 1, 1, 10.0f, SPositionDir(7.0f, 8.0f, 9.0f));
    // The same object is loaded again on purpose: it still has the tower's owner and enemy record,
    // so the nulls below show that a load clears old values.
    ASSERT_EQ(LoadFailure(loaded, Store(plain)), CString("no failure"));
    EXPECT_EQ(loaded.GetOwner(), nullptr);
    EXPECT_EQ(loaded.GetUnitEnemy(), nullptr);
    EXPECT_EQ(loaded.GetName(), CString("Wall-3"));

    for (CEnemyObject* pObject : aObjects)
        delete pObject;
}

TEST_F(EnemyObjectTest, BrokenRecordsFailWithTheirLineAndLeaveTheObjectAsItWas)
{
    CEnemyObject tower("Tower-0", PlayerB());
    tower.SetValues(90, 3, 1, 15.0f, SPositionDir(1.0f, 2.0f, 0.0f));
    const std::vector<BYTE> aGood = Store(tower);

    // Differs from the stored tower in name, owner and points, so anything a failed load wrote
    // into it can be seen.
    CEnemyObject target("Keep-0", PlayerA());
    target.SetValues(70, 0, 0, 5.0f, SPositionDir());
    std::vector<BYTE> aBad = aGood;
    // Flipping all eight bits changes the byte whatever it held. The first and last bytes are
    // spoiled in turn, and each is refused with a text of its own.
    aBad[0] ^= 0xFF;
    EXPECT_EQ(LoadFailure(target, aBad), CString("EnemyObject::171"));
    aBad = aGood;
    aBad[aBad.size() - 1] ^= 0xFF;
    EXPECT_EQ(LoadFailure(target, aBad), CString("EnemyObject::204"));
    // Cut anywhere: a failure text, never a half-loaded object.
    for (size_t n = 0; n < aGood.size(); n += 3)
    {
        // The cuts run from no bytes at all upwards in steps of three and never reach the full
        // length. The target is shared by all of them, so one partial write would show from then
        // on.
        const CString sText = LoadFailure(target, std::vector<BYTE>(aGood.begin(), aGood.begin() + n));
        // Only the 13 characters of the prefix are compared, because the number after it depends
        // on where the record was cut.
        EXPECT_EQ(sText.Left(13), CString("EnemyObject::")) << n;
        EXPECT_EQ(target.GetName(), CString("Keep-0"));
        EXPECT_EQ(target.GetPoints(), 70);
        EXPECT_EQ(target.GetOwner(), PlayerA());
    }
    // An owner index outside the player list counts as none.
    CPlayer stranger;
    // No player of the battle is found for index 9. The load still succeeds, and the null owner
    // replaces the PlayerA that target had until now.
    stranger.SetIndex(9);
    CEnemyObject lost("Lost-0", &stranger);
    ASSERT_EQ(LoadFailure(target, Store(lost)), CString("no failure"));
    EXPECT_EQ(target.GetOwner(), nullptr);
}
