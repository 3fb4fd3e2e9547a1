// The animation machine on the built-in rows and on a table filled as model files fill it.

#include "UnitTestSupport.h"

#include "system/forces/units/AnimationTable.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int MODEL_TYPE = 77; // a unit type the test gives model animations

struct SCounted : CEventInfoBase
{
    SCounted(int* pDeleted) : m_pDeleted(pDeleted) {}
    ~SCounted() override { ++*m_pDeleted; }
    int* m_pDeleted;
};

int gnFired = 0;
void CountFire(IRenderUnit*, void*) { ++gnFired; }

// The test models: the built-in lengths with a second variant of Idle and Attack Idle, and an
// Attack whose event time is the file's own.
void FillModelTable()
{
    CAnimationTable& table = CAnimationTable::GetInstance();
    table.Reset();
    const std::shared_ptr<const CUnitAnimations> pBuiltIn = CAnimationTable::GetBuiltIn();
    for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
    {
        if (eType == ANIM_WALK_UNDER_FIRE || eType == ANIM_ABILITY_RUN)
            continue;
        if (const SAnimationVariant* p = pBuiltIn->GetVariant(eType, 0))
            table.AddVariant(MODEL_TYPE, eType, p->uLength, eType == ANIM_ATTACK ? 2345 : p->uEventTime);
    }
    table.AddVariant(MODEL_TYPE, ANIM_IDLE, 9000, 0);
    table.AddVariant(MODEL_TYPE, ANIM_ATTACK_IDLE, 2000, 0);
    table.AddVariant(MODEL_TYPE, ANIM_ATTACK_IDLE, 10000, 0);
}

class MachineTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        FillModelTable();
        m_Owner.m_Properties.m_eType = GetParam() ? MODEL_TYPE : 1;
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 1234);
    }
    void TearDown() override { CAnimationTable::GetInstance().Reset(); }
    std::unique_ptr<CRenderUnitMachine> Make(unsigned int nFlags = 4, float fHeight = 1.0f, const VECTOR* pMin = nullptr,
                                             const VECTOR* pMax = nullptr)
    {
        return std::make_unique<CRenderUnitMachine>(&m_Owner, nFlags, fHeight, pMin, pMax);
    }
    static void Step(CRenderUnitMachine& unit, int nFrames, DWORD dwMs = 40)
    {
        for (int i = 0; i < nFrames; ++i)
            unit.Update(dwMs, true);
    }
    CUnit m_Owner;
};
} // namespace

TEST_P(MachineTest, RequestsQueueAndFallBack)
{
    auto pUnit = Make();
    CRenderUnitMachine& unit = *pUnit;
    EXPECT_EQ(unit.GetAnimations().IsFromModelFiles(), GetParam());

    // The current type again changes nothing unless forced.
    unit.PlayAnimation(ANIM_IDLE);
    EXPECT_EQ(unit.GetQueuedCount(), 0);
    unit.PlayAnimationOnce(ANIM_IDLE, true, 0);
    EXPECT_EQ(unit.GetQueuedCount(), 1);

    // The last one-shot again while entries wait changes nothing.
    unit.PlayAnimationOnce(ANIM_WIN, false, 0);
    unit.PlayAnimationOnce(ANIM_WIN, false, 0);
    EXPECT_EQ(unit.GetQueuedCount(), 2);

    // Ten requests in one frame: the tenth is lost.
    auto pFull = Make();
    const ANIMTYPE aTypes[] = {ANIM_WIN, ANIM_ATTACK, ANIM_SHOOT, ANIM_WIN, ANIM_ATTACK,
                               ANIM_SHOOT, ANIM_WIN, ANIM_ATTACK, ANIM_SHOOT, ANIM_WIN};
    for (const ANIMTYPE eType : aTypes)
        pFull->PlayAnimationOnce(eType, true, 0);
    EXPECT_EQ(pFull->GetQueuedCount(), CRenderUnitMachine::QUEUE_CAPACITY);

    // Fallbacks: Walk (UnderFire) plays Walk; Ability (Useless) while running plays Ability Run
    // where the model has it, else Run.
    auto pWalker = Make();
    pWalker->PlayAnimation(ANIM_WALK_UNDER_FIRE);
    Step(*pWalker, 1);
    EXPECT_EQ(pWalker->GetAnimationType(), ANIM_WALK);
    pWalker->PlayAnimation(ANIM_RUN);
    Step(*pWalker, 1);
    pWalker->PlayAnimationOnce(ANIM_ABILITY, false, 0);
    Step(*pWalker, 1);
    EXPECT_EQ(pWalker->GetAnimationType(), GetParam() ? ANIM_RUN : ANIM_ABILITY_RUN);
}

