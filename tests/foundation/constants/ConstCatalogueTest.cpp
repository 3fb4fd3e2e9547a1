/*
 * Checks the built-in catalogue of constants and the table that is filled from it when no ini file
 * is present. The catalogue is an ordered list in which a later row may reuse the index of an
 * earlier one; the slot then takes the name, kind, category and value of the later row, while both
 * names still lead to it. The tests derive the expected slots from the raw list and compare them
 * with the table, then pin counts, shared slots and chosen defaults to fixed numbers. A change to
 * the catalogue therefore has to be repeated in these numbers.
 */
#include "system/foundation/constants/ConstArray.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace
{
// The constructor does its reading while the folder still exists. The folder goes away when the
// function returns, and the table lives on without it.
std::unique_ptr<CConstArray> MakeTable()
{
    CTempDir dir; // no ini file: the table holds the catalogue's defaults
    return std::make_unique<CConstArray>();
}

// The registration that a slot keeps: the last one of its index.
std::map<int, const SConstCatalogueEntry*> LastRegistrations()
{
    std::map<int, const SConstCatalogueEntry*> mapLast;
    // Walking the list in order and assigning by index lets a later row replace an earlier one.
    // The pointers stay valid because they refer to the global catalogue itself.
    for (int i = 0; i < gnConstCatalogueCount; ++i)
        mapLast[gaConstCatalogue[i].nIndex] = &gaConstCatalogue[i];
    return mapLast;
}

// Both overloads give the stored 32 bits, so a float default is compared exactly and one
// comparison serves each kind.
std::uint32_t Bits(const CConstArray& table, int nIndex)
{
    return table.GetUInt(nIndex);
}

std::uint32_t Bits(const SConstCatalogueEntry& entry)
{
    return entry.value.uValue;
}
} // namespace

TEST(ConstCatalogue, SizeKindsAndCategoriesAreTheCatalogues)
{
    // 1440 rows fill 1429 slots, so 11 rows reuse an index that was already taken. They are the 11
    // cases of SharedSlotsKeepTheSecondRegistration.
    EXPECT_EQ(gnConstCatalogueCount, 1440);
    const auto mapLast = LastRegistrations();
    EXPECT_EQ(mapLast.size(), 1429u);
    EXPECT_EQ(mapLast.begin()->first, 0);
    EXPECT_EQ(mapLast.rbegin()->first, 2322);

    // The kinds are counted per slot and not per row: 403 + 357 + 669 = 1429. Reading a kind that
    // did not occur creates a 0 in the map, which is what the string check expects.
    std::map<int, int> mapKinds;
    for (const auto& [nIndex, pEntry] : mapLast)
        ++mapKinds[pEntry->nKind];
    EXPECT_EQ(mapKinds[CONSTKIND_FLOAT], 403);
    EXPECT_EQ(mapKinds[CONSTKIND_UINT], 357);
    EXPECT_EQ(mapKinds[CONSTKIND_INT], 669);
    EXPECT_EQ(mapKinds[CONSTKIND_STRING], 0);

    // A name registered twice under one index counts once, in its first category.
    const int anExpected[CONSTCAT_COUNT] = {388, 46, 1,  100, 30, 15, 5, 20, 136, 87,
                                            12,  49, 10, 269, 2,  33, 5, 19, 35,  175};
    // The expected counts add up to 1437, which is 1440 less the three rows that repeat both index
    // and name (slots 100, 2296 and 2297). A row that reuses an index under a new name is still
    // counted.
    std::set<std::pair<int, std::string>> setSeen;
    int anCounts[CONSTCAT_COUNT] = {};
    for (int i = 0; i < gnConstCatalogueCount; ++i)
    {
        const SConstCatalogueEntry& entry = gaConstCatalogue[i];
        // insert reports true in second just for a pair not seen before, so a repeated row adds
        // nothing to its category.
        if (setSeen.insert({entry.nIndex, entry.pszName}).second)
            ++anCounts[entry.nCategory];
    }
    for (int nCategory = 0; nCategory < CONSTCAT_COUNT; ++nCategory)
        EXPECT_EQ(anCounts[nCategory], anExpected[nCategory]) << gsConstCategoryNames[nCategory];
}

