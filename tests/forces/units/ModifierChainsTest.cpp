// The damage-kind table and the ground and weather chains, case by case.

#include "UnitTestSupport.h"
#include "tests/forces/combat/CombatTestSupport.h"

#include "system/forces/units/ModifierChains.h"
#include "system/gamedata/UnitModifiers.h"

using ModifierChainsTest = UnitBattleTest;
using ModifierChainsWeatherTest = CombatTest;

namespace
{
SHaloCell CellOf(int nGround)
{
    SHaloCell cell{};
    cell.SetGroundCode(nGround);
    return cell;
}

// Rows of the state every weather kind starts in, doubling each factor, for type 8, which has
// none of its own; the lists are restored when the rows go.
class CNeutralStateRows
{
public:
    static constexpr EGYSEGTIPUS TYPE = 8;
    CNeutralStateRows()
    {
        const SIDOJARASEGYSEGMODOSITOK row{0, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f}};
        gRainUnitModifiers[TYPE].Add(row);
        gWindUnitModifiers[TYPE].Add(row);
        gDaytimeUnitModifiers[TYPE].Add(row);
    }
    ~CNeutralStateRows()
    {
        BuildRainUnitModifiers();
        gWindUnitModifiers[TYPE].RemoveAll();
        gDaytimeUnitModifiers[TYPE].RemoveAll();
    }
    CNeutralStateRows(const CNeutralStateRows&) = delete;
    CNeutralStateRows& operator=(const CNeutralStateRows&) = delete;
};
} // namespace

