// The attacking army on the test battle: its start values, the march on a net cell with its one
// turn, running and walking by endurance, the chase of an enemy group at the slower pace, its
// fights, and its record at the version gates.

#include "system/ai/armies/TamadoSereg.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandTypes.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"
#include "tests/support/AIBattle.h"
#include "tests/support/AISeregRecord.h"
#include "tests/support/ArmyTimeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class TamadoSeregTest : public ::testing::Test
{
protected:
    TamadoSeregTest()
    {
        m_pAI = new CTimelineAI(m_pComputer);
        m_pComputer->SetAI(m_pAI);
    }
    CForm* Own(float x, float y) { return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), m_spec); }
    CForm* Enemy(float x, float y) { return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f)); }
    AArray<CForm*> Pair(float x, float y)
    {
        AArray<CForm*> aForms;
        aForms.Add(Own(x, y));
        aForms.Add(Own(x + 300.0f, y));
        return aForms;
    }
    CTamadoSereg* Attacker(const AArray<CForm*>& aForms)
    {
        m_pAI->RefreshFormLists();
        return m_pAI->AddSereg(std::make_unique<CTamadoSereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
    }
    MovementVertex* Cell(float x, float y) { return m_battle.Net().GetCell(VECTOR(x, y, 0.0f)); }
    static std::string Described(const CAISeregBase& sereg)
    {
        const auto& attacker = dynamic_cast<const CTamadoSereg&>(sereg);
        return std::to_string(attacker.GetState()) + " " + attacker.GetStateText().GetString();
    }
    // Frames until the condition holds; false when it did not within the frames.
    template <typename CONDITION> bool RunUntil(CONDITION condition, int nFrames)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            if (condition())
                return true;
            m_battle.RunFrames(1);
        }
        return condition();
    }
    // Frames until the army has had its next update.
    bool Think(const CAISeregBase& army)
    {
        const DWORD dwLast = army.GetLastUpdate();
        return RunUntil([&] { return army.GetLastUpdate() != dwLast; }, 100);
    }
    size_t Count(const std::string& sText) const { return m_battle.CountInLog(sText); }

    SAIFormSpec m_spec = []
    {
        SAIFormSpec spec;
        spec.fSpeed = 100.0f;
        return spec;
    }();
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CTimelineAI* m_pAI = nullptr;
    CTimeLog& m_clock = *m_battle.Core().GetTimeLog();
};

using Timeline = std::vector<std::string>;

// A march starts from Init, which re-forms each form of the pair to its fastest formation; the
// march order chooses the same formations again and orders nothing more.
Timeline AfterReforming(Timeline timeline)
{
    timeline.insert(timeline.begin(), {"CT_FORMREARRANGE", "CT_FORMREARRANGE"});
    return timeline;
}

TEST_F(TamadoSeregTest, ANewAttackerWaitsIdleWithItsFormsFiringAtWillAndHolding)
{
    const AArray<CForm*> aForms = Pair(1000.0f, 1000.0f);
    for (CForm* pForm : aForms)
    {
        pForm->SetFlag14(false);
        pForm->SetHold(false);
    }
    CTamadoSereg* pArmy = Attacker(aForms);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_INIT);
    EXPECT_EQ(pArmy->GetAttackMode(), CTamadoSereg::ATTACK_TARGET_CELL);
    EXPECT_EQ(pArmy->GetTargetCellOf(), nullptr);
    EXPECT_TRUE(pArmy->IsIdle());
    EXPECT_TRUE(pArmy->IsRun());
    EXPECT_EQ(pArmy->GetRunThreshold(), 70);
    EXPECT_FALSE(pArmy->IsRotated());
    EXPECT_EQ(pArmy->GetStateText(), CString("Tamado[ Idle ]"));
    for (CForm* pForm : aForms)
    {
        EXPECT_TRUE(pForm->GetFlag14());
        EXPECT_TRUE(pForm->IsAutoEngageAllowed());
    }
    // Idle, it only checks for fights: with no enemy it queues nothing however long it waits.
    m_pAI->Watch(pArmy, Described);
    m_battle.RunFrames(100);
    EXPECT_TRUE(m_pAI->TakeTimeline().empty());

    // A save names the plain attacking army by its own code, which no load makes again: the
    // record cannot be skipped, so its load fails.
    EXPECT_EQ(GetSeregKind(pArmy), SEREG_KIND_ATTACKING);
    EXPECT_EQ(CreateSeregByKind(m_pAI, SEREG_KIND_ATTACKING), nullptr);
    CSLMemBuffer out(true, false);
    StoreSereg(out, *pArmy);
    out.Flush();
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    EXPECT_ANY_THROW(delete LoadSereg(in, m_pAI));
}

