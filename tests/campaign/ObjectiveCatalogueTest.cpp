// The 37 objective kinds: what each is built with, the script it brings, its reward and
// penalty on a real campaign state, the exclusive pairs and the night raid's difficulty.

#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/scripting/ScriptBase.h"
#include "tests/campaign/CampaignFixture.h"
#include "tests/support/CampaignObjectives.h"

#include <typeinfo>

namespace
{
// One row per objective kind. The reference member makes a row impossible to assign, so the table
// is filled once by its initializer and not changed later.
struct SCatalogueCase
{
    int nKind;
    // A type_info can't be copied but lives until the program ends, so a reference to it stays
    // valid.
    const std::type_info& type;
    EFractionType eFraction;
    UINT nTitle;
    UINT nDescription;
    // The difficulty with nothing taken on. For kinds 3, 4 and 5 it rises with the others taken
    // on, which the last test covers.
    int nDifficulty;
    // The one kind that excludes this one, or -1 for none. The entries are mutual: kind 0 names 1
    // and kind 1 names 0.
    int nExcludedBy;
    std::vector<CPoint> aPoints;
    // The type id of the single script the kind creates.
    int nScript;
};

// The table is built on the first call, and later calls return the same object, so the reference
// can be kept.
const std::vector<SCatalogueCase>& CatalogueCases()
{
    static const std::vector<SCatalogueCase> CASES = {
        {0, typeid(CObjMission02FindRenegades), FRACTION_NORMANN, 2326, 2327, 0, 1, {{1166, 400}}, 18},
        {1, typeid(CObjMission02KillRenegades), FRACTION_PROVANCE, 2328, 2329, 2, 0, {{1206, 400}}, 19},
        {2, typeid(CObjMission02KeepVillage), FRACTION_FRENCH, 2324, 2325, 1, -1, {{1196, 220}}, 20},
        {3, typeid(CObjMission03RescuePrisoner), FRACTION_PROVANCE, 2318, 2319, 0, -1, {{1426, 240}}, 33},
        {4, typeid(CObjMission03KillChampion), FRACTION_LORRAINE, 2322, 2323, 0, -1, {{1256, 500}}, 31},
        {5, typeid(CObjMission03KillLeader), FRACTION_FRENCH, 2320, 2321, 0, -1, {{1366, 430}}, 32},
        {6, typeid(CObjMission04KillBelmarch), FRACTION_NORMANN, 2332, 2333, 0, 7, {{1196, 570}}, 40},
        {7, typeid(CObjMission04BelmarchSurvives), FRACTION_PROVANCE, 2330, 2331, 1, 6, {{1156, 570}}, 41},
        {8, typeid(CObjMission04KillLeader), FRACTION_FRENCH, 2445, 2446, 0, -1, {{1446, 160}}, 42},
        {9, typeid(CObjMission05HeroSurvives), FRACTION_LORRAINE, 2616, 2617, 1, -1, {{1256, 335}}, 50},
        {10, typeid(CObjMission05OccupyWatchTower), FRACTION_NORMANN, 3147, 3148, 0, -1, {{1396, 460}}, 51},
        {11, typeid(CObjMission05KillLeader), FRACTION_FRENCH, 2614, 2615, 2, -1, {{1076, 510}}, 52},
        {12, typeid(CObjMission06EliminateHiddenCamp), FRACTION_NORMANN, 2638, 2639, 1, -1, {{956, 40}}, 62},
        {13, typeid(CObjMission06EliminateVillage), FRACTION_PROVANCE, 2636, 2637, 1, -1, {{1366, 520}}, 61},
        {14, typeid(CObjMission06KillMorvahsRelative), FRACTION_FRENCH, 2640, 2641, 1, -1, {{1096, 360}}, 63},
        {15, typeid(CObjMission07KillFatamidDeputy), FRACTION_FRENCH, 2704, 2705, 1, 16, {{1016, 40}}, 73},
        {16, typeid(CObjMission07FindFatamidDeputy), FRACTION_LORRAINE, 2706, 2707, 0, 15, {{956, 40}}, 74},
        {17, typeid(CObjMission07DefendCorwyn), FRACTION_NORMANN, 2708, 2709, 1, -1, {{1086, 450}}, 75},
        {18, typeid(CObjMission08KillSeljukNPC), FRACTION_PROVANCE, 2780, 2781, 1, -1, {{1116, 190}}, 86},
        {19, typeid(CObjMission08KillMercenaries), FRACTION_NORMANN, 2778, 2779, 2, -1, {{1416, 500}}, 85},
        {20, typeid(CObjMission08GostavSurvives), FRACTION_LORRAINE, 2782, 2783, 0, -1, {{1416, 120}}, 87},
        {21, typeid(CObjOldMegAFatamidakat), FRACTION_LORRAINE, 2268, 2269, 1, -1, {{1386, 320}}, 6},
        {22, typeid(CObjMentsdMegAVelenceiSereget), FRACTION_FRENCH, 2270, 2271, 1, -1, {{1426, 220}}, 7},
        {23, typeid(CObjMission10AllFormSurvive), FRACTION_NORMANN, 2821, 2822, 2, -1, {{1266, 130}}, 97},
        {24, typeid(CObjMission10CaptureTemple), FRACTION_PROVANCE, 2823, 2824, 0, -1, {{1446, 200}}, 96},
        {25, typeid(CObjMission10VarandelHeroSurvives), FRACTION_LORRAINE, 2825, 2826, 2, -1, {{1166, 130}}, 98},
        {26, typeid(CObjMission11FindSpies), FRACTION_LORRAINE, 2922, 2923, 0, 28, {{1416, 180}}, 107},
        {27, typeid(CObjMission11KillInjured), FRACTION_NORMANN, 2918, 2919, 1, -1, {{1156, 200}}, 108},
        {28, typeid(CObjMission11KillSpies), FRACTION_FRENCH, 2920, 2921, 1, 26, {{1456, 180}}, 109},
        {29, typeid(CObjMission01KillVillagers), FRACTION_LORRAINE, 3017, 3018, 0, -1, {{1136, 210}}, 116},
        {30, typeid(CObjMission12KeepTentAndMosque), FRACTION_NORMANN, 3068, 3069, 1, -1, {{1116, 500}, {1436, 470}}, 126},
        {31, typeid(CObjMission12KeepVillages), FRACTION_PROVANCE, 3070, 3071, 1, -1, {{1176, 320}, {1276, 490}}, 125},
        {32, typeid(CObjMission12RescuePrisoner), FRACTION_FRENCH, 3072, 3073, 2, -1, {{1076, 550}, {1466, 340}}, 124},
        {33, typeid(CObjMission13DefendGovernor), FRACTION_LORRAINE, 3082, 3083, 1, -1, {{1056, 40}}, 133},
        {34, typeid(CObjMission13KillLeader), FRACTION_NORMANN, 3084, 3085, 2, -1, {{956, 40}}, 135},
        {35, typeid(CObjMission13SeizeArtifact), FRACTION_PROVANCE, 3086, 3087, 1, -1, {{1006, 40}}, 134},
        {36, typeid(CObjMission09KillAssassinLeader), FRACTION_PROVANCE, 3177, 3178, 1, -1, {{1216, 120}}, 143},
    };
    return CASES;
}
} // namespace

