// The attack interval a soldier keeps between fight steps against the interval worked out
// afresh, while every input it reads changes one at a time, and with a spell that answers the
// chains.

#include "tests/forces/combat/CombatTestSupport.h"

#include "system/forces/units/ModifierChains.h"
#include "system/gamedata/UnitModifiers.h"
#include "system/gamedata/UnitTemplates.h"

#include <array>
#include <memory>
#include <ostream>

namespace
{
class AttackIntervalTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        m_pForm = MakeTroop(PlayerA(), 1);
        m_pKept = m_pForm->GetUnit(0);
        m_pKept->SetCell(&m_cell);
    }

    static void Arm(CUnit& unit, float flSeconds)
    {
        unit.SetWeapon(0, new SWeaponDesc(10, 1, 0, 0, flSeconds, 10, 0, 0, WEAPON_KIND_MELEE, 0));
        unit.SetWeapon(1, nullptr);
        unit.SetCurrentWeapon(0);
    }

    // A soldier who has never worked out his interval, standing where the kept one stands.
    std::unique_ptr<CUnit> FreshTwin(bool bOnCell)
    {
        auto pFresh = std::make_unique<CUnit>();
        pFresh->m_Properties = m_pKept->m_Properties;
        pFresh->SetForm(m_pForm, 0);
        pFresh->SetCell(bOnCell ? &m_cell : nullptr);
        Arm(*pFresh, WeaponAttackInterval(*m_pKept->GetCurrentWeapon()));
        return pFresh;
    }

    CForm* m_pForm = nullptr;
    CUnit* m_pKept = nullptr;
    SHaloCell m_cell{};
};

// Rows for type 8, which has none of its own, that make every ground code and weather state
// the interval reads change it; the lists are restored when the test ends.
class CIntervalRows
{
public:
    static constexpr EGYSEGTIPUS TYPE = 8;
    CIntervalRows()
    {
        for (int nGround : {3, 20, 31})
            gTerrainUnitModifiers[TYPE].Add(
                TerrainRow(nGround, 0.5f + 0.25f * static_cast<float>(nGround % 4)));
        gRainUnitModifiers[TYPE].Add(WeatherRow(2, 1.5f));
        gRainUnitModifiers[TYPE].Add(WeatherRow(3, 0.7f));
        gWindUnitModifiers[TYPE].Add(WeatherRow(2, 2.0f));
        gDaytimeUnitModifiers[TYPE].Add(WeatherRow(1, 0.6f));
    }
    ~CIntervalRows()
    {
        BuildTerrainUnitModifiers();
        BuildRainUnitModifiers();
        gWindUnitModifiers[TYPE].RemoveAll();
        gDaytimeUnitModifiers[TYPE].RemoveAll();
    }
    CIntervalRows(const CIntervalRows&) = delete;
    CIntervalRows& operator=(const CIntervalRows&) = delete;

private:
    static STEREPTIPUSEGYSEGMODOSITOK TerrainRow(int nGround, float fInterval)
    {
        STEREPTIPUSEGYSEGMODOSITOK row{};
        row.m_eTerrain = nGround;
        for (float& fFactor : row.m_afFactor)
            fFactor = 1.0f;
        row.m_afFactor[GROUND_ATTACK_INTERVAL - 6] = fInterval;
        return row;
    }
    static SIDOJARASEGYSEGMODOSITOK WeatherRow(int nState, float fInterval)
    {
        SIDOJARASEGYSEGMODOSITOK row{};
        row.m_nState = nState;
        for (float& fFactor : row.m_afFactor)
            fFactor = 1.0f;
        row.m_afFactor[WEATHER_ATTACK_INTERVAL - 4] = fInterval;
        return row;
    }
};

// What the interval reads, as the test sets it.
struct SIntervalInputs
{
    EGYSEGTIPUS eType = CIntervalRows::TYPE;
    float flSeconds = 7.0f;
    int nVigour = 100;
    unsigned int nPrecipitation = 0;
    unsigned int nWind = 0;
    unsigned int nTimeOfDay = 0;
    int nGround = 3; // -1: off the grid
};

std::ostream& operator<<(std::ostream& out, const SIntervalInputs& in)
{
    return out << "type " << in.eType << " seconds " << in.flSeconds << " vigour " << in.nVigour
               << " weather " << in.nPrecipitation << in.nWind << in.nTimeOfDay << " ground " << in.nGround;
}