TEST_P(MachineTest, SiegeRestAndDeath)
{
    auto pUnit = Make();
    CRenderUnitMachine& unit = *pUnit;
    unit.PlayAnimation(ANIM_SIEGE);
    Step(unit, 1);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_SIEGE_START);
    Step(unit, 25);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_SIEGE);
    // Siege while fighting is ignored; Attack while sieging ends the siege.
    unit.PlayAnimation(ANIM_SIEGE);
    EXPECT_EQ(unit.GetQueuedCount(), 0);
    unit.PlayAnimationOnce(ANIM_ATTACK, false, 0);
    Step(unit, 1);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_SIEGE_END);

    // Idle while lying: Sitting Up, Standing Up, then Idle's first variant.
    auto pRester = Make();
    pRester->PlayAnimation(ANIM_CAMP);
    Step(*pRester, 60);
    ASSERT_EQ(pRester->GetAnimationType(), ANIM_SITTING);
    pRester->SetAnimation(ANIM_LAYING, 0, 0);
    ASSERT_EQ(pRester->GetAnimationType(), ANIM_LAYING);
    pRester->PlayAnimation(ANIM_IDLE);
    std::vector<ANIMTYPE> aSeen;
    for (int i = 0; i < 200 && (aSeen.empty() || aSeen.back() != ANIM_IDLE); ++i)
    {
        Step(*pRester, 1);
        if (aSeen.empty() || aSeen.back() != pRester->GetAnimationType())
            aSeen.push_back(pRester->GetAnimationType());
    }
    EXPECT_EQ(aSeen, (std::vector<ANIMTYPE>{ANIM_SITTING_UP, ANIM_STANDING_UP, ANIM_IDLE}));
    EXPECT_EQ(pRester->GetVariantIndex(), 0);

    // Death with hold freezes the soldier; a later request does nothing.
    unit.ChangeAnimation(ANIM_DEATH, true, 0);
    Step(unit, 100);
    EXPECT_TRUE(unit.IsFinished());
    unit.PlayAnimation(ANIM_RUN);
    Step(unit, 5);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_DEATH);
    EXPECT_EQ(unit.GetQueuedCount(), 0);
}

