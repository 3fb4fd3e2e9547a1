// A form's formation: the slots a formation gives, the placement at the start, soldiers
// moving up into fallen comrades' slots, and stepping aside from another form's place.

#include "tests/forces/forms/FormOrdersFixture.h"

#include "system/battlenet/Halo.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Army.h"
#include "system/foundation/math/BoundBox.h"
#include "system/foundation/math/Geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// A soldier whose idle time in a fight the test can set.
class CIdleSoldier : public CUnit
{
public:
    using CUnit::m_fCatchingUp;
    using CUnit::m_fGoingToSlot;
    using CUnit::m_flIdleTime;
    using CUnit::m_flWaitTimer;
    // Stands at the point as given, height included, without taking the ground's.
    void StandAt(const VECTOR& v) { m_Pos.m_vPosition = v; }
};

class FormArrangementTest : public FormOrdersTest
{
protected:
    // A form of soldiers that have stood idle long enough to move up.
    CForm* MakeIdleTroop(int nUnits, int nFormation)
    {
        CForm* pForm = MakeTroop(PlayerA(), 0, 400.0f, 400.0f);
        for (int i = 0; i < nUnits; ++i)
        {
            CIdleSoldier* pUnit = new CIdleSoldier();
            pUnit->m_Properties = *GetUnitTypeProperties(FOOT_TYPE);
            pUnit->m_flIdleTime = 10.0f;
            pForm->AddUnit(pUnit);
            pUnit->SetSlotIndex(i);
        }
        pForm->m_fSpacingA = pForm->m_fSpacingB = 1.0f;
        pForm->Rearrange(nFormation, false);
        pForm->SetInitialPosition(SPositionDir(400.0f, 400.0f, 0.0f, 0.0f, 1.0f, 0.0f));
        return pForm;
    }
    static CIdleSoldier* Soldier(CForm* pForm, int nSlot) { return static_cast<CIdleSoldier*>(pForm->FindUnitBySlot(nSlot)); }
    // The first formation with at least the rows and soldiers per row.
    static int FindFormation(int nRows, int nPerRow)
    {
        for (int t = 0; t < FORMATION_TYPE_COUNT; ++t)
        {
            const SFormationLayout* pRecord = CForm::GetFormationRecord(t);
            if (!pRecord || pRecord->m_nRowCount < nRows)
                continue;
            bool bWide = true;
            for (int r = 0; r < nRows; ++r)
            {
                int n = 0;
                while (n < SFormationLayout::MAX_ROW_ENTRIES && pRecord->m_aRowTable[r][n] != SFormationLayout::END_OF_ROW)
                    ++n;
                bWide = bWide && n >= nPerRow;
            }
            if (bWide)
                return t;
        }
        return -1;
    }
    static int SlotAt(int nFormation, int nRow, int nEntry)
    {
        return CForm::GetFormationRecord(nFormation)->m_aRowTable[nRow][nEntry];
    }
};