TEST_F(AttackIntervalTest, KeptIntervalFollowsEveryInputAsTheFreshOne)
{
    const CIntervalRows rows;
    const auto set = [this](const SIntervalInputs& in)
    {
        m_pKept->m_Properties.m_eType = in.eType;
        Arm(*m_pKept, in.flSeconds);
        SetVigour(*m_pForm, in.nVigour, 100);
        m_pCore->SetPrecipitation(in.nPrecipitation);
        m_pCore->SetWind(in.nWind);
        m_pCore->SetTimeOfDay(in.nTimeOfDay);
        if (in.nGround >= 0)
            m_cell.SetGroundCode(in.nGround);
        m_pKept->SetCell(in.nGround >= 0 ? &m_cell : nullptr);
    };

    // 7 s: ground 3 makes 8, rain 12, wind 24 and dusk 14.
    SIntervalInputs dusk;
    dusk.nPrecipitation = 2;
    dusk.nWind = 2;
    dusk.nTimeOfDay = 1;
    set(dusk);
    EXPECT_FLOAT_EQ(m_pKept->GetAttackInterval(), 14.0f);

    // From every base, each input alone takes each of its values, right after the base was
    // worked out: a kept interval that missed that input would answer the base's.
    using Change = void (*)(SIntervalInputs&, int);
    const struct
    {
        Change change;
        int nValues;
    } aChanges[] = {
        // Types with rows for every input, with ground and precipitation rows, with ground rows
        // only, no type and one past the kept fields.
        {[](SIntervalInputs& in, int i) {
             in.eType = std::array<EGYSEGTIPUS, 5>{8, 57, 13, UNIT_TYPE_NONE, 200}[i];
         },
         5},
        // Seconds of other bits that truncate alike, and both zeros.
        {[](SIntervalInputs& in, int i) {
             in.flSeconds = std::array{7.0f, 4.0f, 2.9f, 0.0f, 7.9f, -0.0f}[i];
         },
         6},
        {[](SIntervalInputs& in, int i) {
             in.nVigour = std::array{100, 37, 0}[i];
         },
         3},
        {[](SIntervalInputs& in, int i) { in.nPrecipitation = static_cast<unsigned int>(i == 5 ? 9 : i); },
         6},
        {[](SIntervalInputs& in, int i) { in.nWind = static_cast<unsigned int>(i == 4 ? 8 : i); }, 5},
        {[](SIntervalInputs& in, int i) { in.nTimeOfDay = static_cast<unsigned int>(i == 3 ? 8 : i); }, 4},
        {[](SIntervalInputs& in, int i) { in.nGround = i - 1; }, 33},
    };
    int nCases = 0;
    for (EGYSEGTIPUS eType : {8u, 57u})
        for (int nGround : {3, 20, 31, 2, -1})
            for (unsigned int nWeather : {0u, 1u, 2u, 3u})
            {
                SIntervalInputs base;
                base.eType = eType;
                base.nGround = nGround;
                base.nPrecipitation = base.nWind = nWeather;
                base.nTimeOfDay = nWeather % 2;
                for (const auto& c : aChanges)
                    for (int i = 0; i < c.nValues; ++i)
                    {
                        set(base);
                        m_pKept->GetAttackInterval();
                        SIntervalInputs changed = base;
                        c.change(changed, i);
                        set(changed);
                        ASSERT_EQ(m_pKept->GetAttackInterval(),
                                  FreshTwin(changed.nGround >= 0)->GetAttackInterval())
                            << changed;
                        ++nCases;
                    }
            }
    EXPECT_EQ(nCases, 2 * 5 * 4 * (5 + 6 + 3 + 6 + 5 + 4 + 33));
}

// The kept interval is the weapon in hand's: two weapons taken up in turn, then an empty hand.
TEST_F(AttackIntervalTest, KeptIntervalFollowsTheWeaponInHand)
{
    const CIntervalRows rows;
    m_pKept->m_Properties.m_eType = CIntervalRows::TYPE;
    m_cell.SetGroundCode(3);
    const auto weapon = [](float flSeconds)
    { return new SWeaponDesc(10, 1, 0, 0, flSeconds, 10, 0, 0, WEAPON_KIND_MELEE, 0); };
    m_pKept->SetWeapon(0, weapon(7.0f));
    m_pKept->SetWeapon(1, weapon(4.0f));
    for (const int nHand : {0, 1, 1, 0, 0, 1, 0})
    {
        m_pKept->SetCurrentWeapon(nHand);
        ASSERT_EQ(m_pKept->GetAttackInterval(), FreshTwin(true)->GetAttackInterval()) << "hand " << nHand;
    }
    auto pUnarmed = FreshTwin(true);
    EXPECT_NE(pUnarmed->GetAttackInterval(), 0.0f);
    pUnarmed->SetWeapon(0, nullptr);
    m_pKept->SetWeapon(0, nullptr);
    EXPECT_EQ(m_pKept->GetAttackInterval(), pUnarmed->GetAttackInterval());
    EXPECT_EQ(m_pKept->GetAttackInterval(), 0.0f);
}

// The fatigue's lengthening, as its terms give it: the percent of the form's vigour under its
// ceiling, in steps of the table's percent, each adding the table's percent of the seconds.
float FatiguedSeconds(int nVigour, int nMaxVigour, int nSeconds)
{
    const int nPercent =
        nMaxVigour == 0 ? 0 : static_cast<int>(static_cast<float>(nVigour) / static_cast<float>(nMaxVigour) * 100.0f);
    const int nStep = gpConstArray->GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYI_SZAZALEKONKENT);
    const int nAdded = gpConstArray->GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYIVEL);
    const int nFatigue = nAdded * (nStep != 0 ? (100 - nPercent) / nStep : 0) + 100;
    return static_cast<float>(nFatigue) * static_cast<float>(nSeconds) * 0.01f;
}