TEST_P(MachineTest, FittedOneShotsAndTheScaleOfMoving)
{
    // A 1000 ms fit of a 2000-tick one-shot runs at 0.4 where the speed applies; the old
    // speed returns after it.
    CAnimationTable::GetInstance().AddVariant(MODEL_TYPE, 45, 2000, 0);
    struct
    {
        ANIMTYPE eType;
        bool bSpeedApplies;
    } cases[] = {{ANIM_WIN, true}, {ANIM_ATTACK, false}};
    for (const auto& c : cases)
    {
        auto pUnit = Make();
        pUnit->SetAnimationSpeed(1.25f);
        const unsigned int uNatural = pUnit->GetAnimationDurationMs(c.eType);
        pUnit->PlayAnimationOnce(c.eType, false, uNatural * 5 / 2);
        Step(*pUnit, 1);
        ASSERT_EQ(pUnit->GetAnimationType(), c.eType);
        EXPECT_FLOAT_EQ(pUnit->GetAnimationSpeed(), 0.4f) << c.eType;
        Step(*pUnit, 1, 100);
        EXPECT_EQ(pUnit->GetAnimationTime(), c.bSpeedApplies ? 200u : 500u) << c.eType;
        Step(*pUnit, 200, 100);
        EXPECT_FLOAT_EQ(pUnit->GetAnimationSpeed(), 1.25f) << c.eType;
    }

    // Scale z 1.1 in the moving class: 190 ticks in 40 ms at speed 1.
    const VECTOR vTall(1.0f, 1.0f, 1.1f);
    auto pTall = Make(2, 1.0f, &vTall, &vTall);
    EXPECT_EQ(pTall->GetScale(), GetParam() ? vTall : VECTOR(1.0f, 1.0f, 1.0f));
    pTall->PlayAnimation(ANIM_WALK);
    Step(*pTall, 1);
    const unsigned int uStart = pTall->GetAnimationTime();
    Step(*pTall, 1);
    EXPECT_EQ(pTall->GetAnimationTime() - uStart, GetParam() ? 190u : 200u);

    // Flags 4: the size is (1, 1, height scale) whatever the bounds; equal bounds give no variation.
    const VECTOR vLow(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(Make(4, 1.3f, &vLow, &vTall)->GetScale(), VECTOR(1.0f, 1.0f, 1.3f));
}

TEST_P(MachineTest, CallbacksAndOwnedContexts)
{
    // A frame passing both the event time and the end still lands the blow, once.
    int nDeleted = 0;
    gnFired = 0;
    {
        auto pUnit = Make();
        pUnit->PlayAnimationWithCallback(ANIM_ATTACK, &CountFire, new SCounted(&nDeleted), true, false, 0);
        Step(*pUnit, 1, 40);
        Step(*pUnit, 1, 5000);
        EXPECT_EQ(gnFired, 1);
        EXPECT_EQ(nDeleted, 1);
    }
    // Owned contexts are freed once: by ChangeAnimation, by InterruptWithAnimation, by the
    // destructor, and when refused.
    nDeleted = 0;
    {
        auto pUnit = Make();
        pUnit->PlayAnimationWithCallback(ANIM_ATTACK, &CountFire, new SCounted(&nDeleted), true, false, 0);
        pUnit->PlayAnimationWithCallback(ANIM_SHOOT, &CountFire, new SCounted(&nDeleted), true, false, 0);
        pUnit->ChangeAnimation(ANIM_WIN, false, 0);
        EXPECT_EQ(nDeleted, 2);
        pUnit->PlayAnimationWithCallback(ANIM_ATTACK, &CountFire, new SCounted(&nDeleted), true, false, 0);
        pUnit->InterruptWithAnimation(ANIM_SHOOT, &CountFire, new SCounted(&nDeleted), true);
        EXPECT_EQ(nDeleted, 3);
        EXPECT_EQ(pUnit->GetAnimationType(), ANIM_SHOOT);
        pUnit->InterruptWithAnimation(ANIM_SHOOT, &CountFire, new SCounted(&nDeleted), true);
        EXPECT_EQ(nDeleted, 4) << "the current type refuses and frees it";
        pUnit->EnableAnimations(false);
        pUnit->PlayAnimationWithCallback(ANIM_ATTACK, &CountFire, new SCounted(&nDeleted), true, false, 0);
        EXPECT_EQ(nDeleted, 5) << "disabled animations take no request";
        pUnit->PlayAnimationOnce(ANIM_WIN, true, 0);
        EXPECT_EQ(pUnit->GetQueuedCount(), 0);
        pUnit->EnableAnimations(true);
        pUnit->PlayAnimationWithCallback(ANIM_ATTACK, &CountFire, new SCounted(&nDeleted), true, false, 0);
    }
    EXPECT_EQ(nDeleted, 7) << "the running and the queued context go with the render unit";
    {
        auto pUnit = Make();
        pUnit->PlayAnimationWithCallback(ANIM_ATTACK, &CountFire, new SCounted(&nDeleted), true, false, 0);
        Step(*pUnit, 1);
        pUnit->ResetAnimationState();
        EXPECT_EQ(nDeleted, 8) << "a reset clears the running entry";
    }
    EXPECT_EQ(nDeleted, 8);
}

TEST_P(MachineTest, VariantsAndIdleDraws)
{
    auto pUnit = Make();
    // Attack Idle fitted to a duration takes the variant closest to it.
    pUnit->PlayAnimationOnce(ANIM_ATTACK_IDLE, false, 1800);
    Step(*pUnit, 1);
    EXPECT_EQ(pUnit->GetAnimationType(), ANIM_ATTACK_IDLE);
    EXPECT_EQ(pUnit->GetVariantIndex(), GetParam() ? 2 : 0) << "2000 ticks is 400 ms, 10000 is 2000 ms";

    // Idle fidgets: only a type on model files, in single player, ever plays another idle variant.
    auto pIdle = Make();
    pIdle->PlayAnimationOnce(ANIM_IDLE, true, 0);
    std::vector<int> aVariants(2, 0);
    int nFidgets = 0;
    for (int i = 0; i < 15000; ++i)
    {
        const float fTimer = pIdle->GetFidgetTimer();
        Step(*pIdle, 1, 40);
        nFidgets += pIdle->GetFidgetTimer() > fTimer ? 1 : 0;
        if (pIdle->GetAnimationType() == ANIM_IDLE)
            ++aVariants[static_cast<size_t>(pIdle->GetVariantIndex())];
    }
    EXPECT_EQ(aVariants[1] > 0, GetParam()) << nFidgets;
    EXPECT_EQ(nFidgets >= 15, GetParam()) << "every 20 to 40 s in 600 s";
    EXPECT_EQ(pIdle->GetFidgetTimer() != CRenderUnitMachine::IDLE_TIMER_START, GetParam()) << pIdle->GetFidgetTimer();

    // The lengths and event times are the table's.
    EXPECT_EQ(pUnit->GetAnimations().GetVariant(ANIM_ATTACK, 0)->uEventTime, GetParam() ? 2345u : 3000u);
    auto pAttacker = Make();
    pAttacker->PlayAnimationWithCallback(ANIM_ATTACK, &CountFire, nullptr, false, false, 0);
    gnFired = 0;
    int nFrame = 0;
    while (gnFired == 0 && nFrame < 100)
    {
        Step(*pAttacker, 1);
        ++nFrame;
    }
    // Frame 1 takes the attack at time 0; 200 ticks a frame.
    EXPECT_EQ(nFrame, 1 + static_cast<int>((GetParam() ? 2345 : 3000) + 199) / 200);

    // Direct selection for keyframes and by the flat list.
    pUnit->SetAnimation(ANIM_WIN, 0, 700);
    EXPECT_EQ(pUnit->GetAnimationType(), ANIM_WIN);
    EXPECT_EQ(pUnit->GetAnimationTime(), 700u);
    pUnit->SetAnimationByIndex(0);
    EXPECT_EQ(pUnit->GetAnimationType(), ANIM_WIN) << "the type stays";
    EXPECT_EQ(pUnit->GetRemainingAnimationMs(), 4000u - 140u) << "Idle's length from time 700";
    EXPECT_EQ(pUnit->GetAnimationDurationMs(ANIM_ABILITY), pUnit->GetAnimationDurationMs(ANIM_ABILITY_STAND));
}

INSTANTIATE_TEST_SUITE_P(Tables, MachineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ModelFiles" : "BuiltIn"; });

// Saves at every gate: the nine items alone, the exact-resume timeline, and the machine's own
// additions, which come back without a draw.
class MachineSaveTest : public UnitBattleTest
{
protected:
    void SetUp() override
    {
        UnitBattleTest::SetUp();
        FillModelTable();
        m_Owner.m_Properties.m_eType = MODEL_TYPE;
    }
    void TearDown() override
    {
        gpCore->SetSaveVersion(CCore::SAVE_VERSION);
        CAnimationTable::GetInstance().Reset();
        UnitBattleTest::TearDown();
    }
    std::vector<BYTE> Store(CRenderUnitMachine& unit, int nVersion)
    {
        gpCore->SetSaveVersion(nVersion);
        CSLMemBuffer buffer(true, false);
        unit.Serialize(buffer);
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }
    void Load(CRenderUnitMachine& unit, const std::vector<BYTE>& aBytes, int nVersion)
    {
        gpCore->SetSaveVersion(nVersion);
        CSLMemBuffer buffer(false, false);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        unit.Serialize(buffer);
    }
    CUnit m_Owner;
};

TEST_F(MachineSaveTest, NewGateResumesAFittedOneShotAndAFidgetWithoutADraw)
{
    CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 99);
    const VECTOR vMin(1.0f, 1.0f, 0.9f);
    const VECTOR vMax(1.0f, 1.0f, 1.1f);
    CRenderUnitMachine unit(&m_Owner, 6, 1.0f, &vMin, &vMax);
    unit.PlayAnimationOnce(ANIM_IDLE, true, 0);
    for (int i = 0; i < 700; ++i)
        unit.Update(40, true);
    unit.PlayAnimationOnce(ANIM_WIN, false, 900);
    unit.PlayAnimation(ANIM_WALK);
    unit.Update(40, true);
    const std::vector<BYTE> aSaved = Store(unit, CCore::SAVE_VERSION);

    CRenderUnitMachine loaded(&m_Owner, 4, 1.0f, nullptr, nullptr);
    const int nStateBefore = CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION);
    Load(loaded, aSaved, CCore::SAVE_VERSION);
    EXPECT_EQ(CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION), nStateBefore) << "no draw";
    EXPECT_EQ(loaded.GetScale(), unit.GetScale());
    EXPECT_EQ(Store(loaded, CCore::SAVE_VERSION), aSaved);
    // Both go on alike, drawing the same numbers in the same order.
    for (int i = 0; i < 2000; ++i)
    {
        const int nState = CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION);
        unit.Update(40, true);
        const int nAfterOriginal = CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION);
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, nState);
        loaded.Update(40, true);
        ASSERT_EQ(CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION), nAfterOriginal) << i;
        ASSERT_EQ(loaded.GetAnimationType(), unit.GetAnimationType()) << i;
        ASSERT_EQ(loaded.GetVariantIndex(), unit.GetVariantIndex()) << i;
        ASSERT_EQ(loaded.GetAnimationTime(), unit.GetAnimationTime()) << i;
        ASSERT_EQ(loaded.GetFidgetTimer(), unit.GetFidgetTimer()) << i;
    }

    for (size_t n = 0; n < aSaved.size(); n += 7)
    {
        CRenderUnitMachine broken(&m_Owner, 4, 1.0f, nullptr, nullptr);
        EXPECT_THROW(Load(broken, std::vector<BYTE>(aSaved.begin(), aSaved.begin() + static_cast<long>(n)),
                          CCore::SAVE_VERSION),
                     int)
            << n;
    }
}