TEST_F(TamadoSeregTest, ItMarchesOnItsCellTurningOnceOnTheWayAndWaitsThere)
{
    CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    MovementVertex* pTarget = Cell(1000.0f, 5000.0f);
    pArmy->SetTargetCell(pTarget);
    EXPECT_FALSE(pArmy->IsIdle());
    m_pAI->Watch(pArmy, Described);
    ASSERT_TRUE(RunUntil([&] { return pArmy->GetTargetCellOf() == nullptr; }, 2000));
    const Timeline expected = AfterReforming(
        {"CT_SEREGATTACKPOS", "1 Tamado", "CT_SEREGREARRANGE", "5 Tamado", "CT_SEREGATTACKPOS", "1 Tamado"});
    EXPECT_EQ(m_pAI->TakeTimeline(), expected);
    EXPECT_LE(DistanceSq2D(pArmy->GetArmy()->GetPosition(), pTarget->GetPosition()), 10000.0f);
    EXPECT_TRUE(pArmy->IsRotated());

    // On a cell, arrived, it waits for its next task and orders nothing more.
    m_battle.RunFrames(100);
    EXPECT_TRUE(m_pAI->TakeTimeline().empty());
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    EXPECT_FALSE(pArmy->IsIdle());

    // The same cell again, or none, changes nothing; another restarts the march from Init.
    pArmy->SetTargetCell(nullptr);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    MovementVertex* pNext = Cell(3000.0f, 5000.0f);
    pArmy->SetTargetCell(pNext);
    pArmy->SetTargetCell(pNext);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_INIT);
    EXPECT_EQ(pArmy->GetTargetCellOf(), pNext);
}

TEST_F(TamadoSeregTest, ATargetCloserThan3000UnitsIsMarchedOnWithoutATurn)
{
    // The army stands at the mean of its forms, (1150, 1000).
    const struct
    {
        float fDistance;
        bool bTurns;
    } cases[] = {{2950.0f, false}, {3500.0f, true}};
    float x = 1000.0f;
    for (const auto& c : cases)
    {
        CTamadoSereg* pArmy = Attacker(Pair(x, 1000.0f));
        pArmy->SetTargetCell(Cell(x + 150.0f, 1000.0f + c.fDistance));
        m_pAI->Watch(pArmy, Described);
        m_battle.RunFrames(100);
        const Timeline turning = AfterReforming(
            {"CT_SEREGATTACKPOS", "1 Tamado", "CT_SEREGREARRANGE", "5 Tamado", "CT_SEREGATTACKPOS", "1 Tamado"});
        const Timeline straight = AfterReforming({"CT_SEREGATTACKPOS", "1 Tamado"});
        EXPECT_EQ(m_pAI->TakeTimeline(), c.bTurns ? turning : straight) << c.fDistance;
        pArmy->MarkForDeletion();
        x += 2000.0f;
    }

    // From where the army stands: a cell exactly 3000 units away is far enough to turn.
    for (const auto& [fDistance, bTurns] : {std::pair(2950.0f, false), std::pair(3000.0f, true)})
    {
        CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
        pArmy->UpdatePosition();
        pArmy->SetTargetCell(Cell(1150.0f, 1000.0f + fDistance));
        ASSERT_EQ(DistanceSq2D(pArmy->GetTargetCellOf()->GetPosition(), pArmy->GetPosition()),
                  fDistance * fDistance);
        EXPECT_EQ(pArmy->CanRotateHere(), bTurns) << fDistance;
        EXPECT_EQ(pArmy->IsRotated(), !bTurns) << fDistance;
    }
}