// Covers all 2400 slots, of which 971 have no registration. Those must read as nameless, zero, of
// kind float and category Other, so code that walks the table can meet them without a special
// case.
TEST(ConstCatalogue, EverySlotHoldsItsLastRegistrationAndEveryOtherIsEmpty)
{
    const auto pTable = MakeTable();
    const auto mapLast = LastRegistrations();
    for (int nIndex = 0; nIndex < CConstArray::SLOT_COUNT; ++nIndex)
    {
        const CConstArray::CConstSlot& slot = pTable->GetSlot(nIndex);
        const auto it = mapLast.find(nIndex);
        if (it == mapLast.end())
        {
            EXPECT_TRUE(pTable->GetName(nIndex).IsEmpty()) << nIndex;
            EXPECT_EQ(pTable->GetInt(nIndex), 0) << nIndex;
            EXPECT_EQ(slot.m_nKind, CONSTKIND_FLOAT) << nIndex;
            EXPECT_EQ(slot.m_nCategory, CONSTCAT_OTHER) << nIndex;
            continue;
        }
        const SConstCatalogueEntry& entry = *it->second;
        EXPECT_STREQ(pTable->GetName(nIndex), entry.pszName) << nIndex;
        EXPECT_EQ(slot.m_nKind, entry.nKind) << nIndex;
        EXPECT_EQ(slot.m_nCategory, entry.nCategory) << nIndex;
        EXPECT_EQ(Bits(*pTable, nIndex), Bits(entry)) << nIndex;
        EXPECT_FALSE(slot.m_bLocked) << nIndex;
    }
    // Every name registered reaches its own index, the earlier names of shared slots included.
    for (int i = 0; i < gnConstCatalogueCount; ++i)
        EXPECT_EQ(pTable->IndexOf(gaConstCatalogue[i].pszName), gaConstCatalogue[i].nIndex)
            << gaConstCatalogue[i].pszName;
}