TEST(DamageKindTable, LargestEntryOfTheSetBits)
{
    struct
    {
        int nBits;
        int nArmour;
        float fExpected;
    } cases[] = {
        {0, 0, 0.0f}, {1, 0, 1.0f}, {2, 0, 1.6f}, {2, 1, 1.3f}, {2, 2, 1.0f}, {8, 0, 1.0f}, {8, 2, 1.6f},
        {2 | 8, 0, 1.6f}, {2 | 8, 1, 1.3f}, {2 | 8, 2, 1.6f}, {1 | 4, 2, 1.0f}, {16, 0, 0.0f}, {2, 3, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GetDamageKindMultiplier(c.nBits, c.nArmour), c.fExpected) << c.nBits << " " << c.nArmour;
}

TEST_F(ModifierChainsTest, GroundRowsByKind)
{
    CForm* pForm = MakeForm(PlayerA(), 1);
    // Type 13 on sand desert: the tenth factor is 0 (no vigour gain from the soldier's row).
    CUnit* pUnit = pForm->GetUnit(0);
    struct
    {
        int nKind;
        int nValue;
        int nGround;
        bool bUnit;
        int nExpected;
    } cases[] = {
        {GROUND_FORM_VIGOUR, -5, 14, false, -10},
        {GROUND_FORM_VIGOUR, 10, 14, false, 5},
        {GROUND_FORM_VIGOUR, -10, 0, false, -6},
        {GROUND_ARCHERY_HIT, 100, 5, false, 70},
        {GROUND_VOLLEY_DEFENCE, 100, 4, false, 119},
        {GROUND_MORALE, 33, 14, true, 33},
        {GROUND_SHOOTING_DISTANCE, 8000, 2, true, 8000},
        {GROUND_SHOOTING_DISTANCE, 200000, 2, false, 100000},
        {GROUND_SIGHT, 100, 5, false, 0},
        {GROUND_SIGHT, 100, 5, true, 10},
        {GROUND_SIGHT, 100, 2, true, 100},
        {GROUND_ATTACK, 100, 5, true, 60},
        {GROUND_ATTACK, 100, 5, false, 100},
        {GROUND_RESISTANCE, 50, 5, true, 30},
        {GROUND_UNIT_VIGOUR, 10, 14, true, 0},
        {GROUND_UNIT_VIGOUR, -10, 14, true, -10},
        {8, 77, 5, true, 77},
        {13, 77, 5, true, 77},
    };
    for (const auto& c : cases)
    {
        const SHaloCell cell = CellOf(c.nGround);
        EXPECT_EQ(ApplyGroundModifier(c.nKind, c.nValue, &cell, c.bUnit ? pUnit : nullptr, pForm), c.nExpected)
            << "kind " << c.nKind << " value " << c.nValue << " ground " << c.nGround;
    }
    EXPECT_EQ(ApplyGroundModifier(GROUND_FORM_VIGOUR, -5, nullptr, pUnit, pForm), -5) << "no cell";

    // Running doubles the shooting reach before the cap by the value itself.
    const SHaloCell field = CellOf(2);
    pForm->m_nVigour = pForm->m_nMaxVigour = 100; // a tired form could not run
    pForm->SetFlag(CForm::FLAG_RUN, true);
    EXPECT_EQ(ApplyGroundModifier(GROUND_SHOOTING_DISTANCE, 300000, &field, nullptr, pForm), 200000);
}

TEST_F(ModifierChainsTest, WeatherStepsInTurn)
{
    struct
    {
        int nPrecipitation;
        int nWind;
        int nDaytime;
        int nKind;
        int nValue;
        int nExpected;
    } cases[] = {
        {1, 0, 0, WEATHER_MISSILE_RANGE, 1000, 444},
        {3, 0, 0, WEATHER_SHOOTING_DISTANCE, 8000, 3000},
        {3, 0, 1, WEATHER_SHOOTING_DISTANCE, 8000, 1500},
        {2, 0, 0, WEATHER_SHOOTING_DISTANCE, 8000, 5000},
        {2, 0, 0, WEATHER_SHOOTING_DISTANCE, 4000, 4000},
        {0, 2, 0, WEATHER_MISSILE_RANGE, 1000, 100},
        {1, 1, 1, WEATHER_ARCHERY_HIT, 1000, 320},
        {0, 0, 0, WEATHER_SPEED, 30, 30},
        {0, 0, 0, WEATHER_ATTACK, 30, 30},
        {0, 0, 0, 9, 30, 0},
        // Weather states the rules do not know change nothing.
        {7, -1, 5, WEATHER_MISSILE_RANGE, 1000, 1000},
    };
    for (const auto& c : cases)
    {
        m_pCore->SetPrecipitation(static_cast<unsigned int>(c.nPrecipitation));
        m_pCore->SetWind(static_cast<unsigned int>(c.nWind));
        m_pCore->SetTimeOfDay(static_cast<unsigned int>(c.nDaytime));
        EXPECT_EQ(ApplyWeatherModifiers(c.nKind, c.nValue, nullptr, nullptr), c.nExpected)
            << c.nPrecipitation << c.nWind << c.nDaytime << " kind " << c.nKind;
    }
}

// Under weather that changes nothing, each step still hands back what its float works out:
// values past the float's whole numbers round, a unit row of the state applies, unknown kinds
// give 0 and a spell on the chain is heard at every step.
TEST_F(ModifierChainsWeatherTest, NeutralWeatherStillWorksOutEveryStep)
{
    m_pCore->SetPrecipitation(0);
    m_pCore->SetWind(0);
    m_pCore->SetTimeOfDay(0);
    CForm* pForm = MakeTroop(PlayerA(), 1);
    CUnit* pUnit = pForm->GetUnit(0);
    pUnit->m_Properties.m_eType = CNeutralStateRows::TYPE;
    const struct
    {
        int nValue;
        int nRounded;
    } values[] = {
        {0, 0},
        {30, 30},
        {-30, -30},
        {1 << 24, 1 << 24},
        {-(1 << 24), -(1 << 24)},
        {(1 << 24) + 1, 1 << 24},
        {-(1 << 24) - 1, -(1 << 24)},
        {(1 << 24) + 3, (1 << 24) + 4},
        {2147483647, 2147483647},
        {-2147483647 - 1, -2147483647 - 1},
    };
    for (const auto& v : values)
        for (int nKind = -1; nKind <= 9; ++nKind)
        {
            const bool bFloatKind = nKind >= WEATHER_SHOOTING_DISTANCE && nKind <= WEATHER_MISSILE_RANGE;
            const bool bRowKind = nKind >= WEATHER_ATTACK && nKind <= WEATHER_RESISTANCE;
            const int nExpected = bFloatKind ? v.nRounded : (bRowKind ? v.nValue : 0);
            EXPECT_EQ(ApplyWeatherModifiers(nKind, v.nValue, nullptr, pForm), nExpected)
                << "kind " << nKind << " value " << v.nValue;
            EXPECT_EQ(ApplyWeatherModifiers(nKind, v.nValue, pUnit, pForm), nExpected)
                << "kind " << nKind << " value " << v.nValue << " unit without rows";
        }

    {
        // A row of the neutral state doubles every step that reads it.
        const CNeutralStateRows rows;
        EXPECT_EQ(ApplyWeatherModifiers(WEATHER_ATTACK, 30, pUnit, pForm), 240);
        EXPECT_EQ(ApplyWeatherModifiers(WEATHER_SPEED, 30, pUnit, pForm), 240);
        EXPECT_EQ(ApplyWeatherModifiers(WEATHER_SHOOTING_DISTANCE, 30, pUnit, pForm), 30);
        EXPECT_EQ(ApplyWeatherModifiers(WEATHER_ARCHERY_HIT, 30, pUnit, pForm), 30);
    }
    EXPECT_EQ(ApplyWeatherModifiers(WEATHER_ATTACK, 30, pUnit, pForm), 30) << "rows gone";

    Hook(*pForm, MAGIC_EVENT_WEATHER_MODIFIER, [](void* pOut1, void*) { *static_cast<float*>(pOut1) *= 2.0f; });
    EXPECT_EQ(ApplyWeatherModifiers(WEATHER_ARCHERY_HIT, 30, nullptr, pForm), 240);
    EXPECT_EQ(ApplyWeatherModifiers(WEATHER_SHOOTING_DISTANCE, 30, nullptr, pForm), 240);
    EXPECT_EQ(ApplyPrecipitationModifier(WEATHER_MISSILE_RANGE, 30, nullptr, pForm), 60);
    EXPECT_EQ(ApplyWeatherModifiers(WEATHER_ATTACK, 30, nullptr, pForm), 30) << "no row, no event";
}

// The chain is its three steps in turn under every mix of neutral, acting and unknown states,
// also where only one step's list holds a row of the unit's type and where the value is past
// the float's whole numbers.
TEST_F(ModifierChainsWeatherTest, WholeChainIsItsThreeStepsInTurn)
{
    CForm* pForm = MakeTroop(PlayerA(), 1);
    CUnit* pUnit = pForm->GetUnit(0);
    pUnit->m_Properties.m_eType = CNeutralStateRows::TYPE;
    const unsigned int aPrecipitation[] = {0, 1, 4, 0xffffffffu};
    const unsigned int aWind[] = {0, 2, 3};
    const unsigned int aDaytime[] = {0, 1, 2};
    const int aValues[] = {30, -1000, (1 << 24) + 3};
    auto checkAll = [&](const char* pszRows)
    {
        for (unsigned int nPrecipitation : aPrecipitation)
            for (unsigned int nWind : aWind)
                for (unsigned int nDaytime : aDaytime)
                {
                    m_pCore->SetPrecipitation(nPrecipitation);
                    m_pCore->SetWind(nWind);
                    m_pCore->SetTimeOfDay(nDaytime);
                    for (int nKind = -1; nKind <= 9; ++nKind)
                        for (int nValue : aValues)
                            for (CUnit* pAsked : {static_cast<CUnit*>(nullptr), pUnit})
                            {
                                int nInTurn = ApplyPrecipitationModifier(nKind, nValue, pAsked, pForm);
                                nInTurn = ApplyWindModifier(nKind, nInTurn, pAsked, pForm);
                                nInTurn = ApplyDaytimeModifier(nKind, nInTurn, pAsked, pForm);
                                EXPECT_EQ(ApplyWeatherModifiers(nKind, nValue, pAsked, pForm), nInTurn)
                                    << pszRows << " states " << nPrecipitation << " " << nWind << " " << nDaytime
                                    << " kind " << nKind << " value " << nValue << (pAsked ? " unit" : "");
                            }
                }
    };
    checkAll("no rows");
    const SIDOJARASEGYSEGMODOSITOK row{0, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f}};
    gWindUnitModifiers[CNeutralStateRows::TYPE].Add(row);
    checkAll("a wind row");
    gWindUnitModifiers[CNeutralStateRows::TYPE].RemoveAll();
    // The chain must have changed a value somewhere for the comparison to mean anything.
    m_pCore->SetPrecipitation(1);
    m_pCore->SetWind(0);
    m_pCore->SetTimeOfDay(0);
    EXPECT_EQ(ApplyWeatherModifiers(WEATHER_MISSILE_RANGE, 1000, nullptr, pForm), 444);
}