TEST_F(TamadoSeregTest, FormsRunWhileTheirEnduranceIsAboveTheThresholdOfTheImportance)
{
    const struct
    {
        int nImportance;
        int nThreshold;
    } thresholds[] = {{0, 100}, {3, 70}, {6, 40}, {10, 0}};
    const AArray<CForm*> aForms = Pair(1000.0f, 1000.0f);
    CTamadoSereg* pArmy = Attacker(aForms);
    CForm* pLoose = Own(3000.0f, 1000.0f);
    pArmy->AddForm(pLoose);
    for (const auto& c : thresholds)
    {
        pArmy->SetImportance(c.nImportance);
        EXPECT_EQ(pArmy->GetRunThreshold(), c.nThreshold) << c.nImportance;
        EXPECT_EQ(aForms[0]->GetImportance(), c.nImportance) << c.nImportance;
    }

    // Importance 6: above 40 % they run, below they walk, at exactly 40 % nothing changes.
    pArmy->SetImportance(6);
    const struct
    {
        int nVigour;
        bool bRunBefore;
        bool bRunAfter;
    } cases[] = {
        {39, true, false}, {40, false, false}, {41, false, true}, {40, true, true}, {100, true, true}};
    for (const auto& c : cases)
    {
        pArmy->SetRun(c.bRunBefore);
        for (CForm* pForm : {aForms[0], aForms[1], pLoose})
            pForm->m_nVigour = c.nVigour;
        ASSERT_EQ(pArmy->GetEndurancePercent(), c.nVigour);
        pArmy->UpdateRun();
        EXPECT_EQ(pArmy->IsRun(), c.bRunAfter) << c.nVigour;
        // The forms of the CArmy and the loose one carry the run flag the army set.
        for (CForm* pForm : {aForms[0], aForms[1], pLoose})
            EXPECT_EQ(pForm->IsRunning(), c.bRunAfter) << c.nVigour;
    }
}

