// The placed objects as the forces read them to make the attackable map objects: the
// terrain hands each of its objects over, and an attackable one gives one object per cast.

#include "engine/terrain/AttackableTerrainMesh.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/foundation/math/Geometry.h"
#include "tests/terrain/TerrainFixtures.h"

#include <vector>

namespace
{
class AttackableTerrainMeshes : public SceneTest
{
protected:
    CTerrain terrain;
};
} // namespace

TEST_F(AttackableTerrainMeshes, EachCastOfAnAttackableObjectBecomesOneObjectWithTheModelsValues)
{
    auto* pTree = new CTerrainMesh();
    terrain.AddMesh(pTree);
    pTree->Attach(MakeBoxModel(10, 10, 50));
    PlaceCast(*pTree, 50, 50);
    auto* pTower = new CTerrainMesh();
    terrain.AddMesh(pTower);
    pTower->Attach(MakeBoxModel(40, 40, 30)); // named "box", box centre (0, 0, 15)
    pTower->SetHasEnemyObjects(true);
    pTower->SetHitPoints(250);
    pTower->SetEnemyParams(12, 2, 35);
    STerrainMeshCastInfo* pFirst = PlaceCast(*pTower, 200, 300);
    STerrainMeshCastInfo* pSecond = PlaceCast(*pTower, 600, 100, 20);
    pTower->RotateToCast(D3DXVECTOR3(0, 0, PI / 2), 1);
    pTower->ScaleToCast(D3DXVECTOR3(2, 2, 2), 1);

    std::vector<CEnemyObject*> aMade;
    int nVisited = 0;
    terrain.VisitAttackableMapObjects(
        [&](const IAttackableMapObject& placed)
        {
            ++nVisited;
            for (CEnemyObject* pObject : BuildEnemyObjects(placed))
                aMade.push_back(pObject);
        });
    EXPECT_EQ(nVisited, 2);
    ASSERT_EQ(aMade.size(), 2u);

    const CEnemyObject& first = *aMade[0];
    EXPECT_EQ(first.GetName(), CString("box-0"));
    EXPECT_EQ(first.GetSourceObject(), pFirst);
    EXPECT_FLOAT_EQ(first.GetSize(), pTower->GetMesh()->GetRadius());
    EXPECT_EQ(first.GetPoints(), 250);
    EXPECT_EQ(first.GetMaxPoints(), 250);
    EXPECT_EQ(first.GetDefence(), 12);
    EXPECT_EQ(first.GetArmourClass(), 2);
    EXPECT_EQ(first.GetExtraValue(), 35);
    // The position is the cast's plus the model's box centre; the centre is that centre placed.
    EXPECT_EQ(first.GetPosition(), VECTOR(200, 300, 15));
    EXPECT_EQ(first.GetCentre(), VECTOR(200, 300, 15));
    EXPECT_NEAR(first.GetPlacement().m_vDirection.y, 1.0f, 1e-6f);

    // The turned and doubled cast faces along its turn at full length; its centre is scaled.
    const CEnemyObject& second = *aMade[1];
    EXPECT_EQ(second.GetName(), CString("box-1"));
    EXPECT_EQ(second.GetSourceObject(), pSecond);
    EXPECT_EQ(second.GetPosition(), VECTOR(600, 100, 35));
    const VECTOR vFacing = second.GetPlacement().m_vDirection;
    EXPECT_NEAR(vFacing.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(vFacing.x), 1.0f, 1e-5f);
    EXPECT_NEAR(vFacing.y, 0.0f, 1e-5f);
    EXPECT_NEAR(second.GetCentre().z, 20.0f + 2.0f * 15.0f, 1e-4f);
    for (CEnemyObject* pObject : aMade)
        delete pObject;
}

TEST_F(AttackableTerrainMeshes, AnObjectWithoutAModelOrCastsGivesNeutralValuesAndAGoneTerrainIsNoSource)
{
    CTerrainMesh bare;
    bare.SetHasEnemyObjects(true);
    const CAttackableTerrainMesh placed(bare);
    EXPECT_EQ(placed.GetName(), CString());
    EXPECT_EQ(placed.GetSize(), 0.0f);
    EXPECT_EQ(placed.GetInstanceCount(), 0);
    EXPECT_EQ(placed.GetInstanceHandle(0), nullptr);
    EXPECT_EQ(placed.GetInstancePosition(3), VECTOR());
    EXPECT_EQ(placed.GetInstanceDirection(-1), VECTOR(0, 1, 0));
    EXPECT_EQ(BuildEnemyObjects(placed).GetCount(), 0);

    {
        CTerrain scene;
        gpAttackableMapObjectSource = &scene;
    }
    EXPECT_EQ(gpAttackableMapObjectSource, nullptr);
}