TEST_F(FormArrangementTest, InitialPlacementPutsEverySoldierInItsTurnedSlot)
{
    CForm* pForm = MakeTroop(PlayerA(), 6, 100.0f, 100.0f);
    pForm->m_fSpacingA = pForm->m_fSpacingB = 2.0f;
    pForm->Rearrange(0, false);
    const int nSize = pForm->SetInitialPosition(SPositionDir(300.0f, 400.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(nSize, pForm->GetSize());
    EXPECT_EQ(pForm->GetState(), CForm::STATE_STANDING);
    EXPECT_EQ(pForm->GetPosition().x, 300.0f);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
    {
        const CUnit* pUnit = pForm->GetUnit(i);
        // Facing +x is the own frame: the offsets stand unturned.
        const VECTOR vOffset = pForm->m_aSlotOffset[pUnit->GetSlotIndex()];
        EXPECT_NEAR(pUnit->GetPosition().x, 300.0f + vOffset.x, 0.01f);
        EXPECT_NEAR(pUnit->GetPosition().y, 400.0f + vOffset.y, 0.01f);
        EXPECT_EQ(pUnit->GetTargetPositionDir().m_vPosition, pUnit->GetPosition());
    }
    // Facing +y turns the offsets by a quarter.
    pForm->SetInitialPosition(SPositionDir(300.0f, 400.0f, 0.0f, 0.0f, 1.0f, 0.0f));
    const VECTOR vOffset = pForm->m_aSlotOffset[pForm->GetUnit(1)->GetSlotIndex()];
    EXPECT_NEAR(pForm->GetUnit(1)->GetPosition().x, 300.0f - vOffset.y, 0.01f);
    EXPECT_NEAR(pForm->GetUnit(1)->GetPosition().y, 400.0f + vOffset.x, 0.01f);
}

TEST_F(FormArrangementTest, ATurnedFormsSlotsAreItsOffsetsTurnedAroundTheUpright)
{
    CForm* pForm = MakeTroop(PlayerA(), 12, 500.0f, 500.0f);
    for (int i = 0; i < 12; ++i)
        pForm->m_aSlotOffset[i] = VECTOR(17.3f * static_cast<float>(i % 4) - 25.0f, -11.9f * static_cast<float>(i / 4), 2.5f);
    for (const float fAngle : {0.0f, 0.3f, -1.2f, 1.5707964f, 3.14159274f, -2.9f, 6.0f})
    {
        SCOPED_TRACE(fAngle);
        pForm->OnHeadingChanged(fAngle);
        for (int i = 0; i < 12; ++i)
        {
            VECTOR vTurned = pForm->m_aSlotOffset[i];
            RotateAroundZ(vTurned, fAngle);
            EXPECT_EQ(pForm->m_aSlotPos[i].x, vTurned.x);
            EXPECT_EQ(pForm->m_aSlotPos[i].y, vTurned.y);
            EXPECT_EQ(pForm->m_aSlotPos[i].z, vTurned.z);
        }
    }
}

// Taking a formation sets every slot of it to the formation's offset at the size multiplier and
// the form's spacings, less the centre of the living soldiers' slots, height included; the slots
// past the formation's capacity keep theirs.
TEST_F(FormArrangementTest, TakingAFormationSetsItsSlotsOffTheCentreOfTheLivingSoldiersSlots)
{
    constexpr int SOLDIERS = 10;
    const struct
    {
        const char* pszWhat;
        std::vector<int> anFallen;
    } cases[] = {
        {"all living", {}},
        {"the first few fallen", {0, 1, 2}},
        {"every other fallen", {1, 3, 5, 7, 9}},
        {"all but the last fallen", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    int nOffCentre = 0;
    for (int nWanted = 0; nWanted < FORMATION_TYPE_COUNT; ++nWanted)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.pszWhat << ", formation " << nWanted);
            CForm* pForm = MakeTroop(PlayerA(), SOLDIERS, 400.0f, 400.0f);
            for (int i = 0; i < SOLDIERS; ++i)
                pForm->GetUnit(i)->SetSlotIndex(i);
            for (const int i : c.anFallen)
                pForm->GetUnit(i)->Kill();
            pForm->m_fSpacingA = 1.5f;
            pForm->m_fSpacingB = 0.7f;
            for (int h = 0; h < CForm::MAX_UNITS; ++h)
                pForm->m_aSlotOffset[h] = VECTOR(-3.0f, 5.0f, 0.25f * static_cast<float>(h));
            pForm->Rearrange(nWanted, false);
            const int t = pForm->GetFormationType();
            const SFormationLayout* pRecord = CForm::GetFormationRecord(t);
            const SSlotOffset* pOffsets = GetFormationSlotOffsets(static_cast<FORMTYPE>(t));
            ASSERT_NE(pRecord, nullptr);
            ASSERT_NE(pOffsets, nullptr);
            const float m = GetFormationSizeMultiplier(static_cast<FORMTYPE>(t));
            const VECTOR vCentre = pForm->GetFormationCentreOffset(pRecord);
            const bool bOffCentre = vCentre.x != 0.0f || vCentre.y != 0.0f || vCentre.z != 0.0f;
            nOffCentre += bOffCentre ? 1 : 0;
            for (int h = 0; h < CForm::MAX_UNITS; ++h)
            {
                VECTOR vExpected(-3.0f, 5.0f, 0.25f * static_cast<float>(h));
                if (h < pRecord->m_nCapacity)
                {
                    vExpected.x = m * pOffsets[h].m_fLateral * 1.5f;
                    vExpected.y = m * pOffsets[h].m_fForward * 0.7f;
                    if (bOffCentre)
                        vExpected -= vCentre;
                }
                const VECTOR& vOffset = pForm->m_aSlotOffset[h];
                ASSERT_EQ(std::bit_cast<std::uint32_t>(vOffset.x), std::bit_cast<std::uint32_t>(vExpected.x)) << h;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(vOffset.y), std::bit_cast<std::uint32_t>(vExpected.y)) << h;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(vOffset.z), std::bit_cast<std::uint32_t>(vExpected.z)) << h;
            }
        }
    // The centre moved the slots.
    EXPECT_GT(nOffCentre, 0);
}

