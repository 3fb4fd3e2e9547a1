/*
 * Holds the fixed data of the objective kinds as one table built at compile time. The small
 * constexpr functions each build a reward of a common shape, starting from the struct's defaults
 * and setting what differs, so a table row names just what is special about it. FindObjectiveRow
 * is the way in: objectives read their texts, points, script type and reward through it, and the
 * fraction that offers a kind is looked up there too.
 */
#include "system/campaign/objectives/ObjectiveCatalogue.h"

#include "system/campaign/objectives/Objective.h"

namespace
{
constexpr EFractionType PRO = FRACTION_PROVANCE;
constexpr EFractionType NOR = FRACTION_NORMANN;
constexpr EFractionType LOR = FRACTION_LORRAINE;
constexpr EFractionType FRE = FRACTION_FRENCH;
constexpr EFractionType NONE = FRACTION_NONE;

// Unit types of the forms given as rewards.
constexpr int UT_ARCHERS = 2;
constexpr int UT_LIGHT_CAVALRY = 7;
constexpr int UT_VASSALS = 10;
constexpr int UT_GENDARME = 15;
constexpr int UT_CAVALRY = 20;
constexpr int UT_SELJUK_MOUNTED_ARCHERS = 36;
constexpr int UT_WHITE_COMPANY = 41;
constexpr int UT_VARANDEL_KNIGHTS = 59;
constexpr int UT_CHEVALIERS = 60;
constexpr int UT_NORMANN_ARCHERS = 73;

// The base of the other helpers. Relic, random relics and form keep their defaults (0, zeros and
// -1), which the reward code takes as none.
constexpr SObjectiveReward Reward(int nInfluence, EFractionType eRival, int nGold, int nFaith, bool bCaptainSlot)
{
    SObjectiveReward reward;
    reward.nInfluence = nInfluence;
    reward.eRival = eRival;
    reward.nGold = nGold;
    reward.nFaith = nFaith;
    reward.bCaptainSlot = bCaptainSlot;
    return reward;
}

// Gives the offering fraction 1 influence and has no rival. Gold(2000, true) adds a captain slot
// to the 2000 gold.
constexpr SObjectiveReward Gold(int nGold, bool bCaptainSlot = false)
{
    return Reward(1, NONE, nGold, 0, bCaptainSlot);
}

constexpr SObjectiveReward Form(int nUnitType, bool bCaptainSlot = false)
{
    SObjectiveReward reward = Reward(1, NONE, 0, 0, bCaptainSlot);
    reward.nFormUnitType = nUnitType;
    return reward;
}

// Unused slots stay 0. Since bCaptainSlot comes after d and e, a row that wants the slot must
// write those two out, as kind 31 does with 0, 0, true; a lone true after the third relic would
// become relic number 1.
constexpr SObjectiveReward RandomRelic(int nInfluence, EFractionType eRival, int a, int b, int c, int d = 0,
                                       int e = 0, bool bCaptainSlot = false)
{
    SObjectiveReward reward = Reward(nInfluence, eRival, 0, 0, bCaptainSlot);
    reward.aRandomRelics[0] = a;
    reward.aRandomRelics[1] = b;
    reward.aRandomRelics[2] = c;
    reward.aRandomRelics[3] = d;
    reward.aRandomRelics[4] = e;
    return reward;
}

constexpr SObjectiveReward Relic(int nRelic)
{
    SObjectiveReward reward = Reward(1, NONE, 0, 0, false);
    reward.nRelic = nRelic;
    return reward;
}

// The offering fraction gains 2 while the rival loses 1. Kind 6 uses it so: the Normann fraction
// gains 2, the Provance one loses 1, and a form of archers joins the reserve.
constexpr SObjectiveReward RivalForm(EFractionType eRival, int nUnitType)
{
    SObjectiveReward reward = Reward(2, eRival, 0, 0, false);
    reward.nFormUnitType = nUnitType;
    return reward;
}

// The position in the table is the kind id, so rows must not be reordered or inserted in the
// middle. Kind 0 reads: offered by the Normann fraction, texts 2326 and 2327, difficulty 0,
// excluded by kind 1, one point at (1166, 400), script type 18, then the reward. Exclusion is kept
// mutual: 0 with 1, 6 with 7, 15 with 16, and 26 with 28. In these pairs each side's reward names
// the other's fraction as the rival, so a change to one row usually needs one in its partner.
constexpr SObjectiveRow ROWS[OBJECTIVE_KIND_COUNT] = {
    {NOR, 2326, 2327, 0, 1, 1, {{1166, 400}}, 18, Reward(2, PRO, 1000, 0, true)},
    {PRO, 2328, 2329, 2, 0, 1, {{1206, 400}}, 19, Reward(2, NOR, 0, 1, false)},
    {FRE, 2324, 2325, 1, -1, 1, {{1196, 220}}, 20, Gold(1500)},
    {PRO, 2318, 2319, 0, -1, 1, {{1426, 240}}, 33, RandomRelic(1, NONE, 1, 8, 4, 3, 5)},
    {LOR, 2322, 2323, 0, -1, 1, {{1256, 500}}, 31, Gold(1500)},
    {FRE, 2320, 2321, 0, -1, 1, {{1366, 430}}, 32, Form(UT_VASSALS, true)},
    {NOR, 2332, 2333, 0, 7, 1, {{1196, 570}}, 40, RivalForm(PRO, UT_ARCHERS)},
    {PRO, 2330, 2331, 1, 6, 1, {{1156, 570}}, 41, Reward(2, NOR, 0, 1, true)},
    {FRE, 2445, 2446, 0, -1, 1, {{1446, 160}}, 42, Gold(2000)},
    {LOR, 2616, 2617, 1, -1, 1, {{1256, 335}}, 50, Gold(2000, true)},
    {NOR, 3147, 3148, 0, -1, 1, {{1396, 460}}, 51, Gold(1000)},
    {FRE, 2614, 2615, 2, -1, 1, {{1076, 510}}, 52, Gold(3000)},
    {NOR, 2638, 2639, 1, -1, 1, {{956, 40}}, 62, Form(UT_LIGHT_CAVALRY, true)},
    {PRO, 2636, 2637, 1, -1, 1, {{1366, 520}}, 61, Reward(1, NONE, 0, 1, false)},
    {FRE, 2640, 2641, 1, -1, 1, {{1096, 360}}, 63, Gold(2500)},
    {FRE, 2704, 2705, 1, 16, 1, {{1016, 40}}, 73, RandomRelic(2, LOR, 1, 8, 4)},
    {LOR, 2706, 2707, 0, 15, 1, {{956, 40}}, 74, Reward(2, FRE, 2500, 0, true)},
    {NOR, 2708, 2709, 1, -1, 1, {{1086, 450}}, 75, Gold(2500)},
    {PRO, 2780, 2781, 1, -1, 1, {{1116, 190}}, 86, RandomRelic(1, NONE, 3, 5, 9, 6, 0, true)},
    {NOR, 2778, 2779, 2, -1, 1, {{1416, 500}}, 85, Form(UT_SELJUK_MOUNTED_ARCHERS)},
    {LOR, 2782, 2783, 0, -1, 1, {{1416, 120}}, 87, Gold(1500)},
    {LOR, 2268, 2269, 1, -1, 1, {{1386, 320}}, 6, Gold(2500)},
    {FRE, 2270, 2271, 1, -1, 1, {{1426, 220}}, 7, Gold(3000, true)},
    {NOR, 2821, 2822, 2, -1, 1, {{1266, 130}}, 97, Form(UT_CAVALRY)},
    {PRO, 2823, 2824, 0, -1, 1, {{1446, 200}}, 96, Reward(1, NONE, 0, 1, false)},
    {LOR, 2825, 2826, 2, -1, 1, {{1166, 130}}, 98, Form(UT_GENDARME, true)},
    {LOR, 2922, 2923, 0, 28, 1, {{1416, 180}}, 107, Reward(2, FRE, 2000, 0, false)},
    {NOR, 2918, 2919, 1, -1, 1, {{1156, 200}}, 108, Form(UT_NORMANN_ARCHERS, true)},
    {FRE, 2920, 2921, 1, 26, 1, {{1456, 180}}, 109, Reward(2, LOR, 2000, 0, false)},
    {LOR, 3017, 3018, 0, -1, 1, {{1136, 210}}, 116, Gold(1000)},
    {NOR, 3068, 3069, 1, -1, 2, {{1116, 500}, {1436, 470}}, 126, Gold(4000)},
    {PRO, 3070, 3071, 1, -1, 2, {{1176, 320}, {1276, 490}}, 125, RandomRelic(1, NONE, 9, 6, 10, 0, 0, true)},
    {FRE, 3072, 3073, 2, -1, 2, {{1076, 550}, {1466, 340}}, 124, Form(UT_CHEVALIERS)},
    {LOR, 3082, 3083, 1, -1, 1, {{1056, 40}}, 133, Gold(5000)},
    {NOR, 3084, 3085, 2, -1, 1, {{956, 40}}, 135, Form(UT_VARANDEL_KNIGHTS)},
    {PRO, 3086, 3087, 1, -1, 1, {{1006, 40}}, 134, Relic(2)},
    {PRO, 3177, 3178, 1, -1, 1, {{1216, 120}}, 143, Form(UT_WHITE_COMPANY)},
};
} // namespace

// The pointer leads into the static table, so it stays valid and must not be deleted. The kind
// classes dereference it without a test, which holds as long as their KIND lies within 0 to 36.
const SObjectiveRow* FindObjectiveRow(int nKind)
{
    return nKind < 0 || nKind >= OBJECTIVE_KIND_COUNT ? nullptr : &ROWS[nKind];
}