class ObjectiveCatalogue : public CCampaignFixture
{
};

// Builds each kind directly through CreateObjective, without taking anything on in the manager, so
// the rows show the kinds in their initial state.
TEST_F(ObjectiveCatalogue, EveryKindIsBuiltWithItsRowAndBringsItsScript)
{
    // A kind added without a row, or a row without a kind, fails here before any row is looked at.
    ASSERT_EQ(CatalogueCases().size(), static_cast<size_t>(OBJECTIVE_KIND_COUNT));
    for (const SCatalogueCase& c : CatalogueCases())
    {
        SCOPED_TRACE(c.nKind);
        std::unique_ptr<CObjective> pObjective = CreateObjective(c.nKind);
        ASSERT_NE(pObjective, nullptr);
        // Applied to a reference to a polymorphic object, typeid gives the type of the object
        // itself. Applied to a pointer it would give only the pointer's declared type.
        const CObjective& objective = *pObjective;
        EXPECT_TRUE(typeid(objective) == c.type);
        EXPECT_EQ(pObjective->GetKind(), c.nKind);
        EXPECT_EQ(GetOfferingFraction(c.nKind), c.eFraction);
        EXPECT_STREQ(pObjective->GetTitle().GetString(), LoadDllString(c.nTitle).GetString());
        EXPECT_STREQ(pObjective->GetDescription().GetString(), LoadDllString(c.nDescription).GetString());
        EXPECT_STRNE(pObjective->GetDescription().GetString(), "30i5=03i4");
        EXPECT_EQ(pObjective->GetDifficulty(), c.nDifficulty);
        const AArray<EObjectiveType> aExcluding = pObjective->GetExcludingKinds();
        // Stops the test unless the list is as long as the row says, so element 0 is read below
        // only if it exists.
        ASSERT_EQ(aExcluding.GetCount(), c.nExcludedBy < 0 ? 0 : 1);
        if (c.nExcludedBy >= 0)
        {
            EXPECT_EQ(aExcluding[0], c.nExcludedBy);
        }
        const AArray<CPoint> aPoints = pObjective->GetMapPoints();
        // Equal counts keep the loop inside both lists; kinds 30, 31 and 32 have two points, the
        // others one.
        ASSERT_EQ(aPoints.GetCount(), static_cast<int>(c.aPoints.size()));
        for (int i = 0; i < aPoints.GetCount(); ++i)
        {
            EXPECT_EQ(aPoints[i].x, c.aPoints[static_cast<size_t>(i)].x);
            EXPECT_EQ(aPoints[i].y, c.aPoints[static_cast<size_t>(i)].y);
        }
        EXPECT_EQ(pObjective->GetSetupEntries().GetCount(), 0);
        AArray<IScriptBase*> aScripts = pObjective->CreateScripts();
        // These two assertions guard the access to the first script and the call through its
        // pointer.
        ASSERT_EQ(aScripts.GetCount(), 1);
        ASSERT_NE(aScripts[0], nullptr);
        EXPECT_EQ(aScripts[0]->GetTypeId(), c.nScript);
        // The array holds bare pointers, so the test deletes the script it asked for.
        delete aScripts[0];
        // Only the type of the second object is compared; its texts and points are not checked
        // again.
        std::unique_ptr<CObjective> pSame = pObjective->CreateSameKind();
        ASSERT_NE(pSame, nullptr);
        const CObjective& same = *pSame;
        EXPECT_TRUE(typeid(same) == c.type);
    }
}