// Soldiers of two forms ask in turn while each term of the fatigue changes alone: the vigour,
// the ceiling (also to the same percent by other numbers, and to none), the seconds, the
// table's two terms; a soldier without a form is fatigued by none. An interval kept from an
// earlier ask that missed a term would answer that ask's.
TEST_F(AttackIntervalTest, FatigueFollowsEveryTermAsWorkedOutFromThem)
{
    const int nStepWas = gpConstArray->GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYI_SZAZALEKONKENT);
    const int nAddedWas = gpConstArray->GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYIVEL);
    CForm* pOther = MakeTroop(PlayerA(), 1);
    CUnit* pOtherUnit = pOther->GetUnit(0);
    m_pKept->m_Properties.m_eType = CIntervalRows::TYPE;
    pOtherUnit->m_Properties.m_eType = CIntervalRows::TYPE;
    pOtherUnit->SetCell(&m_cell);
    CUnit formless;
    formless.m_Properties = m_pKept->m_Properties;
    formless.SetCell(&m_cell);
    const struct
    {
        int nForm; // 0 the kept soldier's, 1 the other's, 2 none
        int nVigour;
        int nMaxVigour;
        int nSeconds;
        int nStep;
        int nAdded;
    } aCases[] = {
        {0, 100, 100, 7, 10, 10}, {0, 37, 100, 7, 10, 10}, {0, 37, 100, 7, 10, 10}, {1, 37, 100, 7, 10, 10},
        {1, 37, 100, 4, 10, 10},  {0, 37, 100, 4, 10, 10}, {0, 74, 200, 4, 10, 10}, {0, 74, 100, 4, 10, 10},
        {0, 74, 0, 4, 10, 10},    {0, 0, 100, 4, 10, 10},  {0, 0, 100, 4, 7, 10},   {0, 0, 100, 4, 7, 25},
        {0, 0, 100, 4, 0, 25},    {2, 0, 100, 4, 7, 25},   {0, 0, 100, 4, 7, 25},   {1, 0, 100, 4, 7, 25},
    };
    // A write to the table changes its stamp, so the terms are written only where they change.
    int nStep = -1;
    int nAdded = -1;
    for (const auto& c : aCases)
    {
        if (c.nStep != nStep)
            gpConstArray->SetIntByIndex(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYI_SZAZALEKONKENT, nStep = c.nStep);
        if (c.nAdded != nAdded)
            gpConstArray->SetIntByIndex(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYIVEL, nAdded = c.nAdded);
        CUnit& unit = c.nForm == 0 ? *m_pKept : c.nForm == 1 ? *pOtherUnit : formless;
        if (c.nForm < 2)
            SetVigour(*unit.GetForm(), c.nVigour, c.nMaxVigour);
        Arm(unit, static_cast<float>(c.nSeconds));
        unit.GetAttackInterval();
        EXPECT_EQ(unit.GetAttackInterval(),
                  c.nForm < 2 ? FatiguedSeconds(c.nVigour, c.nMaxVigour, c.nSeconds) : FatiguedSeconds(1, 1, c.nSeconds))
            << "form " << c.nForm << " vigour " << c.nVigour << "/" << c.nMaxVigour << " seconds " << c.nSeconds
            << " terms " << c.nStep << " " << c.nAdded;
    }
    gpConstArray->SetIntByIndex(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYI_SZAZALEKONKENT, nStepWas);
    gpConstArray->SetIntByIndex(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYIVEL, nAddedWas);
}

TEST_F(AttackIntervalTest, SpellOnTheWeatherChainIsHeardEachTime)
{
    m_pKept->m_Properties.m_eType = 57;
    Arm(*m_pKept, 4.0f);
    SetVigour(*m_pForm, 100, 100);
    m_pCore->SetPrecipitation(1);
    m_cell.SetGroundCode(2);
    const float flQuiet = m_pKept->GetAttackInterval();

    // The spell doubles the interval's weather steps, then stops answering.
    bool bAnswers = true;
    Hook(*m_pForm, MAGIC_EVENT_WEATHER_MODIFIER,
         [&bAnswers](void* pOut1, void*)
         {
             if (bAnswers)
                 *static_cast<float*>(pOut1) *= 2.0f;
         });
    const float flHeard = m_pKept->GetAttackInterval();
    EXPECT_GT(flHeard, flQuiet);
    EXPECT_EQ(m_pKept->GetAttackInterval(), flHeard);
    bAnswers = false;
    EXPECT_EQ(m_pKept->GetAttackInterval(), flQuiet);
    bAnswers = true;
    EXPECT_EQ(m_pKept->GetAttackInterval(), flHeard);
}

} // namespace
