/*
 * Holds the start values of the unit types in a compile-time table and serves them at run time as
 * records looked up by type number. The static_asserts pin table size and row order, so a type
 * number is also a table index and lookups need no search. MakeTemplates runs MakeTemplate over
 * the rows while static objects are initialised and fills gaUnitTemplates, which
 * GetUnitTypeProperties reads and GetUnitTemplateForBuild hands out for writing. Code in another
 * source file must not rely on those two during its own static initialisation, because the array
 * may not be built yet. GetUnitTemplateKey reads the constexpr table and has no such limit.
 */
#include "system/gamedata/UnitTemplates.h"

#include <array>
#include <utility>

namespace
{
// The unit type that stands in for any number outside the table.
constexpr EGYSEGTIPUS FALLBACK_UNIT_TYPE = 13;

// A plain aggregate of three floats, so that a constexpr row can write a scale as {1.0f, 1.0f,
// 0.9f}. It lives in the table only: MakeTemplate turns it into the VECTOR that the record holds.
struct SScale
{
    // The order matters, because rows fill the scale by position: in {1.0f, 1.0f, 0.9f} the 0.9
    // lands in z, and MakeTemplate passes the three on to VECTOR in the same order.
    float x, y, z;
};

// One template as the table gives it: every field of the record by name. A row names only the
// fields that differ from the values below, which are what most templates hold (the heroes and
// captains, the largest group, set most of them).
struct SUnitTemplateRow
{
    // Points to a string literal, which lives as long as the program. MakeTemplate does not copy
    // it into the record, so GetUnitTemplateKey is the way to reach it. It has no default: a row
    // that left it out would hold a null key and still compile.
    const char* m_pszKey;
    // Repeats the row's own index, which lets RowsAreInTypeOrder prove the order at compile time.
    // There is no default here either, so a row that omits it gets 0 and fails that check unless
    // it is row 0.
    EGYSEGTIPUS m_eType;
    // Rows use 0, 1 and 2. The value 0 goes together with m_fHalfWidth 6 and m_nTrampleClass 1: a
    // row has all three or none of them, as rows 0, 5 and 97 show. Only row 1 holds 1.
    UINT m_nSoundClass = 2;
    // The table uses 0, 3 and 4. The code is set row by row and is not worked out from the key, so
    // a new row needs it written out unless 0 is right.
    UINT m_nNationCode = 0;
    // No row sets this, so each template starts at 0.
    UINT m_nRank = 0;
    // True for the rows with more than one soldier and for the three siege rows 8, 50 and 117,
    // which are single. It is therefore not simply the opposite of m_bSingleSoldier.
    bool m_bSharedModel = false;
    // Must agree with m_nSoldiers: rows that clear it give a count from 16 to 48, and rows that
    // keep it stay at 1. No assert ties the two together, so change them as a pair.
    bool m_bSingleSoldier = true;
    // Ranges from 0, in rows 36, 43, 50 and 78, to 1000 in the siege rows 8 and 117. As 0 is a
    // real value, a row that means 0 has to say so, or it gets 100.
    int m_nDefence = 100;
    // Rows with several soldiers lie between 275 (row 1) and 1800 (rows 17 and 60), single ones
    // between 2500 and 8000. A new squad row that forgets this field would get 5000, far above its
    // peers.
    int m_nHitPoints = 5000;
    // Values run from 20 to 40. Rows with m_fHalfWidth 6 have 36 or 40, apart from row 57 with 24,
    // and the remaining rows stay between 20 and 25.
    float m_fSpeed = 22.0f;
    // The default is also the highest value in the table. The siege rows have 200, rows 0 and 7
    // have 225, and the other rows that lower it use 300.
    int m_nMorale = 500;
    // As with m_nMorale, no row goes above the default. The lowest value is 100, in the siege rows
    // 8, 50 and 117.
    int m_nCondition = 500;
    // Follows m_bSharedModel in the table: rows that set that flag write 0 here, and the others
    // keep 200. A new shared-model row needs the explicit 0 to stay in line with them.
    int m_nMana = 200;
    // Nonzero in three rows only: 8, 50 and 117 hold 50.
    int m_nSiegeValue = 0;
    // Rows use 0, 1 and 2. Rows with m_fHalfWidth 6 hold 0, except row 36, which holds 2 and also
    // has an m_nArcheryStrength. The siege rows hold 2 as well, although their m_nArcheryStrength
    // is 0, so 2 here does not imply a strength there.
    UINT m_nFightKind = 1;
    // Rows use 0, 2 and 3. The value 2 appears in rows 0, 7, 36 and 57. Squads with m_eCategory 16
    // leave the field out and so stay at 0, as single-soldier rows do.
    UINT m_nBannerStyle = 0;
    // Holds 0 or a single bit: the table uses 1, 2, 4, 8, 16, 32 and 128, and no row combines two.
    // Row 4 has 32 and row 8 has 128. Keep one bit per row, so that a test for equality and a test
    // by mask give the same answer.
    UINT m_eCategory = 0;
    // Squad rows pick this by category: 19 for category 2, 5 for 4, 7 for 8, 11 for 16 and 3 for
    // 32. Category 1 has 6, except row 36 with 8. Siege rows have 30, and the other single-soldier
    // rows keep 500. A squad row that omits it would stand out by a factor of 26 or more.
    int m_nFormShare = 500;
    // Four sizes occur: 6 for squads with no half width, 7 for single soldiers with none, 10 for
    // rows with m_fHalfWidth 6 and for row 50, and 40 for rows 8 and 117.
    float m_fRadius = 7.0f;
    // Row 50 alone differs, with 50000.
    int m_nSightRange = 20000;
    // The same in all templates, as no row names it.
    int m_nExtra1 = 1;
    // Varies widely: 3000 in rows such as 1, 2 and 53, 2000 in row 36, 20 in the siege rows and 0
    // in row 78. That 0 is written out in the row because leaving the field away would give 800.
    int m_nExtra2 = 800;
    // Only the siege rows change it: 8 and 117 to 100, and row 50 to 10.
    int m_nExtra3 = 300;
    // Either 0 or 6. Rows with 6 also have m_fRadius 10, but the reverse does not hold, since row
    // 50 has radius 10 and half width 0.
    float m_fHalfWidth = 0.0f;
    // Not derived from m_fRadius here: no row sets it, so a row with radius 10 still yields a
    // record with 0 and not 100. Code that reads this field from a template needs it filled in
    // after MakeTemplate has run.
    float m_fRadiusSquared = 0.0f;
    // Forms a range with m_fMaxSlopeFactor, 0.8 to 1.2 around 1. No row changes either end, so
    // editing these two defaults changes all templates at once.
    float m_fMinSlopeFactor = 0.8f;
    // Upper end of the range; keep it at or above m_fMinSlopeFactor.
    float m_fMaxSlopeFactor = 1.2f;
    // Rows use 0 to 4. The value 4 occurs in row 36 only. Squads and single soldiers can share a
    // value: rows 107 to 111 hold 1 just as rows 112 to 116 do.
    UINT m_nBattleRole = 0;
    // A WORD has 16 bits, so 65535 is the largest value it can hold. A larger constant in a row is
    // a narrowing conversion inside braces and does not compile. Rows with m_bSharedModel use 900,
    // and so does row 46 without that flag.
    WORD m_wExtra4 = 50;
    // Goes from 50 in row 10 to 500 in many single-soldier rows. Squads reach at most 400, in rows
    // 17 and 120.
    int m_nExperienceValue = 100;
    // Not to be confused with m_nExperienceValue, which rows do set. This one is 0 throughout the
    // table.
    int m_nExperience = 0;
    // The same in all templates, as no row names it.
    int m_nExtra5 = 230;
    // Squad rows write 2, 3 or 4: 4 with m_fHalfWidth 6, 3 with category 8, and 2 for the rest.
    // Single-soldier rows, the siege ones included, keep 1.
    int m_nExtra6 = 1;
    // Stays at 1 in all rows, unlike m_nExtra6 above.
    int m_nExtra7 = 1;
    // Three levels can be seen: squads cost 40 to 400, and single soldiers cost either the default
    // 1000 or 4000. The siege rows hold 1, so a price of 0 does not occur and a missing price
    // shows up as 1000.
    int m_nPrice = 1000;
    // The table uses 1, 16, 21, 24, 36 and 48. A value above 1 needs m_bSingleSoldier = false in
    // the same row.
    int m_nSoldiers = 1;
    // Squads that set it have 30 or 40, single soldiers 100. Where a squad row sets it,
    // m_nShootingRating is set too; single-soldier rows with 100, such as 40 and 45, leave the
    // rating at 0.
    int m_nArcheryStrength = 0;
    // The default is the table's maximum and suits single soldiers only, who otherwise have 293 to
    // 563. Squads lie between 10 and 180, and the siege rows have 20, so both kinds must state
    // their value.
    int m_nStrength = 680;
    // Three values: 1000 for squads, 0 for the siege rows and 500 for the other single soldiers.
    int m_nExtra8 = 500;
    // Paired with m_fRankFactor10. Squads without a half width mostly raise it to 1.2, while those
    // with one keep 1.1, and so do rows 42, 43, 78 and 119.
    float m_fRankFactor4 = 1.1f;
    // Rows that set m_fRankFactor4 to 1.2 set this to 1.4 with it, so the later factor stays the
    // larger. Row 119 sets this one alone, to 1.1, which makes both of its factors equal.
    float m_fRankFactor10 = 1.2f;
    // Only the siege rows 8, 50 and 117 turn this off.
    bool m_bExtra9 = true;
    // Rows use 0, 1 and 2: 1 along with m_fHalfWidth 6, and 2 for rows 8 and 117. Siege row 50
    // keeps 0, so this value cannot be used to pick out the siege rows.
    UINT m_nTrampleClass = 0;
    // On each axis this is never above m_vMaxScale. Most squads without a half width lower z
    // alone, to 0.9, and leave x and y at 1. A row that changes one of the two vectors should be
    // checked against the other.
    SScale m_vMinScale = {1.0f, 1.0f, 1.0f};
    // With m_vMinScale at z 0.9 this has z 1.1, a spread of 0.2 in z alone. Rows 17, 20, 57, 59 to
    // 61 and 107 to 111 set both vectors to 1.1 on all axes, which leaves no spread but a size 10
    // percent larger.
    SScale m_vMaxScale = {1.0f, 1.0f, 1.0f};
    // Zero in all templates, as is m_fExtra11; no row names either of them.
    float m_fExtra10 = 0.0f;
    float m_fExtra11 = 0.0f;
    // Set for squads only, from 1 in rows 43 and 78 to 13 in row 60. Single-soldier and siege rows
    // keep 0, so 0 marks a row that has no rating. It is entered by hand and not computed from
    // m_nDefence: rows 12 and 72 both have 12, with a defence of 200 and 300.
    int m_nDefenceRating = 0;
    // Given wherever m_nDefenceRating is, from 1 to 15; row 120 has the 15. The two are
    // independent: row 72 has 12 for defence but 6 for attack.
    int m_nAttackRating = 0;
    // Nonzero in five rows: 6 in rows 1 and 2, 7 in row 36, 9 in row 53 and 8 in row 73.
    int m_nShootingRating = 0;
    // Not set by any row, so it reaches the records as 0, and m_nExtra13 does too.
    int m_nExtra12 = 0;
    // Rows must name their fields in the order of this declaration, or they do not compile. A new
    // field can go anywhere if existing rows leave it out, but moving one that rows already name
    // can break them. Give a new field a default that fits most rows, and copy it in MakeTemplate.
    int m_nExtra13 = 0;
};

// One row per unit type, 0 to 120, in type order.
// clang-format off
constexpr SUnitTemplateRow kUnitTemplateRows[] = {
    {.m_pszKey = "c_seljuk_light_horsemen", .m_eType = 0, .m_nSoundClass = 0, .m_nNationCode = 4, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 20, .m_nHitPoints = 1000, .m_fSpeed = 40.0f, .m_nMorale = 225, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 2, .m_eCategory = 1, .m_nFormShare = 6, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExperienceValue = 150, .m_nExtra6 = 4, .m_nPrice = 100, .m_nSoldiers = 36, .m_nStrength = 50, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_nDefenceRating = 7, .m_nAttackRating = 7},
    {.m_pszKey = "c_seljuk_archers", .m_eType = 1, .m_nSoundClass = 1, .m_nNationCode = 4, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 130, .m_nHitPoints = 275, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nFightKind = 2, .m_eCategory = 16, .m_nFormShare = 11, .m_fRadius = 6.0f, .m_nExtra2 = 3000, .m_nBattleRole = 3, .m_wExtra4 = 900, .m_nExperienceValue = 75, .m_nExtra6 = 2, .m_nPrice = 50, .m_nSoldiers = 48, .m_nArcheryStrength = 30, .m_nStrength = 20, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 3, .m_nAttackRating = 3, .m_nShootingRating = 6},
    {.m_pszKey = "c_archers", .m_eType = 2, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 50, .m_nHitPoints = 400, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 350, .m_nMana = 0, .m_nFightKind = 2, .m_eCategory = 16, .m_nFormShare = 11, .m_fRadius = 6.0f, .m_nExtra2 = 3000, .m_nBattleRole = 3, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 65, .m_nSoldiers = 48, .m_nArcheryStrength = 30, .m_nStrength = 15, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 4, .m_nAttackRating = 3, .m_nShootingRating = 6},
    {.m_pszKey = "c_x_infantry_captain2", .m_eType = 3, .m_eCategory = 8},
    {.m_pszKey = "c_seljuk_spearmen", .m_eType = 4, .m_nNationCode = 4, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 350, .m_nMorale = 300, .m_nCondition = 250, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 32, .m_nFormShare = 3, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 80, .m_nExtra6 = 2, .m_nPrice = 50, .m_nSoldiers = 48, .m_nStrength = 28, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 5, .m_nAttackRating = 4},
    {.m_pszKey = "c_x_bakhtal", .m_eType = 5, .m_nSoundClass = 0, .m_nHitPoints = 6000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_seljuk_infantry_hero", .m_eType = 6, .m_nSoundClass = 0, .m_nNationCode = 4, .m_nDefence = 60, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 380, .m_nTrampleClass = 1},
    {.m_pszKey = "c_light_cavarly", .m_eType = 7, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 120, .m_nHitPoints = 1150, .m_fSpeed = 40.0f, .m_nMorale = 225, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 2, .m_eCategory = 1, .m_nFormShare = 6, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 110, .m_nSoldiers = 36, .m_nStrength = 45, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_nDefenceRating = 7, .m_nAttackRating = 7},
    {.m_pszKey = "katapult", .m_eType = 8, .m_bSharedModel = true, .m_nDefence = 1000, .m_nHitPoints = 3000, .m_fSpeed = 20.0f, .m_nMorale = 200, .m_nCondition = 100, .m_nMana = 0, .m_nSiegeValue = 50, .m_nFightKind = 2, .m_eCategory = 128, .m_nFormShare = 30, .m_fRadius = 40.0f, .m_nExtra2 = 20, .m_nExtra3 = 100, .m_nBattleRole = 3, .m_wExtra4 = 900, .m_nPrice = 1, .m_nStrength = 20, .m_nExtra8 = 0, .m_bExtra9 = false, .m_nTrampleClass = 2},
    {.m_pszKey = "c_x_nadrim", .m_eType = 9, .m_nDefence = 40, .m_nHitPoints = 4000, .m_fSpeed = 25.0f, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_vassals", .m_eType = 10, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 50, .m_nHitPoints = 650, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 50, .m_nExtra6 = 2, .m_nPrice = 50, .m_nSoldiers = 48, .m_nStrength = 27, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 5, .m_nAttackRating = 5},
    {.m_pszKey = "c_seljuk_warriors", .m_eType = 11, .m_nNationCode = 4, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 375, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nCondition = 400, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 60, .m_nExtra6 = 2, .m_nPrice = 50, .m_nSoldiers = 48, .m_nStrength = 20, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 4, .m_nAttackRating = 4},
    {.m_pszKey = "c_istmar_bodyguards", .m_eType = 12, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1300, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_varandels", .m_eType = 13, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 80, .m_nHitPoints = 1000, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 200, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 125, .m_nSoldiers = 36, .m_nStrength = 39, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 9, .m_nAttackRating = 8},
    {.m_pszKey = "c_fenwald_bodyguards", .m_eType = 14, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1300, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_gendarme", .m_eType = 15, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1050, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 250, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 160, .m_nSoldiers = 36, .m_nStrength = 44, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 11, .m_nAttackRating = 9},
    {.m_pszKey = "c_assassins", .m_eType = 16, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 60, .m_nHitPoints = 800, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nCondition = 350, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 200, .m_nExtra6 = 2, .m_nPrice = 175, .m_nSoldiers = 24, .m_nStrength = 25, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 6, .m_nAttackRating = 10},
    {.m_pszKey = "c_fatamid_horsemen", .m_eType = 17, .m_nSoundClass = 0, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 1800, .m_fSpeed = 36.0f, .m_nCondition = 400, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExperienceValue = 400, .m_nExtra6 = 4, .m_nPrice = 280, .m_nSoldiers = 21, .m_nStrength = 180, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 12},
    {.m_pszKey = "c_x_solvane", .m_eType = 18, .m_nDefence = 40, .m_nHitPoints = 3000, .m_fSpeed = 25.0f, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 293},
    {.m_pszKey = "c_seljuk_swordsmen", .m_eType = 19, .m_nNationCode = 4, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 80, .m_nHitPoints = 600, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 120, .m_nExtra6 = 3, .m_nPrice = 50, .m_nSoldiers = 36, .m_nStrength = 32, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 7, .m_nAttackRating = 7},
    {.m_pszKey = "c_cavalry", .m_eType = 20, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 80, .m_nHitPoints = 1600, .m_fSpeed = 36.0f, .m_nCondition = 400, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 280, .m_nSoldiers = 21, .m_nStrength = 152, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 9, .m_nAttackRating = 9},
    {.m_pszKey = "c_fatamid_spearmen", .m_eType = 21, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 120, .m_nHitPoints = 600, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 32, .m_nFormShare = 3, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 160, .m_nExtra6 = 2, .m_nPrice = 75, .m_nSoldiers = 48, .m_nStrength = 36, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 8, .m_nAttackRating = 7},
    {.m_pszKey = "c_x_infantry_captain", .m_eType = 22, .m_eCategory = 8},
    {.m_pszKey = "c_x_baskel", .m_eType = 23, .m_nPrice = 4000},
    {.m_pszKey = "c_x_tervik", .m_eType = 24, .m_nPrice = 4000, .m_nStrength = 563},
    {.m_pszKey = "c_x_fenwald", .m_eType = 25, .m_nDefence = 40, .m_nHitPoints = 4000, .m_nPrice = 4000, .m_nStrength = 293},
    {.m_pszKey = "c_x_hadrel", .m_eType = 26, .m_nDefence = 60, .m_nHitPoints = 4000, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_x_light_infantry_captain2", .m_eType = 27, .m_eCategory = 4, .m_nStrength = 350},
    {.m_pszKey = "c_x_sufaral", .m_eType = 28, .m_nDefence = 60, .m_nHitPoints = 4000, .m_fSpeed = 25.0f, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_x_veskor_seik", .m_eType = 29, .m_nDefence = 40, .m_nHitPoints = 3000, .m_fSpeed = 25.0f, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 293},
    {.m_pszKey = "c_x_orlec", .m_eType = 30, .m_fSpeed = 25.0f, .m_nPrice = 4000, .m_nStrength = 541},
    {.m_pszKey = "c_x_cadrin", .m_eType = 31, .m_nSoundClass = 0, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nStrength = 563, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_light_infantry_captain", .m_eType = 32, .m_eCategory = 32, .m_nStrength = 350},
    {.m_pszKey = "c_x_temrik", .m_eType = 33, .m_fSpeed = 25.0f, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 541},
    {.m_pszKey = "c_x_zavren", .m_eType = 34, .m_fSpeed = 25.0f, .m_nExperienceValue = 500, .m_nPrice = 4000},
    {.m_pszKey = "c_x_faction_hero_french", .m_eType = 35, .m_nHitPoints = 6000, .m_fSpeed = 25.0f, .m_nPrice = 4000, .m_nStrength = 541},
    {.m_pszKey = "c_seljuk_mounted_archers", .m_eType = 36, .m_nSoundClass = 0, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 0, .m_nHitPoints = 800, .m_fSpeed = 36.0f, .m_nMorale = 300, .m_nMana = 0, .m_nFightKind = 2, .m_nBannerStyle = 2, .m_eCategory = 1, .m_nFormShare = 8, .m_fRadius = 10.0f, .m_nExtra2 = 2000, .m_fHalfWidth = 6.0f, .m_nBattleRole = 4, .m_wExtra4 = 900, .m_nExperienceValue = 180, .m_nExtra6 = 4, .m_nPrice = 110, .m_nSoldiers = 36, .m_nArcheryStrength = 30, .m_nStrength = 25, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_nDefenceRating = 4, .m_nAttackRating = 4, .m_nShootingRating = 7},
    {.m_pszKey = "c_pilgrims", .m_eType = 37, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 725, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 350, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 32, .m_nFormShare = 3, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 75, .m_nSoldiers = 48, .m_nStrength = 35, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 6, .m_nAttackRating = 7},
    {.m_pszKey = "c_fatamid_swordsmen", .m_eType = 38, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 1000, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 350, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 240, .m_nExtra6 = 3, .m_nPrice = 115, .m_nSoldiers = 36, .m_nStrength = 45, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 10, .m_nAttackRating = 10},
    {.m_pszKey = "c_foot_knights", .m_eType = 39, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 50, .m_nHitPoints = 900, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 250, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 125, .m_nSoldiers = 36, .m_nStrength = 35, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 7, .m_nAttackRating = 10},
    {.m_pszKey = "c_x_seljuk_archers_hero", .m_eType = 40, .m_nNationCode = 4, .m_nDefence = 40, .m_nHitPoints = 3000, .m_nFightKind = 2, .m_nExtra2 = 3000, .m_nBattleRole = 3, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_white_company", .m_eType = 41, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 80, .m_nHitPoints = 750, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 80, .m_nSoldiers = 48, .m_nStrength = 25, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 7, .m_nAttackRating = 6},
    {.m_pszKey = "c_spearmen", .m_eType = 42, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 60, .m_nHitPoints = 625, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 250, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 32, .m_nFormShare = 3, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 60, .m_nSoldiers = 48, .m_nStrength = 23, .m_nExtra8 = 1000, .m_nDefenceRating = 5, .m_nAttackRating = 6},
    {.m_pszKey = "c_szerzetes", .m_eType = 43, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 0, .m_nHitPoints = 300, .m_nMorale = 300, .m_nCondition = 200, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 40, .m_nSoldiers = 48, .m_nStrength = 10, .m_nExtra8 = 1000, .m_nDefenceRating = 1, .m_nAttackRating = 1},
    {.m_pszKey = "c_x_istmar", .m_eType = 44, .m_nDefence = 60, .m_nHitPoints = 4000, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_x_archers_captain", .m_eType = 45, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_yazkhan", .m_eType = 46, .m_fSpeed = 25.0f, .m_wExtra4 = 900, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 541},
    {.m_pszKey = "c_x_halvard", .m_eType = 47, .m_nSoundClass = 0, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 563, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_seljuk_spearmen_hero", .m_eType = 48, .m_nNationCode = 4, .m_nDefence = 60, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_tervik_bodyguards", .m_eType = 49, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1300, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "agyu", .m_eType = 50, .m_bSharedModel = true, .m_nDefence = 0, .m_nHitPoints = 4000, .m_fSpeed = 20.0f, .m_nMorale = 200, .m_nCondition = 100, .m_nMana = 0, .m_nSiegeValue = 50, .m_nFightKind = 2, .m_nFormShare = 30, .m_fRadius = 10.0f, .m_nSightRange = 50000, .m_nExtra2 = 20, .m_nExtra3 = 10, .m_nBattleRole = 3, .m_wExtra4 = 900, .m_nPrice = 1, .m_nStrength = 20, .m_nExtra8 = 0, .m_bExtra9 = false},
    {.m_pszKey = "c_x_corwyn", .m_eType = 51, .m_nDefence = 60, .m_nHitPoints = 4000, .m_fSpeed = 25.0f, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_hadrel_bodyguards", .m_eType = 52, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1300, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_fatamid_archers", .m_eType = 53, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 120, .m_nHitPoints = 400, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nFightKind = 2, .m_eCategory = 16, .m_nFormShare = 11, .m_fRadius = 6.0f, .m_nExtra2 = 3000, .m_nBattleRole = 3, .m_wExtra4 = 900, .m_nExperienceValue = 150, .m_nExtra6 = 2, .m_nPrice = 65, .m_nSoldiers = 48, .m_nArcheryStrength = 40, .m_nStrength = 24, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 4, .m_nAttackRating = 4, .m_nShootingRating = 9},
    {.m_pszKey = "c_fatamid_warriors", .m_eType = 54, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 750, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 120, .m_nExtra6 = 2, .m_nPrice = 50, .m_nSoldiers = 48, .m_nStrength = 30, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 8, .m_nAttackRating = 8},
    {.m_pszKey = "c_x_belmarch", .m_eType = 55, .m_nDefence = 50, .m_nHitPoints = 3000, .m_nExperienceValue = 500, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_x_gostav", .m_eType = 56, .m_nSoundClass = 0, .m_nDefence = 200, .m_nHitPoints = 8000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nTrampleClass = 1},
    {.m_pszKey = "c_papal_legate", .m_eType = 57, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 20, .m_nHitPoints = 1500, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nCondition = 250, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 2, .m_eCategory = 1, .m_nFormShare = 6, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 55, .m_nSoldiers = 36, .m_nStrength = 35, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 8, .m_nAttackRating = 5},
    {.m_pszKey = "c_baskel_bodyguards", .m_eType = 58, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1300, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_varandel_knights", .m_eType = 59, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 1600, .m_fSpeed = 36.0f, .m_nCondition = 400, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 320, .m_nSoldiers = 21, .m_nStrength = 152, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 9, .m_nAttackRating = 11},
    {.m_pszKey = "c_chevaliers", .m_eType = 60, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 120, .m_nHitPoints = 1800, .m_fSpeed = 36.0f, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 400, .m_nSoldiers = 21, .m_nStrength = 152, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 13, .m_nAttackRating = 13},
    {.m_pszKey = "c_seljuk_horsemen", .m_eType = 61, .m_nSoundClass = 0, .m_nNationCode = 4, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 80, .m_nHitPoints = 1400, .m_fSpeed = 36.0f, .m_nCondition = 400, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_wExtra4 = 900, .m_nExperienceValue = 250, .m_nExtra6 = 4, .m_nPrice = 260, .m_nSoldiers = 21, .m_nStrength = 152, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 9, .m_nAttackRating = 9},
    {.m_pszKey = "c_x_infantry_captain3", .m_eType = 62, .m_eCategory = 8},
    {.m_pszKey = "c_x_infantry_captain4", .m_eType = 63, .m_eCategory = 8},
    {.m_pszKey = "c_x_infantry_captain5", .m_eType = 64, .m_eCategory = 8},
    {.m_pszKey = "c_x_light_infantry_captain3", .m_eType = 65, .m_eCategory = 32, .m_nStrength = 350},
    {.m_pszKey = "c_x_light_infantry_captain4", .m_eType = 66, .m_eCategory = 4, .m_nStrength = 350},
    {.m_pszKey = "c_x_light_infantry_captain5", .m_eType = 67, .m_eCategory = 32, .m_nStrength = 350},
    {.m_pszKey = "c_x_archers_captain2", .m_eType = 68, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_archers_captain3", .m_eType = 69, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_archers_captain4", .m_eType = 70, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_archers_captain5", .m_eType = 71, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_men_at_arms", .m_eType = 72, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 300, .m_nHitPoints = 1050, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 250, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 3, .m_nPrice = 150, .m_nSoldiers = 36, .m_nStrength = 39, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 6},
    {.m_pszKey = "c_normann_archers", .m_eType = 73, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 500, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 350, .m_nMana = 0, .m_nFightKind = 2, .m_eCategory = 16, .m_nFormShare = 11, .m_fRadius = 6.0f, .m_nExtra2 = 3000, .m_nBattleRole = 3, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 85, .m_nSoldiers = 48, .m_nArcheryStrength = 40, .m_nStrength = 20, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 4, .m_nAttackRating = 3, .m_nShootingRating = 8},
    {.m_pszKey = "c_venetian_swordsmen", .m_eType = 74, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 60, .m_nHitPoints = 750, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nCondition = 400, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 80, .m_nSoldiers = 48, .m_nStrength = 25, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 7, .m_nAttackRating = 6},
    {.m_pszKey = "c_renegade_varandels", .m_eType = 75, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 60, .m_nHitPoints = 750, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nCondition = 400, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 120, .m_nExtra6 = 2, .m_nPrice = 80, .m_nSoldiers = 48, .m_nStrength = 25, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 7, .m_nAttackRating = 6},
    {.m_pszKey = "c_x_osgard", .m_eType = 76, .m_nDefence = 50, .m_nPrice = 4000, .m_nStrength = 380},
    {.m_pszKey = "c_fatamid_envoy", .m_eType = 77, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 150, .m_nHitPoints = 1000, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 350, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 200, .m_nExtra6 = 2, .m_nPrice = 50, .m_nSoldiers = 36, .m_nStrength = 20, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 10, .m_nAttackRating = 10},
    {.m_pszKey = "c_prisoners", .m_eType = 78, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 0, .m_nHitPoints = 300, .m_nMorale = 300, .m_nCondition = 200, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_nExtra2 = 0, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 40, .m_nSoldiers = 48, .m_nStrength = 10, .m_nExtra8 = 1000, .m_nDefenceRating = 1, .m_nAttackRating = 1},
    {.m_pszKey = "c_x_archers_captain6", .m_eType = 79, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_archers_captain7", .m_eType = 80, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_archers_captain8", .m_eType = 81, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_archers_captain9", .m_eType = 82, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_archers_captain10", .m_eType = 83, .m_nDefence = 40, .m_nHitPoints = 2500, .m_eCategory = 16, .m_nExtra2 = 3000, .m_nArcheryStrength = 100, .m_nStrength = 293},
    {.m_pszKey = "c_x_infantry_captain6", .m_eType = 84, .m_eCategory = 8},
    {.m_pszKey = "c_x_infantry_captain7", .m_eType = 85, .m_eCategory = 8},
    {.m_pszKey = "c_x_infantry_captain8", .m_eType = 86, .m_eCategory = 8},
    {.m_pszKey = "c_x_infantry_captain9", .m_eType = 87, .m_eCategory = 8},
    {.m_pszKey = "c_x_infantry_captain10", .m_eType = 88, .m_eCategory = 8},
    {.m_pszKey = "c_x_light_infantry_captain6", .m_eType = 89, .m_eCategory = 4, .m_nStrength = 350},
    {.m_pszKey = "c_x_light_infantry_captain7", .m_eType = 90, .m_eCategory = 32, .m_nStrength = 350},
    {.m_pszKey = "c_x_light_infantry_captain8", .m_eType = 91, .m_eCategory = 32, .m_nStrength = 350},
    {.m_pszKey = "c_x_light_infantry_captain9", .m_eType = 92, .m_eCategory = 4, .m_nStrength = 350},
    {.m_pszKey = "c_x_light_infantry_captain10", .m_eType = 93, .m_eCategory = 4, .m_nStrength = 350},
    {.m_pszKey = "c_x_faction_hero_normandy", .m_eType = 94, .m_nHitPoints = 6000, .m_fSpeed = 25.0f, .m_nPrice = 4000, .m_nStrength = 541},
    {.m_pszKey = "c_x_faction_hero_provence", .m_eType = 95, .m_nSoundClass = 0, .m_nHitPoints = 8000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nStrength = 563, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_faction_hero_lotharingia", .m_eType = 96, .m_nSoundClass = 0, .m_nHitPoints = 8000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nStrength = 563, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_light_cavarly_captain", .m_eType = 97, .m_nSoundClass = 0, .m_fSpeed = 40.0f, .m_nFightKind = 0, .m_eCategory = 1, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_nExperienceValue = 250, .m_nStrength = 450, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_light_cavarly_captain2", .m_eType = 98, .m_nSoundClass = 0, .m_fSpeed = 40.0f, .m_nFightKind = 0, .m_eCategory = 1, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_nExperienceValue = 250, .m_nStrength = 450, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_light_cavarly_captain3", .m_eType = 99, .m_nSoundClass = 0, .m_fSpeed = 40.0f, .m_nFightKind = 0, .m_eCategory = 1, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_nExperienceValue = 250, .m_nStrength = 450, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_light_cavarly_captain4", .m_eType = 100, .m_nSoundClass = 0, .m_fSpeed = 40.0f, .m_nFightKind = 0, .m_eCategory = 1, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_nExperienceValue = 250, .m_nStrength = 450, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_light_cavarly_captain5", .m_eType = 101, .m_nSoundClass = 0, .m_fSpeed = 40.0f, .m_nFightKind = 0, .m_eCategory = 1, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 2, .m_nExperienceValue = 250, .m_nStrength = 450, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_cavalry_captain", .m_eType = 102, .m_nSoundClass = 0, .m_nHitPoints = 6000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_eCategory = 2, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_cavalry_captain2", .m_eType = 103, .m_nSoundClass = 0, .m_nHitPoints = 6000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_eCategory = 2, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_cavalry_captain3", .m_eType = 104, .m_nSoundClass = 0, .m_nHitPoints = 6000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_eCategory = 2, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_cavalry_captain4", .m_eType = 105, .m_nSoundClass = 0, .m_nHitPoints = 6000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_eCategory = 2, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_cavalry_captain5", .m_eType = 106, .m_nSoundClass = 0, .m_nHitPoints = 6000, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_eCategory = 2, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nTrampleClass = 1},
    {.m_pszKey = "c_hadrel_bodyguards_lovas", .m_eType = 107, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1600, .m_fSpeed = 36.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_tervik_bodyguards_lovas", .m_eType = 108, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1600, .m_fSpeed = 36.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_baskel_bodyguards_lovas", .m_eType = 109, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1600, .m_fSpeed = 36.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_fenwald_bodyguards_lovas", .m_eType = 110, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1600, .m_fSpeed = 36.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_istmar_bodyguards_lovas", .m_eType = 111, .m_nSoundClass = 0, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 200, .m_nHitPoints = 1600, .m_fSpeed = 36.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nFightKind = 0, .m_nBannerStyle = 3, .m_eCategory = 2, .m_nFormShare = 19, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_wExtra4 = 900, .m_nExtra6 = 4, .m_nPrice = 300, .m_nSoldiers = 16, .m_nStrength = 150, .m_nExtra8 = 1000, .m_nTrampleClass = 1, .m_vMinScale = {1.1f, 1.1f, 1.1f}, .m_vMaxScale = {1.1f, 1.1f, 1.1f}, .m_nDefenceRating = 12, .m_nAttackRating = 10},
    {.m_pszKey = "c_x_hadrel_lovas", .m_eType = 112, .m_nSoundClass = 0, .m_nDefence = 60, .m_nHitPoints = 7500, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nStrength = 380, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_tervik_lovas", .m_eType = 113, .m_nSoundClass = 0, .m_nHitPoints = 7500, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nStrength = 563, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_baskel_lovas", .m_eType = 114, .m_nSoundClass = 0, .m_nHitPoints = 7500, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_fenwald_lovas", .m_eType = 115, .m_nSoundClass = 0, .m_nDefence = 40, .m_nHitPoints = 7500, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nStrength = 293, .m_nTrampleClass = 1},
    {.m_pszKey = "c_x_istmar_lovas", .m_eType = 116, .m_nSoundClass = 0, .m_nDefence = 60, .m_nHitPoints = 7500, .m_fSpeed = 36.0f, .m_nFightKind = 0, .m_fRadius = 10.0f, .m_fHalfWidth = 6.0f, .m_nBattleRole = 1, .m_nPrice = 4000, .m_nStrength = 380, .m_nTrampleClass = 1},
    {.m_pszKey = "katapult_arab", .m_eType = 117, .m_nNationCode = 3, .m_bSharedModel = true, .m_nDefence = 1000, .m_nHitPoints = 3000, .m_fSpeed = 20.0f, .m_nMorale = 200, .m_nCondition = 100, .m_nMana = 0, .m_nSiegeValue = 50, .m_nFightKind = 2, .m_eCategory = 128, .m_nFormShare = 30, .m_fRadius = 40.0f, .m_nExtra2 = 20, .m_nExtra3 = 100, .m_nBattleRole = 3, .m_wExtra4 = 900, .m_nPrice = 1, .m_nStrength = 20, .m_nExtra8 = 0, .m_bExtra9 = false, .m_nTrampleClass = 2},
    {.m_pszKey = "c_byzantine_mercenaries", .m_eType = 118, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 60, .m_nHitPoints = 750, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nCondition = 400, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExtra6 = 2, .m_nPrice = 80, .m_nSoldiers = 48, .m_nStrength = 25, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 7, .m_nAttackRating = 6},
    {.m_pszKey = "c_fatamid_prince_bodyguards", .m_eType = 119, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nHitPoints = 900, .m_fSpeed = 20.0f, .m_nMorale = 300, .m_nCondition = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 8, .m_nFormShare = 7, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 200, .m_nExtra6 = 3, .m_nPrice = 50, .m_nSoldiers = 36, .m_nStrength = 32, .m_nExtra8 = 1000, .m_fRankFactor10 = 1.1f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 7, .m_nAttackRating = 7},
    {.m_pszKey = "c_assassins_elite", .m_eType = 120, .m_nNationCode = 3, .m_bSharedModel = true, .m_bSingleSoldier = false, .m_nDefence = 150, .m_nHitPoints = 1500, .m_fSpeed = 24.0f, .m_nMorale = 300, .m_nMana = 0, .m_nBannerStyle = 3, .m_eCategory = 4, .m_nFormShare = 5, .m_fRadius = 6.0f, .m_wExtra4 = 900, .m_nExperienceValue = 400, .m_nExtra6 = 2, .m_nPrice = 300, .m_nSoldiers = 24, .m_nStrength = 25, .m_nExtra8 = 1000, .m_fRankFactor4 = 1.2f, .m_fRankFactor10 = 1.4f, .m_vMinScale = {1.0f, 1.0f, 0.9f}, .m_vMaxScale = {1.0f, 1.0f, 1.1f}, .m_nDefenceRating = 9, .m_nAttackRating = 15},
};
// clang-format on
static_assert(std::size(kUnitTemplateRows) == UNIT_TYPE_COUNT);

// Compares each row's m_eType with its index. It is constexpr so that the static_assert below can
// run it during compilation, which means a misplaced row stops the build and there is no cost at
// run time. Swapping rows 3 and 4, for example, makes index 3 find type 4 and return false; a
// duplicated type number fails in the same way.
constexpr bool RowsAreInTypeOrder()
{
    // The loop may go up to UNIT_TYPE_COUNT without checking the table's own length, because the
    // static_assert on std::size has already made the two equal.
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
        if (kUnitTemplateRows[eType].m_eType != eType)
            return false;
    // Reached only when all indices matched. Together with the size check this means that each
    // type number from 0 to 120 occurs exactly once.
    return true;
}
// The lookups below depend on this: they use the type number directly as an index, so with a
// shifted row callers would silently get another unit's values. To add a type, append its row with
// the next number and raise UNIT_TYPE_COUNT to match.
static_assert(RowsAreInTypeOrder(), "row n is the template of unit type n");

// Copies one row into a run-time record, field by field and with no derived values. The key stays
// behind in the table. A field added to the row struct but not here would still compile, and its
// table value would never reach the record, so extend both together.
CEgysegtulajdonsag MakeTemplate(const SUnitTemplateRow& row)
{
    // Members that are not assigned below keep whatever this default construction gives them.
    CEgysegtulajdonsag record;
    // The record carries its own type number. A caller of GetUnitTypeProperties can therefore
    // compare it with the number asked for, to see whether the fallback record came back.
    record.m_eType = row.m_eType;
    record.m_nSoundClass = row.m_nSoundClass;
    record.m_nNationCode = row.m_nNationCode;
    record.m_nRank = row.m_nRank;
    record.m_bSharedModel = row.m_bSharedModel;
    record.m_bSingleSoldier = row.m_bSingleSoldier;
    record.m_nDefence = row.m_nDefence;
    record.m_nHitPoints = row.m_nHitPoints;
    record.m_fSpeed = row.m_fSpeed;
    record.m_nMorale = row.m_nMorale;
    record.m_nCondition = row.m_nCondition;
    record.m_nMana = row.m_nMana;
    record.m_nSiegeValue = row.m_nSiegeValue;
    record.m_nFightKind = row.m_nFightKind;
    record.m_nBannerStyle = row.m_nBannerStyle;
    record.m_eCategory = row.m_eCategory;
    record.m_nFormShare = row.m_nFormShare;
    record.m_fRadius = row.m_fRadius;
    record.m_nSightRange = row.m_nSightRange;
    record.m_nExtra1 = row.m_nExtra1;
    record.m_nExtra2 = row.m_nExtra2;
    record.m_nExtra3 = row.m_nExtra3;
    record.m_fHalfWidth = row.m_fHalfWidth;
    // Carries over the table's 0; the square of m_fRadius is not worked out at this point.
    record.m_fRadiusSquared = row.m_fRadiusSquared;
    record.m_fMinSlopeFactor = row.m_fMinSlopeFactor;
    record.m_fMaxSlopeFactor = row.m_fMaxSlopeFactor;
    record.m_nBattleRole = row.m_nBattleRole;
    record.m_wExtra4 = row.m_wExtra4;
    record.m_nExperienceValue = row.m_nExperienceValue;
    record.m_nExperience = row.m_nExperience;
    record.m_nExtra5 = row.m_nExtra5;
    record.m_nExtra6 = row.m_nExtra6;
    record.m_nExtra7 = row.m_nExtra7;
    record.m_nPrice = row.m_nPrice;
    record.m_nSoldiers = row.m_nSoldiers;
    record.m_nArcheryStrength = row.m_nArcheryStrength;
    record.m_nStrength = row.m_nStrength;
    record.m_nExtra8 = row.m_nExtra8;
    record.m_fRankFactor4 = row.m_fRankFactor4;
    record.m_fRankFactor10 = row.m_fRankFactor10;
    record.m_bExtra9 = row.m_bExtra9;
    record.m_nTrampleClass = row.m_nTrampleClass;
    // SScale and VECTOR are different types, so the parts are passed one by one. For row 1 this
    // builds VECTOR(1.0f, 1.0f, 0.9f), and the next line builds VECTOR(1.0f, 1.0f, 1.1f).
    record.m_vMinScale = VECTOR(row.m_vMinScale.x, row.m_vMinScale.y, row.m_vMinScale.z);
    record.m_vMaxScale = VECTOR(row.m_vMaxScale.x, row.m_vMaxScale.y, row.m_vMaxScale.z);
    record.m_fExtra10 = row.m_fExtra10;
    record.m_fExtra11 = row.m_fExtra11;
    record.m_nDefenceRating = row.m_nDefenceRating;
    record.m_nAttackRating = row.m_nAttackRating;
    record.m_nShootingRating = row.m_nShootingRating;
    record.m_nExtra12 = row.m_nExtra12;
    record.m_nExtra13 = row.m_nExtra13;
    // Returned by value, so the record belongs to the array element that MakeTemplates initialises
    // with it, and no pointer to the local object remains.
    return record;
}

template <size_t... I>
std::array<CEgysegtulajdonsag, UNIT_TYPE_COUNT> MakeTemplates(std::index_sequence<I...>)
{
    // The expansion writes out MakeTemplate(kUnitTemplateRows[0]),
    // MakeTemplate(kUnitTemplateRows[1]) and so on up to index 120. A braced list is evaluated
    // from left to right, so record n comes from row n. Each element is initialised straight from
    // its call, with no separate step that first creates default records and then assigns to them.
    // If there were fewer indices than elements, the remaining records would be value-initialised
    // without an error, which is why the sequence and the array use the same constant.
    return {MakeTemplate(kUnitTemplateRows[I])...};
}

// Built at library load; the core's start fills the formation lists once.
std::array<CEgysegtulajdonsag, UNIT_TYPE_COUNT> gaUnitTemplates =
    MakeTemplates(std::make_index_sequence<UNIT_TYPE_COUNT>());
} // namespace

// Gives read access to the shared record of a type and does not return null: a number from
// UNIT_TYPE_COUNT upwards yields the record of FALLBACK_UNIT_TYPE. Type 5 gives element 5, while
// 121 gives element 13, whose m_eType reads 13 and not 121. The pointer refers to the static
// array, so the caller must not delete it, and it stays valid until static objects are destroyed.
const CEgysegtulajdonsag* GetUnitTypeProperties(EGYSEGTIPUS eType)
{
    // The index is chosen before the array is touched, so an outside number is replaced and never
    // used as a subscript. Because 13 is itself below UNIT_TYPE_COUNT, the fallback needs no
    // second test.
    return &gaUnitTemplates[eType < UNIT_TYPE_COUNT ? eType : FALLBACK_UNIT_TYPE];
}

// Returns the table's key for a type, or null for a number from UNIT_TYPE_COUNT upwards. It does
// not fall back to type 13 as GetUnitTypeProperties does, so for 121 the properties come from type
// 13 but there is no key. Callers have to test for null before using the text.
const char* GetUnitTemplateKey(EGYSEGTIPUS eType)
{
    // Reads the constexpr rows and not gaUnitTemplates, so changes made through
    // GetUnitTemplateForBuild do not affect the keys. The text is a string literal and must not be
    // freed.
    return eType < UNIT_TYPE_COUNT ? kUnitTemplateRows[eType].m_pszKey : nullptr;
}

// Hands out the same record that GetUnitTypeProperties returns, but writable. A change takes
// effect for everyone who already holds a pointer to that type's record, and it lasts, since
// nothing here rebuilds the array from the rows. Code that needs values for one unit alone should
// change a copy.
CEgysegtulajdonsag* GetUnitTemplateForBuild(EGYSEGTIPUS eType)
{
    // An outside number gives null and not the fallback. A caller that passes 121 therefore cannot
    // overwrite the record of type 13 by accident, but it must check the result before writing
    // through it.
    return eType < UNIT_TYPE_COUNT ? &gaUnitTemplates[eType] : nullptr;
}