TEST_F(TamadoSeregTest, AChaseFollowsTheStrongestOrTheNearestGroupAndThinksTenTimesLessOften)
{
    // A weak group near the army and a strong one further off, out of a march's reach at walking
    // speed. Nearer than 3000 units the army does not turn toward the group.
    m_spec.fSpeed = 30.0f;
    Enemy(1400.0f, 3500.0f);
    for (float x : {4000.0f, 4300.0f, 4600.0f})
        Enemy(x, 5500.0f);
    const struct
    {
        int nMode;
        float x;
        float y;
        const char* pszText;
        const char* pszNext;
    } cases[] = {{CTamadoSereg::ATTACK_STRONGEST, 4300.0f, 5500.0f, "Tamado[ Attacking strongest ]",
                  "CT_SEREGREARRANGE"},
                 {CTamadoSereg::ATTACK_NEAREST, 1400.0f, 3500.0f, "Tamado", "CT_SEREGATTACKPOS"}};
    // A new army thinks at its first step once the game is half a second old.
    m_battle.RunFrames(20);
    float x = 1000.0f;
    for (const auto& c : cases)
    {
        CTamadoSereg* pArmy = Attacker(Pair(x, 1000.0f));
        pArmy->SetImportance(8);
        m_pAI->Watch(pArmy);
        pArmy->AttackSereg(c.nMode);
        EXPECT_EQ(pArmy->GetImportance(), 3) << c.nMode;
        EXPECT_EQ(pArmy->GetRunThreshold(), 70) << c.nMode;
        EXPECT_EQ(pArmy->GetAttackMode(), c.nMode);
        ASSERT_TRUE(Think(*pArmy));
        ASSERT_EQ(pArmy->GetState(), CTamadoSereg::STATE_ATTACKING) << c.nMode;
        EXPECT_EQ(pArmy->GetStateText(), CString(c.pszText)) << c.nMode;
        EXPECT_EQ(pArmy->GetTargetCell(false), Cell(c.x, c.y)) << c.nMode;
        const Timeline expected = AfterReforming({"CT_SEREGATTACKPOS", c.pszText});
        EXPECT_EQ(m_pAI->TakeTimeline(), expected) << c.nMode;

        // The next thought comes strictly after 5000 ms of game time, and follows the group.
        const DWORD dwLast = pArmy->GetLastUpdate();
        m_clock.Refresh(dwLast + 5000 - m_clock.GetGameTime());
        EXPECT_FALSE(pArmy->IsActive()) << c.nMode;
        m_clock.Refresh(1);
        EXPECT_TRUE(pArmy->IsActive()) << c.nMode;
        ASSERT_TRUE(Think(*pArmy));
        EXPECT_EQ(m_pAI->TakeTimeline(), std::vector<std::string>{c.pszNext}) << c.nMode;
        pArmy->MarkForDeletion();
        x += 500.0f;
    }

    // Marching on a cell keeps the 500 ms pace.
    CTamadoSereg* pArmy = Attacker(Pair(x, 1000.0f));
    pArmy->SetTargetCell(Cell(x, 1500.0f));
    ASSERT_TRUE(Think(*pArmy));
    ASSERT_EQ(pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    m_clock.Refresh(pArmy->GetLastUpdate() + 500 - m_clock.GetGameTime());
    EXPECT_FALSE(pArmy->IsActive());
    m_clock.Refresh(1);
    EXPECT_TRUE(pArmy->IsActive());
}

TEST_F(TamadoSeregTest, AChaseOfAGroupThatIsGoneLeavesTheArmyIdle)
{
    CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->AttackSereg(CTamadoSereg::ATTACK_STRONGEST);
    m_pAI->Watch(pArmy);
    ASSERT_TRUE(Think(*pArmy));
    EXPECT_TRUE(pArmy->IsIdle());
    EXPECT_EQ(pArmy->GetTargetCell(false), Cell(1150.0f, 1000.0f)); // the cell under it
    EXPECT_EQ(m_pAI->TakeTimeline(), AfterReforming({"Tamado[ Idle ]"}));
}

TEST_F(TamadoSeregTest, ItJoinsTheFightOnItsWayAndMarchesOnAfterIt)
{
    CForm* pEnemy = Enemy(1150.0f, 2500.0f);
    CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    MovementVertex* pTarget = Cell(1150.0f, 5000.0f);
    pArmy->SetTargetCell(pTarget);
    m_pAI->Watch(pArmy, Described);
    ASSERT_TRUE(RunUntil([&] { return pArmy->IsInFightState(); }, 1000));
    EXPECT_GE(pArmy->GetFightID(), 0);
    EXPECT_EQ(pArmy->GetArmy(), nullptr); // the fight took the forms one by one
    ASSERT_TRUE(RunUntil([&] { return !pArmy->IsInFightState(); }, 6000));
    EXPECT_TRUE(pEnemy->IsDead() || pEnemy->GetState() == CForm::STATE_ROUTED);
    EXPECT_EQ(Count("finished fighting"), 1u);
    EXPECT_EQ(pArmy->GetFightID(), -1);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    ASSERT_NE(pArmy->GetArmy(), nullptr); // one CArmy again
    EXPECT_EQ(pArmy->GetArmy()->GetFormCount(), pArmy->GetFormCount());
    EXPECT_EQ(pArmy->GetTargetCellOf(), pTarget);
    // The march, the fight (whose orders are its own: it opens by sending both forms at the
    // enemy), and the attack re-issued after it.
    const std::vector<std::string> aTimeline = m_pAI->TakeTimeline();
    ASSERT_GE(aTimeline.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(aTimeline.begin(), aTimeline.begin() + 7),
              AfterReforming({"CT_SEREGATTACKPOS", "1 Tamado", "CT_FORMATTACKFORM", "CT_FORMATTACKFORM", "2 Tamado"}));
    EXPECT_EQ(std::vector<std::string>(aTimeline.end() - 2, aTimeline.end()),
              (std::vector<std::string>{"CT_SEREGATTACKPOS", "1 Tamado"}));
}

TEST_F(TamadoSeregTest, ASupporterMovesToItsCellInsteadOfAttackMoving)
{
    CTamadoSereg* pSupported = Attacker(Pair(1000.0f, 4000.0f));
    CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->SetSupportedSereg(pSupported);
    pArmy->SetTargetCell(Cell(1150.0f, 1500.0f));
    m_pAI->Watch(pArmy, Described);
    ASSERT_TRUE(Think(*pArmy));
    EXPECT_EQ(m_pAI->TakeTimeline(), AfterReforming({"CT_SEREGMOVE", "1 Tamado"}));
    EXPECT_EQ(pSupported->GetSupporterCount(), 1);

    pArmy->FinishSupporting();
    EXPECT_EQ(Count("finished supporting"), 1u);
    EXPECT_EQ(pArmy->GetSupportedSereg(), nullptr);
    EXPECT_EQ(pSupported->GetSupporterCount(), 0);
    EXPECT_TRUE(pArmy->IsIdle());
}

TEST_F(TamadoSeregTest, ARestingArmyHaltsAndDoesNothingUntilANewTarget)
{
    CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->SetTargetCell(Cell(1150.0f, 5000.0f));
    ASSERT_TRUE(RunUntil([&] { return pArmy->IsMoving(); }, 100));
    m_pAI->Watch(pArmy, Described);
    m_pAI->TakeTimeline();
    pArmy->Rest();
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_RESTING);
    const ChanneledQueue& queue = m_battle.Core().GetCommandQueue();
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetItemAt(queue.GetHead()).cmdType, static_cast<ULONG>(CT_SEREGSTOP));
    m_battle.RunFrames(200);
    EXPECT_EQ(m_pAI->TakeTimeline(), Timeline{"8 Tamado"});
    EXPECT_FALSE(pArmy->IsMoving());
    pArmy->SetTargetCell(Cell(1150.0f, 3000.0f));
    ASSERT_TRUE(Think(*pArmy));
    const Timeline aTimeline = m_pAI->TakeTimeline();
    ASSERT_GE(aTimeline.size(), 2u);
    EXPECT_EQ(Timeline(aTimeline.end() - 2, aTimeline.end()), (Timeline{"CT_SEREGATTACKPOS", "1 Tamado"}));
}