// Lists the slots that are registered twice. Name, category and kind must come from the second
// row, but IndexOf has to find the slot by either name, so a lookup by the first name yields the
// value of the second.
TEST(ConstCatalogue, SharedSlotsKeepTheSecondRegistration)
{
    struct SShared
    {
        int nIndex;
        const char* pszFirst;
        const char* pszSecond;
        // Category and kind are those of the second registration.
        int nCategory;
        int nKind;
    };
    const SShared aCases[] = {
        {100, "CORE_SCRIPTINGMODULE_ISMETLES_MSEC", "CORE_SCRIPTINGMODULE_ISMETLES_MSEC", CONSTCAT_STRATEGY,
         CONSTKIND_UINT},
        {702, "BATTLEAI_IMPORTANCE_ATTACKENEMYVL_GUARDED", "BATTLEAI_IMPORTANCE_ATTACKENEMYVL_UNGUARDED",
         CONSTCAT_BATTLEAI, CONSTKIND_INT},
        {1197, "ABILITY_WRATHOFGOD_SEBZES_NOVELESE_UPGRADE_PER_LEVEL_SZAZALEK", "TEREP_48_LEIRAS",
         CONSTCAT_NOSAVELOAD, CONSTKIND_UINT},
        {1387, "SPELL_FEARLESS_HATOIDO_MSEC", "SPELL_FEARLESS_HATOIDO_MSEC_UPGRADE", CONSTCAT_SPELL,
         CONSTKIND_UINT},
        {2060, "ATTACK_INFO_LEVEL_BONUS_PER_RANK_PERCENT", "DEFENSE_INFO_LEVEL_BONUS_PER_RANK_PERCENT",
         CONSTCAT_OTHER, CONSTKIND_INT},
        {2061, "ATTACK_INFO_LEVEL_BONUS_PER_WEAPONRY_PERCENT",
         "DEFENSE_INFO_LEVEL_BONUS_PER_WEAPONRY_PERCENT", CONSTCAT_OTHER, CONSTKIND_INT},
        {2135, "BATTLEAI_DISABLE_AAR_FOR_ORZOSEREG",
         "BATTLEAI_REACHABLE_DISTANCE_MODIFIER_FOR_SHOOTING_RANGE", CONSTCAT_BATTLEAI, CONSTKIND_FLOAT},
        {2145, "SOUND_SWITCHMUSIC_FADOUT_STEPNUM", "SOUND_BATTLEEND_FADOUT_STEPNUM", CONSTCAT_SOUND,
         CONSTKIND_INT},
        {2146, "SOUND_SWITCHMUSIC_FADOUT_STEPDURATION", "SOUND_BATTLEEND_FADOUT_STEPDURATION", CONSTCAT_SOUND,
         CONSTKIND_INT},
        {2296, "SPELL_HEAVYCAVALRY_DAMAGE_BONUS_PERCENT", "SPELL_HEAVYCAVALRY_DAMAGE_BONUS_PERCENT",
         CONSTCAT_SPELL, CONSTKIND_INT},
        {2297, "SPELL_HEAVYCAVALRY_ARMOUR_BONUS_PERCENT", "SPELL_HEAVYCAVALRY_ARMOUR_BONUS_PERCENT",
         CONSTCAT_SPELL, CONSTKIND_INT},
    };
    const auto pTable = MakeTable();
    for (const SShared& shared : aCases)
    {
        EXPECT_EQ(pTable->IndexOf(shared.pszFirst), shared.nIndex);
        EXPECT_EQ(pTable->IndexOf(shared.pszSecond), shared.nIndex);
        EXPECT_STREQ(pTable->GetName(shared.nIndex), shared.pszSecond);
        EXPECT_EQ(pTable->GetSlot(shared.nIndex).m_nCategory, shared.nCategory) << shared.nIndex;
        EXPECT_EQ(pTable->GetSlot(shared.nIndex).m_nKind, shared.nKind) << shared.nIndex;
    }
    EXPECT_EQ(pTable->GetUInt(CORE_SCRIPTINGMODULE_ISMETLES_MSEC), 1000u);
    EXPECT_EQ(pTable->GetInt(702), 5);
    EXPECT_EQ(pTable->GetUIntByName("TEREP_48_LEIRAS"), 2383u);
    // The first name of slot 1197 answers with the 2383 that TEREP_48_LEIRAS put there.
    EXPECT_EQ(pTable->GetUIntByName("ABILITY_WRATHOFGOD_SEBZES_NOVELESE_UPGRADE_PER_LEVEL_SZAZALEK"), 2383u);
    EXPECT_EQ(pTable->GetUInt(1387), 10000u);
    EXPECT_FLOAT_EQ(pTable->GetFloat(2135), 250.0f);
    // 250.0f is stored as 0x437A0000, which GetInt returns as 1132068864. A caller that tests this
    // slot for the value 1 will not find it.
    EXPECT_NE(pTable->GetInt(2135), 1); // the guard army's flag reads the float's bits
    EXPECT_EQ(pTable->GetInt(2145), 4);
    EXPECT_EQ(pTable->GetInt(2146), 250);
    EXPECT_EQ(pTable->GetInt(2296), 4);
    EXPECT_EQ(pTable->GetInt(2297), 4);
}