TEST_F(FormArrangementTest, TheFormationItHasSendsTheFormNowhere)
{
    CForm* pForm = MakeStanding(PlayerA(), 6, 300.0f, 300.0f);
    EXPECT_EQ(pForm->Rearrange(pForm->GetFormationType(), true), 1);
    EXPECT_FALSE(m_pCore->HasPathSReq(pForm));
    EXPECT_EQ(pForm->GetStepCount(), 0);
}

TEST_F(FormArrangementTest, AnOpenNetGivesTheCellItselfAsFree)
{
    MovementVertex* pCell = m_net.GetCellAt(500.0f, 500.0f);
    EXPECT_EQ(m_net.FindFreeCellNear(pCell, 30.0f, true), pCell);
    // A form obstacle near it moves the answer out of its reach.
    m_net.GetCellAt(510.0f, 500.0f)->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
    MovementVertex* pFree = m_net.FindFreeCellNear(pCell, 30.0f, true);
    ASSERT_NE(pFree, nullptr);
    EXPECT_GT(std::abs(pFree->x - 510) + std::abs(pFree->y - 500), 30);
    // Reserved discs are skipped until a fresh search.
    MovementVertex* pFirst = m_net.FindFreeCellNear(m_net.GetCellAt(200.0f, 200.0f), 20.0f, false);
    MovementVertex* pSecond = m_net.FindFreeCellNear(m_net.GetCellAt(200.0f, 200.0f), 20.0f, false);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ(m_net.FindFreeCellNear(nullptr, 20.0f, true), nullptr);
}

TEST_F(FormArrangementTest, AFallenFrontSoldierIsReplacedFromTheRowBehind)
{
    const int nType = FindFormation(3, 2);
    ASSERT_GE(nType, 0);
    const SFormationLayout* pRecord = CForm::GetFormationRecord(nType);
    CForm* pForm = MakeIdleTroop(pRecord->m_nCapacity, nType);
    const int nFront = SlotAt(nType, 0, 0);
    CIdleSoldier* pFallen = Soldier(pForm, nFront);
    ASSERT_NE(pFallen, nullptr);
    pFallen->Kill();
    // The soldier who took the front slot came from the second row, nearest first.
    CIdleSoldier* pReplacement = Soldier(pForm, nFront);
    ASSERT_NE(pReplacement, nullptr);
    EXPECT_NE(pReplacement, pFallen);
    EXPECT_TRUE(pReplacement->m_fCatchingUp);
    EXPECT_TRUE(pReplacement->m_fGoingToSlot);
    EXPECT_EQ(pReplacement->m_flWaitTimer, 0.0f);
    // The chain goes on backwards: the fallen soldier ends behind the second row.
    const auto it = pRecord->m_mapSlotToRow.Find(pFallen->GetSlotIndex());
    ASSERT_NE(it, pRecord->m_mapSlotToRow.end());
    EXPECT_GE(it->second.m_nRow, 2);
}