// A zero through the ground stays zero for the kinds that multiply it, but the shooting
// distance takes the smaller of its reach and the value, and a spell on the chain is heard.
TEST_F(ModifierChainsWeatherTest, ZeroThroughTheGroundStaysZeroOnlyWhereNothingElseActs)
{
    CForm* pForm = MakeTroop(PlayerA(), 1);
    CUnit* pUnit = pForm->GetUnit(0);
    pUnit->m_Properties.m_eType = CNeutralStateRows::TYPE;
    const SHaloCell field = CellOf(2);
    STEREPTIPUSEGYSEGMODOSITOK row{};
    row.m_eTerrain = 2;
    for (float& fFactor : row.m_afFactor)
        fFactor = -1.0f;
    gTerrainUnitModifiers[CNeutralStateRows::TYPE].Add(row);
    EXPECT_EQ(ApplyGroundModifier(GROUND_SHOOTING_DISTANCE, 0, &field, pUnit, pForm), -100000) << "reach below zero";
    for (int nKind = 1; nKind <= 13; ++nKind)
        EXPECT_EQ(ApplyGroundModifier(nKind, 0, &field, pUnit, pForm), 0) << "kind " << nKind;
    BuildTerrainUnitModifiers();

    Hook(*pForm, MAGIC_EVENT_GROUND_MODIFIER, [](void* pOut1, void*) { *static_cast<float*>(pOut1) += 5.0f; });
    const int heard[] = {GROUND_ARCHERY_HIT, GROUND_VOLLEY_DEFENCE, GROUND_MORALE, GROUND_FORM_VIGOUR, 8};
    for (int nKind : heard)
        EXPECT_EQ(ApplyGroundModifier(nKind, 0, &field, nullptr, pForm), 5) << "kind " << nKind;
    EXPECT_EQ(ApplyGroundModifier(GROUND_ATTACK, 0, &field, nullptr, pForm), 0) << "no unit row, no event";
}

TEST_F(ModifierChainsTest, ResistanceKeepsAtLeastTheCapsShare)
{
    CForm* pForm = MakeForm(PlayerA(), 1);
    CUnit* pAttacker = pForm->GetUnit(0);
    struct
    {
        int nDamage;
        int nResistance;
        int nExpected;
    } cases[] = {{100, 0, 100}, {100, 30, 70}, {100, 80, 20}, {100, 95, 20}, {100, -20, 120},
                 {7, 50, 3},    {0, 10, 0},    {-5, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyResistance(c.nDamage, c.nResistance, pAttacker, nullptr), c.nExpected)
            << c.nDamage << " " << c.nResistance;
    EXPECT_EQ(ApplyRankBonus(100, 3), 115);
    EXPECT_EQ(ApplyRankBonus(7, 10), 10);
}