TEST_F(MachineSaveTest, OlderGatesAndUnknownTypes)
{
    // Hand-made nine items: type, finished, time, reserved, body mark, origin, position, two matrices.
    const auto nineItems = [](ULONG nType, ULONG nTime) {
        CSLMemBuffer buffer(true, false);
        buffer.PutULong(nType);
        buffer.PutBool(false);
        buffer.PutULong(nTime);
        buffer.PutFloat(0.0f);
        buffer.PutFloat(0.0f);
        const VECTOR vOrigin(1.0f, 2.0f, 3.0f);
        const VECTOR vPosition(4.0f, 5.0f, 6.0f);
        buffer.PutBlock(&vOrigin, sizeof(VECTOR));
        buffer.PutBlock(&vPosition, sizeof(VECTOR));
        BYTE aMatrix[64] = {};
        buffer.PutBlock(aMatrix, sizeof(aMatrix));
        buffer.PutBlock(aMatrix, sizeof(aMatrix));
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    };
    struct
    {
        ULONG nType;
        ANIMTYPE eExpected;
    } cases[] = {{ANIM_WIN, ANIM_WIN}, {ANIM_ATTACK, ANIM_ATTACK}, {46, ANIM_IDLE}, {0xFFFFFFFFu, ANIM_IDLE}};
    for (const auto& c : cases)
    {
        CRenderUnitMachine unit(&m_Owner, 4, 1.0f, nullptr, nullptr);
        Load(unit, nineItems(c.nType, 123), ICoreServices::VERSION_EXACT_RESUME - 1);
        EXPECT_EQ(unit.GetAnimationType(), c.eExpected) << c.nType;
        EXPECT_EQ(unit.GetAnimationTime(), 123u) << "a one-shot comes back as a loop at its time";
        EXPECT_EQ(unit.GetPlacement().m_vPosition, VECTOR(4.0f, 5.0f, 6.0f));
        unit.Update(40, true);
        EXPECT_FALSE(unit.IsFinished());
    }

    // A 187 save: the timeline follows, without the machine's additions; a model type's variant
    // is drawn afresh.
    CRenderUnitMachine unit(&m_Owner, 4, 1.0f, nullptr, nullptr);
    unit.PlayAnimationOnce(ANIM_ATTACK, false, 0);
    unit.Update(40, true);
    unit.Update(40, true);
    const std::vector<BYTE> a187 = Store(unit, ICoreServices::VERSION_EXACT_RESUME);
    EXPECT_LT(a187.size(), Store(unit, CCore::SAVE_VERSION).size());
    CRenderUnitMachine plain;
    EXPECT_EQ(Store(plain, ICoreServices::VERSION_EXACT_RESUME), Store(plain, CCore::SAVE_VERSION))
        << "the built-in rows add nothing";
    CRenderUnitMachine loaded(&m_Owner, 4, 1.0f, nullptr, nullptr);
    const int nStateBefore = CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION);
    Load(loaded, a187, ICoreServices::VERSION_EXACT_RESUME);
    EXPECT_NE(CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION), nStateBefore);
    EXPECT_EQ(loaded.GetAnimationType(), ANIM_ATTACK);
    EXPECT_EQ(loaded.GetAnimationTime(), unit.GetAnimationTime());
    EXPECT_EQ(loaded.GetRemainingAnimationMs(), unit.GetRemainingAnimationMs());
    EXPECT_EQ(Store(loaded, ICoreServices::VERSION_EXACT_RESUME), a187);
}

// A placement given as the model's angles faces where a direction of the same heading does.
TEST(MachinePlacement, AnglesGiveTheFacingOfTheirHeading)
{
    const float fQuarter = 1.57079633f;
    const struct
    {
        float fHeading;
        float fYaw;
    } cases[] = {{fQuarter, 0.0f}, {2.0f * fQuarter, fQuarter}, {0.0f, -fQuarter}, {3.0f * fQuarter, 2.0f * fQuarter}};
    for (const auto& c : cases)
    {
        CRenderUnitMachine unit;
        unit.SetPlacement(VECTOR(0.0f, 0.0f, c.fHeading), VECTOR(4.0f, 5.0f, 6.0f));
        EXPECT_NEAR(std::remainder(unit.GetYaw() - c.fYaw, 4.0f * fQuarter), 0.0f, 1e-5f) << c.fHeading;
        EXPECT_FLOAT_EQ(unit.GetPlacement().m_vPosition.y, 5.0f);
    }
}