// The attacking army's part of a record as a save of the version writes it, after the base's.
void PutAttackerPart(CSLBuffer& b, int nVersion, int nCell)
{
    WriteSerializeMarker(b);
    b.PutUInt(CTamadoSereg::STATE_ROTATING);
    b.PutUInt(CTamadoSereg::ATTACK_NEAREST);
    b.PutBool(false);
    b.PutInt(40);
    b.PutBool(nCell >= 0);
    if (nCell >= 0)
        b.PutInt(nCell);
    if (nVersion >= 35)
        b.PutBool(true);
    WriteSerializeMarker(b);
}

std::vector<BYTE> AttackerRecord(int nVersion, int nCell)
{
    CSLMemBuffer b(true, false);
    PutArmyRecord(b, nVersion, false);
    PutAttackerPart(b, nVersion, nCell);
    b.Flush();
    return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
}

TEST_F(TamadoSeregTest, ItsRecordKeepsTheTargetCellAsItsIndexOnTheNet)
{
    const int nCell = 37 * CAIBattle::CELLS + 12;
    MovementVertex* pCell = m_battle.Net().GetCellByIndex(nCell);
    const struct
    {
        int nVersion;
        bool bRotated;
    } cases[] = {{34, false}, {35, true}, {CCore::SAVE_VERSION, true}};
    for (const auto& c : cases)
    {
        CTamadoSereg army(44, m_pAI);
        ASSERT_EQ(LoadArmyRecord(army, AttackerRecord(c.nVersion, nCell), c.nVersion), CString("no failure"))
            << c.nVersion;
        EXPECT_EQ(army.GetID(), 61) << c.nVersion;
        EXPECT_EQ(army.GetState(), CTamadoSereg::STATE_ROTATING) << c.nVersion;
        EXPECT_EQ(army.GetAttackMode(), CTamadoSereg::ATTACK_NEAREST) << c.nVersion;
        EXPECT_FALSE(army.IsRun()) << c.nVersion;
        EXPECT_EQ(army.GetRunThreshold(), 40) << c.nVersion;
        EXPECT_EQ(army.GetTargetCellOf(), pCell) << c.nVersion;
        EXPECT_EQ(army.IsRotated(), c.bRotated) << c.nVersion;
    }
    CTamadoSereg without(44, m_pAI);
    ASSERT_EQ(LoadArmyRecord(without, AttackerRecord(CCore::SAVE_VERSION, -1), CCore::SAVE_VERSION),
              CString("no failure"));
    EXPECT_EQ(without.GetTargetCellOf(), nullptr);

    // Stored and loaded again: the same fields, the cell found by its index.
    CTamadoSereg stored(45, m_pAI);
    stored.SetTargetCell(pCell);
    stored.SetImportance(6);
    stored.SetRun(false);
    CSLMemBuffer out(true, false);
    stored.Serialize(out);
    out.Flush();
    CTamadoSereg loaded(46, m_pAI);
    ASSERT_EQ(LoadArmyRecord(loaded, std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength()),
                             CCore::SAVE_VERSION),
              CString("no failure"));
    EXPECT_EQ(loaded.GetID(), 45);
    EXPECT_EQ(loaded.GetTargetCellOf(), pCell);
    EXPECT_EQ(loaded.GetRunThreshold(), 40);
    EXPECT_FALSE(loaded.IsRun());
    EXPECT_FALSE(loaded.IsIdle());
    EXPECT_EQ(loaded.GetState(), CTamadoSereg::STATE_INIT);
}