TEST_F(FormArrangementTest, AFallenSoldierOfTheLastRowIsNotReplaced)
{
    const int nType = FindFormation(2, 2);
    ASSERT_GE(nType, 0);
    const SFormationLayout* pRecord = CForm::GetFormationRecord(nType);
    CForm* pForm = MakeIdleTroop(pRecord->m_nCapacity, nType);
    const int nLastRow = pRecord->m_nRowCount - 1;
    const int nSlot = SlotAt(nType, nLastRow, 0);
    CIdleSoldier* pFallen = Soldier(pForm, nSlot);
    ASSERT_NE(pFallen, nullptr);
    pFallen->Kill();
    EXPECT_EQ(Soldier(pForm, nSlot), pFallen);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        EXPECT_FALSE(static_cast<CIdleSoldier*>(pForm->GetUnit(i))->m_fCatchingUp);
}

TEST_F(FormArrangementTest, SoldiersNotIdleLongEnoughStayInTheirSlots)
{
    const int nType = FindFormation(2, 2);
    ASSERT_GE(nType, 0);
    CForm* pForm = MakeIdleTroop(CForm::GetFormationRecord(nType)->m_nCapacity, nType);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        static_cast<CIdleSoldier*>(pForm->GetUnit(i))->m_flIdleTime =
            gpConstArray->GetFloat(UNIT_ENNYI_TETLENSEG_UTAN_INDUL_EL_MASIK_FORMACIOBELI_HELYRE) * 0.5f;
    const int nFront = SlotAt(nType, 0, 0);
    CIdleSoldier* pFallen = Soldier(pForm, nFront);
    pFallen->Kill();
    EXPECT_EQ(Soldier(pForm, nFront), pFallen);
}

TEST_F(FormArrangementTest, AFormOnAnothersPlaceStepsAside)
{
    CForm* pStanding = MakeStanding(PlayerA(), 6, 500.0f, 500.0f);
    CForm* pArriving = MakeStanding(PlayerA(), 6, 500.0f, 520.0f);
    EXPECT_EQ(pArriving->FindOverlappingForm(pArriving->GetCell()), pStanding);
    EXPECT_TRUE(pArriving->StepAside(false));
    EXPECT_EQ(pArriving->GetState(), CForm::STATE_MOVING);
    ASSERT_EQ(pArriving->GetCommandStack().size(), 1u);
    const MovementVertex* pGoal = pArriving->GetCommandStack().front().aTargetPlaces[0];
    // Straight ahead first: the cell the form's size plus the search distance along its facing
    // reaches.
    ASSERT_GT(pArriving->GetSize(), 0);
    const float fAhead = 520.0f + static_cast<float>(pArriving->GetSize()) + gpConstArray->GetFloat(FORM_HELYKERESES_TAVOLSAG);
    EXPECT_EQ(pGoal, gpCore->GetBattleNet()->GetCellAt(500.0f, fAhead));
    EXPECT_EQ(pStanding->GetState(), CForm::STATE_STANDING);
}

TEST_F(FormArrangementTest, AnArmyFormOnAnIdleFormMakesTheOtherMove)
{
    // The member stands behind the idle form, which finds room ahead.
    CForm* pIdle = MakeStanding(PlayerA(), 6, 500.0f, 500.0f);
    CForm* pMember = MakeStanding(PlayerA(), 6, 500.0f, 480.0f);
    CArmy* pArmy = PlayerA()->CreateArmy();
    pArmy->AddForm(pMember);
    pMember->SetArmy(pArmy);
    EXPECT_FALSE(pMember->StepAside(false));
    EXPECT_EQ(pMember->GetState(), CForm::STATE_STANDING);
    EXPECT_EQ(pIdle->GetState(), CForm::STATE_MOVING);
}