// Defaults on which other parts of the game rest, read by their named indices.
TEST(ConstCatalogue, DefaultsTheRulesRelyOn)
{
    const auto pTable = MakeTable();
    // The defaults are split into three lists by the getter that suits them, because the getters
    // do not convert: GetInt on a float slot would return its bits.
    const struct
    {
        int nIndex;
        int nValue;
    } aInts[] = {
        {UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_EGYSEGET, 6},
        {UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_OBJEKTUMOT, 8},
        {UNIT_RANG_BONUSZ_SZAZALEK_SZINTENKENT, 5},
        {FORM_NEM_SZALAD_MORALSZAZALEK_ALATT, 20},
        {BATTLE_UNIT_RESISTANCE_MAX_PERCENT, 80},
        {SOUND_FORM_CSILLAPODAS_MAXIMALIS_TAVOLSAG, 2500},
        {ROUTE_STRAIGHTSEGMENT_RESOLUTION, 20},
        {ROUTE_SM_STRAIGHTSEGMENT_RESOLUTION, 100},
        {SPELL_WARCRY_ENEMY_DAMAGE_BONUS_PERCENT, -20},
        {MAGIC_KOD_IDOTARTAM_MSEC, 60000},
        {VARANDELS_MANAMGEMENT_GIVE_GOLD_AFTER_BATTLE_WIN, 10000},
        {VARANDELS_MANAMGEMENT_GIVE_GOLD_AFTER_BATTLE_WIN_MISSION_14, 10000},
        {VARANDELS_MANAMGEMENT_TITLE_CHECK_02_LEVEL_01, 35000},
    };
    for (const auto& item : aInts)
        EXPECT_EQ(pTable->GetInt(item.nIndex), item.nValue) << pTable->GetName(item.nIndex);

    // Both ends of a numbered group are pinned because the values need not run on evenly.
    // TEREP_01_NEV is 2448 and TEREP_60_NEV is 2507, 59 steps apart, but PARTITION_16_DESC is 1991
    // and PARTITION_17_DESC jumps to 2080.
    const struct
    {
        int nIndex;
        unsigned int uValue;
    } aUInts[] = {
        {CORE_PATHSEARCH_ISMETLES_MSEC, 150},
        {NET_COMMANDITEM_DELAY, 10},
        {CM_STARTTYPEINDEX, 0},
        {SYSTEM_ACTIVE_SPELL_GLOBAL_COOLDOWN_TIME_MSEC, 5000},
        {STRATEGYINFO_CATEGORY_TIME_QUEST, 60000},
        {MULTIPLAYER_MIN_VL_FOR_WIN, 3},
        {TEREP_01_LEIRAS, 2336},
        {TEREP_60_LEIRAS, 2447},
        {TEREP_60_NEV, 2507},
        {MULTIPLAYER_MAP3_NAME, 3403},
        {LOCATION_EXETER_LEIRAS, 2840},
        {PARTITION_16_DESC, 1991},
        {PARTITION_17_DESC, 2080},
        {PARTITION_36_DESC, 2099},
    };
    for (const auto& item : aUInts)
        EXPECT_EQ(pTable->GetUInt(item.nIndex), item.uValue) << pTable->GetName(item.nIndex);

    const struct
    {
        int nIndex;
        float fValue;
    } aFloats[] = {
        {FORM_MINROTATEANGLE, 0.05235988f},
        {FORM_DEFAULT_SIZE_UNIT, 6.0f},
        {FORM_FAL_MERETSZORZO, 1.6f},
        {FORM_PROBA_MERETSZORZO, 1.0f},
        {ENGINE_GRASSREMOVE_DISTANCE_MAX, 6000},
        {MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_VERYHARD, 1.2f},
        {ROUTE_SM_CURVEDSEGMENT_RATIO, 0.2f},
    };
    // The comparison is exact, without the tolerance of EXPECT_FLOAT_EQ, so the literals have to
    // round to the very float that the catalogue holds.
    for (const auto& item : aFloats)
        EXPECT_EQ(pTable->GetFloat(item.nIndex), item.fValue) << pTable->GetName(item.nIndex);
}

TEST(ConstCatalogue, SlotsTheRulesReadButNobodyRegistersReadZero)
{
    const auto pTable = MakeTable();
    // Most of these are gaps below the last registered index, 2322. 2323 is the first slot after
    // it and 2399 is the last slot of the table.
    for (const int nIndex : {2245, 2248, 2249, 2250, 2305, 2306, 2323, 2399})
    {
        EXPECT_EQ(pTable->GetInt(nIndex), 0) << nIndex;
        EXPECT_TRUE(pTable->GetName(nIndex).IsEmpty()) << nIndex;
    }
}