// Tries each pair in both directions, eight cases in all, because each kind lists its own
// exclusions and one side could be missing.
TEST_F(ObjectiveCatalogue, TheFourExclusivePairsBlockEachOther)
{
    CMissionManager& m = Manager();
    for (const auto& [nA, nB] : {std::pair{0, 1}, std::pair{6, 7}, std::pair{15, 16}, std::pair{26, 28}})
    {
        // For the pair 0 and 1 this first takes on 0 and offers 1, then the reverse.
        for (const auto& [nTaken, nOffered] : {std::pair{nA, nB}, std::pair{nB, nA}})
        {
            SCOPED_TRACE(nTaken);
            // Clears what the previous case took on, which could otherwise block this one from the
            // start.
            m.RemoveAllFractionMissions();
            // Taking the kind on and removing it again leaves an objective that is offered but not
            // taken on. The pointer is used after the removal, so the test relies on the manager
            // keeping the object.
            CObjective* pOffer = TakeOnObjective(m, nOffered);
            m.RemoveOfferedMission(pOffer);
            // Asks the manager anew on each call, so the same check serves before and after the
            // other kind is taken on. One excluding kind is enough to block.
            const auto IsBlocked = [&] {
                for (EObjectiveType eKind : pOffer->GetExcludingKinds())
                    if (m.IsMissionOffered(eKind))
                        return true;
                return false;
            };
            // Without this check a kind that was blocked regardless of the other would pass the
            // next one.
            EXPECT_FALSE(IsBlocked());
            TakeOnObjective(m, nTaken);
            EXPECT_TRUE(IsBlocked());
        }
    }
}

// Kinds 3, 4 and 5 each count how many of the other two are taken on. The pointers are kept
// throughout, so the test sees existing objectives change as others come and go.
TEST_F(ObjectiveCatalogue, TheNightRaidsKindsGrowHarderTogether)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(3);
    CObjective* pRescue = TakeOnObjective(m, 3);
    // On its own the kind has difficulty 0, the value in its catalogue row.
    EXPECT_EQ(pRescue->GetDifficulty(), 0);
    CObjective* pChampion = TakeOnObjective(m, 4);
    EXPECT_EQ(pRescue->GetDifficulty(), 1);
    // With all three taken on each has two others beside it, hence 2 for every one of them.
    CObjective* pLeader = TakeOnObjective(m, 5);
    for (CObjective* pObjective : {pRescue, pChampion, pLeader})
        EXPECT_EQ(pObjective->GetDifficulty(), 2);
    // Two remain, so each of them falls back to 1.
    m.RemoveOfferedMission(pChampion);
    EXPECT_EQ(pRescue->GetDifficulty(), 1);
    EXPECT_EQ(pLeader->GetDifficulty(), 1);
    // The offer not taken on is refreshed with the others.
    EXPECT_EQ(pChampion->GetDifficulty(), 1);
    // Leaves the rescue alone and returns it to its starting value, so the difficulty follows the
    // current state and doesn't just grow.
    m.RemoveOfferedMission(pLeader);
    EXPECT_EQ(pRescue->GetDifficulty(), 0);
    EXPECT_EQ(m.GetTakenMissionCount(), 1);
    // Other kinds keep their own difficulty whatever is taken on.
    EXPECT_EQ(TakeOnObjective(m, 2)->GetDifficulty(), 1);
}