// A form waits for its soldiers while their centre lags far behind it on the ground; a soldier
// whose place lies beyond the net's edge stands at the net's off-net height, which is no lag: the
// form goes on, where a form of real size near the edge would otherwise wait for ever.
TEST_F(FormArrangementTest, AFormWaitsForSoldiersFarBehindButNotForOneOffTheNetsHeight)
{
    const struct
    {
        const char* pszWhat;
        VECTOR vStraggler;
        bool bWaits;
    } cases[] = {
        {"with its soldiers", VECTOR(400.0f, 400.0f, 0.0f), false},
        {"a soldier at the off-net height", VECTOR(400.0f, 400.0f, C_Halo::HEIGHT_OFF_NET), false},
        {"a soldier far behind on the ground", VECTOR(400.0f, -60000.0f, 0.0f), true},
    };
    for (const auto& c : cases)
    {
        CForm* pForm = MakeTroop(PlayerA(), 0, 400.0f, 400.0f);
        for (const VECTOR& v : {VECTOR(400.0f, 400.0f, 0.0f), c.vStraggler})
        {
            CIdleSoldier* pUnit = new CIdleSoldier();
            pUnit->m_Properties = *GetUnitTypeProperties(FOOT_TYPE);
            pForm->AddUnit(pUnit);
            pUnit->StandAt(v);
        }
        pForm->SetPositionDir(SPositionDir(400.0f, 400.0f, 0.0f, 0.0f, 1.0f, 0.0f));
        pForm->SetTargetPosition(VECTOR(400.0f, 900.0f, 0.0f));
        pForm->SetBaseSpeed(20.0f);
        ASSERT_EQ(pForm->GetCentre().z, 0.5f * c.vStraggler.z) << c.pszWhat;
        SPositionDir out;
        bool bTurned = false;
        EXPECT_EQ(pForm->Move(1000.0f, out, bTurned, true), IMovingUnit::MOVE_GOING) << c.pszWhat;
        if (c.bWaits)
            EXPECT_EQ(out.m_vPosition, pForm->GetPosition()) << c.pszWhat;
        else
            EXPECT_GT(out.m_vPosition.y, 400.0f) << c.pszWhat;
    }
}

// The centre is the mean of the living soldiers' places added up in the list's order, wherever
// the fallen lie in the list and however often it is asked between deaths. The places are far
// apart in size, so a sum in any other order, or one that counts a fallen soldier or misses a
// living one, comes out different.
TEST_F(FormArrangementTest, TheCentreIsTheMeanOfTheLivingAddedUpInTheListsOrder)
{
    const VECTOR aPlaces[] = {VECTOR(0.1f, 7.0f, 0.3f),       VECTOR(1.0e6f, -3.0e5f, 2.0f),
                              VECTOR(-1.0e6f, 3.0e5f, -2.0f), VECTOR(0.3f, 0.7f, 1.0e-3f),
                              VECTOR(7.7f, -1.0e-2f, 5.0e4f), VECTOR(123.456f, 9.0e5f, -5.0e4f),
                              VECTOR(3.0e5f, 1.0e-3f, 0.25f)};
    constexpr int SOLDIERS = 7;
    // Two rounds of deaths, the centre asked twice after each.
    const struct
    {
        const char* pszWhat;
        std::vector<int> anFirst;
        std::vector<int> anThen;
    } cases[] = {
        {"none fall", {}, {}},
        {"the first, then the next", {0}, {1}},
        {"one in the middle, then the last", {3}, {6}},
        {"the last, then the first", {6}, {0}},
        {"two apart, then one between", {1, 5}, {3}},
        {"all but the last", {0, 1, 2}, {3, 4, 5}},
        {"all", {2, 4}, {0, 1, 3, 5, 6}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CForm* pForm = MakeTroop(PlayerA(), 0, 400.0f, 400.0f);
        for (const VECTOR& v : aPlaces)
        {
            CIdleSoldier* pUnit = new CIdleSoldier();
            pUnit->m_Properties = *GetUnitTypeProperties(FOOT_TYPE);
            pForm->AddUnit(pUnit);
            pUnit->StandAt(v);
        }
        ASSERT_EQ(pForm->GetUnitCount(), SOLDIERS);
        const auto expected = [&]
        {
            VECTOR vSum;
            int nLiving = 0;
            for (int i = 0; i < SOLDIERS; ++i)
                if (pForm->GetUnit(i)->IsAlive())
                {
                    vSum += pForm->GetUnit(i)->GetPosition();
                    ++nLiving;
                }
            if (nLiving == 0)
                return pForm->GetPosition();
            vSum *= 1.0f / static_cast<float>(nLiving);
            return vSum;
        };
        const auto expectCentre = [&]
        {
            for (int nAsked = 0; nAsked < 2; ++nAsked)
            {
                const VECTOR vCentre = pForm->GetCentre();
                const VECTOR vExpected = expected();
                EXPECT_EQ(std::bit_cast<std::uint32_t>(vCentre.x), std::bit_cast<std::uint32_t>(vExpected.x));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(vCentre.y), std::bit_cast<std::uint32_t>(vExpected.y));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(vCentre.z), std::bit_cast<std::uint32_t>(vExpected.z));
            }
        };
        expectCentre();
        for (const auto* pDeaths : {&c.anFirst, &c.anThen})
        {
            for (const int i : *pDeaths)
                pForm->GetUnit(i)->Kill();
            expectCentre();
        }
    }
}