TEST_F(TamadoSeregTest, ABrokenRecordFailsItsLoad)
{
    const std::vector<BYTE> aGood = AttackerRecord(CCore::SAVE_VERSION, 5);
    const size_t nBase = ArmyRecord(CCore::SAVE_VERSION, false).size();
    // Cut anywhere inside the attacking army's own part.
    for (size_t n = nBase; n < aGood.size(); ++n)
    {
        CTamadoSereg army(44, m_pAI);
        EXPECT_NE(LoadArmyRecord(army, std::vector<BYTE>(aGood.begin(), aGood.begin() + static_cast<long>(n)),
                                 CCore::SAVE_VERSION),
                  CString("no failure"))
            << n;
    }
    // A cell index off the net is a broken record too.
    CTamadoSereg offNet(44, m_pAI);
    EXPECT_NE(LoadArmyRecord(offNet, AttackerRecord(CCore::SAVE_VERSION, CAIBattle::CELLS * CAIBattle::CELLS),
                             CCore::SAVE_VERSION),
              CString("no failure"));
    // Either marker of its own part fails with its line.
    for (const auto& [bFirst, pszFailure] : {std::pair(true, "line 644"), std::pair(false, "line 675")})
    {
        CSLMemBuffer b(true, false);
        PutArmyRecord(b, CCore::SAVE_VERSION, false);
        if (bFirst)
            b.PutInt(0);
        else
        {
            WriteSerializeMarker(b);
            b.PutUInt(0);
            b.PutUInt(0);
            b.PutBool(true);
            b.PutInt(70);
            b.PutBool(false);
            b.PutBool(false);
            b.PutInt(0);
        }
        b.Flush();
        CTamadoSereg army(44, m_pAI);
        EXPECT_EQ(LoadArmyRecord(army, std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength()),
                                 CCore::SAVE_VERSION),
                  CString(pszFailure));
    }
}
} // namespace