// A form of an army goes back to its place in the army unless a form it steps aside from holds
// that place: sent onto it, it would step aside again, and back, for ever.
TEST_F(FormArrangementTest, AnArmyFormStaysOffItsPlaceWhileAFormItGivesWayToHoldsIt)
{
    const struct
    {
        const char* pszWhat;
        bool bHolder;
        bool bHolderInArmy;
        bool bGoes;
    } cases[] = {
        {"a free place", false, false, true},
        {"a standing form of another army", true, true, false},
        {"an idle form of no army, which steps aside itself", true, false, true},
    };
    float x = 150.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CForm* pMember = MakeStanding(PlayerA(), 6, x, 150.0f);
        CArmy* pArmy = PlayerA()->CreateArmy();
        pArmy->AddForm(pMember);
        pMember->SetArmy(pArmy);
        pArmy->SetPosition(VECTOR(x, 600.0f, 0.0f) - pArmy->GetSlotOffset(0));
        if (c.bHolder)
        {
            CForm* pHolder = MakeStanding(PlayerA(), 6, x, 600.0f);
            if (c.bHolderInArmy)
            {
                CArmy* pOther = PlayerA()->CreateArmy();
                pOther->AddForm(pHolder);
                pHolder->SetArmy(pOther);
            }
        }
        pMember->SereghelyreMegyunkHaKell();
        EXPECT_EQ(pMember->GetCommandStack().size(), c.bGoes ? 1u : 0u);
        x += 300.0f;
    }
}

// Played frame by frame: the form that stepped aside off its army place, held by another army's
// form, settles where it stepped to and stays there.
TEST_F(FormArrangementTest, AFormSteppedAsideOffItsHeldArmyPlaceSettlesThere)
{
    CForm* pHolder = MakeStanding(PlayerA(), 6, 500.0f, 500.0f);
    CArmy* pHolders = PlayerA()->CreateArmy();
    pHolders->AddForm(pHolder);
    pHolder->SetArmy(pHolders);
    pHolders->SetPosition(VECTOR(500.0f, 500.0f, 0.0f) - pHolders->GetSlotOffset(0));
    CForm* pMember = MakeStanding(PlayerA(), 6, 500.0f, 520.0f);
    CArmy* pArmy = PlayerA()->CreateArmy();
    pArmy->AddForm(pMember);
    pMember->SetArmy(pArmy);
    pArmy->SetPosition(VECTOR(500.0f, 520.0f, 0.0f) - pArmy->GetSlotOffset(0));
    ASSERT_TRUE(pMember->StepAside(false));
    for (int i = 0; i < 600 && pMember->GetState() != CForm::STATE_STANDING; ++i)
        RunFrame();
    ASSERT_EQ(pMember->GetState(), CForm::STATE_STANDING);
    const VECTOR vSettled = pMember->GetPosition();
    EXPECT_GT(PointDistance(vSettled, pHolder->GetPosition()), 100.0f);
    // It may turn to its army's facing where it stands, but never walks off again.
    for (int i = 0; i < 600; ++i)
    {
        RunFrame();
        ASSERT_NE(pMember->GetState(), CForm::STATE_MOVING) << "frame " << i;
    }
    EXPECT_EQ(pMember->GetState(), CForm::STATE_STANDING);
    EXPECT_EQ(pMember->GetPosition(), vSettled);
}

TEST_F(FormArrangementTest, NoOverlapNoStep)
{
    CForm* pAlone = MakeStanding(PlayerA(), 6, 500.0f, 500.0f);
    MakeStanding(PlayerA(), 6, 100.0f, 900.0f);
    EXPECT_FALSE(pAlone->StepAside(false));
    EXPECT_TRUE(pAlone->GetCommandStack().empty());
    // A stop of a standing form looks for a place to step aside to, and has none to leave.
    PlayerA()->ExecuteCommand(Order(pAlone, CT_FORMSTOP), true);
    EXPECT_EQ(pAlone->GetState(), CForm::STATE_STANDING);
}

// A form that has not moved keeps its box until the ground changes, and a heading is told
// apart from its mirror across the x axis down to the sign of a zero.
TEST_F(FormArrangementTest, TheBoxOfAFormStandingStillFollowsTheGroundAndTheHeading)
{
    CForm* pForm = MakeStanding(PlayerA(), 6, 300.0f, 300.0f);
    const CBoundBox& box = *pForm->GetBoundBox();
    pForm->UpdateBoundBoxAt(nullptr);
    EXPECT_EQ(box.GetMinHeight(), 0.0f);
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 100; ++c)
            m_net.GetCellAtColRow(c, r)->height = 40;
    m_net.NoteGroundChanged();
    pForm->UpdateBoundBoxAt(nullptr);
    EXPECT_EQ(box.GetMinHeight(), 40.0f);
    EXPECT_EQ(box.GetMaxHeight(), 70.0f);
    EXPECT_EQ(box.GetCentre().z, 40.0f);

    const VECTOR vSize(pForm->GetFrontage() * 0.5f, pForm->GetDepth() * 0.5f, 30.0f);
    for (const float fY : {0.0f, -0.0f, 0.0f, 1.0f, 1.0f})
    {
        const VECTOR vHeading(-1.0f, fY, 0.0f);
        pForm->UpdateBoundBoxAt(&vHeading);
        CBoundBox expected;
        expected.Set(box.GetCentre(), vSize, vHeading, true);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(box.GetCorner(i)), std::bit_cast<std::uint64_t>(expected.GetCorner(i)))
                << fY << " corner " << i;
        }
    }
}

// The box's footprint is the frontage and the depth to the bit: every formation and one outside
// them, living counts about the footprint rows' limits, spacings that differ, a foot soldier's
// form and a rider's.
TEST_F(FormArrangementTest, TheFootprintIsTheFrontageAndTheDepth)
{
    CForm* pForm = MakeStanding(PlayerA(), 12, 300.0f, 300.0f);
    pForm->m_fSpacingA = 3.0f;
    pForm->m_fSpacingB = 7.0f;
    CUnit* pRepresentative = pForm->GetRepresentativeUnit();
    for (const UINT nFightKind : {1u, 0u})
        for (int nType = -1; nType <= FORMATION_TYPE_COUNT; ++nType)
            for (const int nLiving : {0, 1, 4, 5, 9, 10, 12, 16, 25, 40, 100, 100000})
            {
                pRepresentative->m_Properties.m_nFightKind = nFightKind;
                pForm->m_nFormationType = nType;
                pForm->m_nLivingUnits = nLiving;
                float fFrontage = -1.0f;
                float fDepth = -1.0f;
                pForm->GetFootprint(fFrontage, fDepth);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(fFrontage), std::bit_cast<std::uint32_t>(pForm->GetFrontage()))
                    << nFightKind << " " << nType << " " << nLiving;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(fDepth), std::bit_cast<std::uint32_t>(pForm->GetDepth()))
                    << nFightKind << " " << nType << " " << nLiving;
                // As a target the form is as wide and as deep.
                float fWidth = -1.0f;
                float fTargetDepth = -1.0f;
                CFormEnemy(pForm).GetTargetSize(fWidth, fTargetDepth);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(fWidth), std::bit_cast<std::uint32_t>(fFrontage))
                    << nFightKind << " " << nType << " " << nLiving;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(fTargetDepth), std::bit_cast<std::uint32_t>(fDepth))
                    << nFightKind << " " << nType << " " << nLiving;
            }
    pForm->m_nLivingUnits = 12;
}
} // namespace
