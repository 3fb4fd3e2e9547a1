// The 121 unit-type templates: their keys, categories and figures, the fall-back for numbers
// outside the table, and the lists that the core's start fills.

#include "GameDataTestSupport.h"

#include "system/gamedata/UnitTemplates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
// Eleven templates field by field, as the table of templates lists them: one row per field, one
// column per type. The two scale bounds take a row per component.
constexpr EGYSEGTIPUS kTellingTypes[] = {0, 1, 13, 20, 36, 42, 8, 50, 22, 23, 114};

// One row of the field table: a field's name for failure messages, a getter, and the expected
// value for each type in kTellingTypes. The position in afValues is the position in that list, so
// value 4 belongs to type 36, not to type 4.
struct STellingField
{
    const char* pszField;
    // A function rather than a member pointer, because the fields differ in type and some rows
    // read a component of a vector. Everything is turned into float: flags become 0 or 1, and
    // whole numbers of this size, up to 50000, stay exact, so the rows can be compared with plain
    // equality.
    float (*pfnGet)(const CEgysegtulajdonsag&);
    // Sized by kTellingTypes, so a row with too many values does not compile. A row with too few
    // does compile and has its tail filled with 0, so a type added to that list needs a value in
    // each row.
    float afValues[std::size(kTellingTypes)];
};

// Expands to the first two initialisers of a row, the field's name as text and a lambda that
// captures nothing and so converts to the plain function pointer. FIELD(m_vMinScale.x) gives the
// name "m_vMinScale.x" and a getter for that component.
#define FIELD(member) #member, [](const CEgysegtulajdonsag& t) { return static_cast<float>(t.member); }
// clang-format off
const STellingField kTellingFields[] = {
    {FIELD(m_eType),            {0, 1, 13, 20, 36, 42, 8, 50, 22, 23, 114}},
    {FIELD(m_nSoundClass),      {0, 1, 2, 0, 0, 2, 2, 2, 2, 2, 0}},
    {FIELD(m_nNationCode),      {4, 4, 0, 0, 3, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_nRank),            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_bSharedModel),     {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {FIELD(m_bSingleSoldier),   {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    {FIELD(m_nDefence),         {20, 130, 80, 80, 0, 60, 1000, 0, 100, 100, 100}},
    {FIELD(m_nHitPoints),       {1000, 275, 1000, 1600, 800, 625, 3000, 4000, 5000, 5000, 7500}},
    {FIELD(m_fSpeed),           {40, 20, 20, 36, 36, 20, 20, 20, 22, 22, 36}},
    {FIELD(m_nMorale),          {225, 300, 300, 500, 300, 300, 200, 200, 500, 500, 500}},
    {FIELD(m_nCondition),       {500, 300, 200, 400, 500, 250, 100, 100, 500, 500, 500}},
    {FIELD(m_nMana),            {0, 0, 0, 0, 0, 0, 0, 0, 200, 200, 200}},
    {FIELD(m_nSiegeValue),      {0, 0, 0, 0, 0, 0, 50, 50, 0, 0, 0}},
    {FIELD(m_nFightKind),       {0, 2, 1, 0, 2, 1, 2, 2, 1, 1, 0}},
    {FIELD(m_nBannerStyle),     {2, 0, 3, 3, 2, 3, 0, 0, 0, 0, 0}},
    {FIELD(m_eCategory),        {1, 16, 8, 2, 1, 32, 128, 0, 8, 0, 0}},
    {FIELD(m_nFormShare),       {6, 11, 7, 19, 8, 3, 30, 30, 500, 500, 500}},
    {FIELD(m_fRadius),          {10, 6, 6, 10, 10, 6, 40, 10, 7, 7, 10}},
    {FIELD(m_nSightRange),      {20000, 20000, 20000, 20000, 20000, 20000, 20000, 50000, 20000, 20000, 20000}},
    {FIELD(m_nExtra1),          {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_nExtra2),          {800, 3000, 800, 800, 2000, 800, 20, 20, 800, 800, 800}},
    {FIELD(m_nExtra3),          {300, 300, 300, 300, 300, 300, 100, 10, 300, 300, 300}},
    {FIELD(m_fHalfWidth),       {6, 0, 0, 6, 6, 0, 0, 0, 0, 0, 6}},
    {FIELD(m_fRadiusSquared),   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_fMinSlopeFactor),  {0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f}},
    {FIELD(m_fMaxSlopeFactor),  {1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f}},
    {FIELD(m_nBattleRole),      {2, 3, 0, 2, 4, 0, 3, 3, 0, 0, 1}},
    {FIELD(m_wExtra4),          {900, 900, 900, 900, 900, 900, 900, 900, 50, 50, 50}},
    {FIELD(m_nExperienceValue), {150, 75, 100, 100, 180, 100, 100, 100, 100, 100, 100}},
    {FIELD(m_nExperience),      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_nExtra5),          {230, 230, 230, 230, 230, 230, 230, 230, 230, 230, 230}},
    {FIELD(m_nExtra6),          {4, 2, 3, 4, 4, 2, 1, 1, 1, 1, 1}},
    {FIELD(m_nExtra7),          {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_nPrice),           {100, 50, 125, 280, 110, 60, 1, 1, 1000, 4000, 4000}},
    {FIELD(m_nSoldiers),        {36, 48, 36, 21, 36, 48, 1, 1, 1, 1, 1}},
    {FIELD(m_nArcheryStrength), {0, 30, 0, 0, 30, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_nStrength),        {50, 20, 39, 152, 25, 23, 20, 20, 680, 680, 680}},
    {FIELD(m_nExtra8),          {1000, 1000, 1000, 1000, 1000, 1000, 0, 0, 500, 500, 500}},
    {FIELD(m_fRankFactor4),     {1.1f, 1.2f, 1.2f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f}},
    {FIELD(m_fRankFactor10),    {1.2f, 1.4f, 1.4f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f}},
    {FIELD(m_bExtra9),          {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}},
    {FIELD(m_nTrampleClass),    {1, 0, 0, 1, 1, 0, 2, 0, 0, 0, 1}},
    {FIELD(m_vMinScale.x),      {1, 1, 1, 1.1f, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_vMinScale.y),      {1, 1, 1, 1.1f, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_vMinScale.z),      {1, 0.9f, 0.9f, 1.1f, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_vMaxScale.x),      {1, 1, 1, 1.1f, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_vMaxScale.y),      {1, 1, 1, 1.1f, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_vMaxScale.z),      {1, 1.1f, 1.1f, 1.1f, 1, 1, 1, 1, 1, 1, 1}},
    {FIELD(m_fExtra10),         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_fExtra11),         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_nDefenceRating),   {7, 3, 9, 9, 4, 5, 0, 0, 0, 0, 0}},
    {FIELD(m_nAttackRating),    {7, 3, 8, 9, 4, 6, 0, 0, 0, 0, 0}},
    {FIELD(m_nShootingRating),  {0, 6, 0, 0, 7, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_nExtra12),         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(m_nExtra13),         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};
// clang-format on
#undef FIELD
// Comes to 55 rows: 49 fields with one row each, and two scale bounds with x, y and z. The number
// is written by hand, so a new field in the record needs both a row above and a higher count here.
// The three list fields have no row, since they do not convert to float; the test compares them
// separately.
static_assert(std::size(kTellingFields) == 49 + 2 * 3, "every field of the record has its row");

// Their allowed formations after core start, in the order of the types above.
const std::vector<FORMTYPE> kTellingFormations[] = {{1, 4}, {4, 0}, {4, 2, 0}, {1, 4}, {4}, {1, 4, 2},
                                                    {0},    {5},    {0},       {0},    {0}};

// Expected figures of one troop type. The rows below are filled by position, so the order of these
// members is the order of the columns.
struct STroopFigures
{
    EGYSEGTIPUS eType;
    int nHitPoints, nDefence;
    float fSpeed;
    // These are all int, so two swapped columns would still compile and show up only as failed
    // figures. Row {1, 275, 130, 20, 300, 300, 50, 48, 20, 30, 3, 3, 6, 75} reads: morale 300,
    // condition 300, price 50, 48 soldiers, strength 20, archery 30, ratings 3, 3 and 6, and
    // experience value 75 at the very end.
    int nMorale, nCondition, nPrice, nSoldiers, nStrength, nArcheryStrength, nDefenceRating, nAttackRating,
        nShootingRating, nExperienceValue;
};

// One row for each type whose key lacks the hero prefix, 49 in all. Several types share figures:
// 12, 14, 49, 52 and 58 are alike, and 107 to 111 differ from them only in hit points, 1600
// against 1300, and in speed, 36 against 20. A change of balance to one of them therefore touches
// one row, not the group.
const STroopFigures gaTroopFigures[] = {
    {0, 1000, 20, 40, 225, 500, 100, 36, 50, 0, 7, 7, 0, 150},
    {1, 275, 130, 20, 300, 300, 50, 48, 20, 30, 3, 3, 6, 75},
    {2, 400, 50, 20, 300, 350, 65, 48, 15, 30, 4, 3, 6, 100},
    {4, 350, 100, 22, 300, 250, 50, 48, 28, 0, 5, 4, 0, 80},
    {7, 1150, 120, 40, 225, 500, 110, 36, 45, 0, 7, 7, 0, 100},
    {8, 3000, 1000, 20, 200, 100, 1, 1, 20, 0, 0, 0, 0, 100},
    {10, 650, 50, 24, 300, 500, 50, 48, 27, 0, 5, 5, 0, 50},
    {11, 375, 100, 24, 300, 400, 50, 48, 20, 0, 4, 4, 0, 60},
    {12, 1300, 200, 20, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {13, 1000, 80, 20, 300, 200, 125, 36, 39, 0, 9, 8, 0, 100},
    {14, 1300, 200, 20, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {15, 1050, 200, 20, 300, 250, 160, 36, 44, 0, 11, 9, 0, 100},
    {16, 800, 60, 24, 300, 350, 175, 24, 25, 0, 6, 10, 0, 200},
    {17, 1800, 100, 36, 500, 400, 280, 21, 180, 0, 12, 12, 0, 400},
    {19, 600, 80, 20, 300, 300, 50, 36, 32, 0, 7, 7, 0, 120},
    {20, 1600, 80, 36, 500, 400, 280, 21, 152, 0, 9, 9, 0, 100},
    {21, 600, 120, 22, 300, 300, 75, 48, 36, 0, 8, 7, 0, 160},
    {36, 800, 0, 36, 300, 500, 110, 36, 25, 30, 4, 4, 7, 180},
    {37, 725, 100, 20, 300, 350, 75, 48, 35, 0, 6, 7, 0, 100},
    {38, 1000, 100, 20, 300, 350, 115, 36, 45, 0, 10, 10, 0, 240},
    {39, 900, 50, 20, 300, 250, 125, 36, 35, 0, 7, 10, 0, 100},
    {41, 750, 80, 24, 300, 500, 80, 48, 25, 0, 7, 6, 0, 100},
    {42, 625, 60, 20, 300, 250, 60, 48, 23, 0, 5, 6, 0, 100},
    {43, 300, 0, 22, 300, 200, 40, 48, 10, 0, 1, 1, 0, 100},
    {49, 1300, 200, 20, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {50, 4000, 0, 20, 200, 100, 1, 1, 20, 0, 0, 0, 0, 100},
    {52, 1300, 200, 20, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {53, 400, 120, 20, 300, 300, 65, 48, 24, 40, 4, 4, 9, 150},
    {54, 750, 100, 24, 300, 500, 50, 48, 30, 0, 8, 8, 0, 120},
    {57, 1500, 20, 24, 300, 250, 55, 36, 35, 0, 8, 5, 0, 100},
    {58, 1300, 200, 20, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {59, 1600, 100, 36, 500, 400, 320, 21, 152, 0, 9, 11, 0, 100},
    {60, 1800, 120, 36, 500, 500, 400, 21, 152, 0, 13, 13, 0, 100},
    {61, 1400, 80, 36, 500, 400, 260, 21, 152, 0, 9, 9, 0, 250},
    {72, 1050, 300, 20, 300, 250, 150, 36, 39, 0, 12, 6, 0, 100},
    {73, 500, 100, 20, 300, 350, 85, 48, 20, 40, 4, 3, 8, 100},
    {74, 750, 60, 24, 300, 400, 80, 48, 25, 0, 7, 6, 0, 100},
    {75, 750, 60, 24, 300, 400, 80, 48, 25, 0, 7, 6, 0, 120},
    {77, 1000, 150, 20, 300, 350, 50, 36, 20, 0, 10, 10, 0, 200},
    {78, 300, 0, 22, 300, 200, 40, 48, 10, 0, 1, 1, 0, 100},
    {107, 1600, 200, 36, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {108, 1600, 200, 36, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {109, 1600, 200, 36, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {110, 1600, 200, 36, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {111, 1600, 200, 36, 300, 300, 300, 16, 150, 0, 12, 10, 0, 100},
    {117, 3000, 1000, 20, 200, 100, 1, 1, 20, 0, 0, 0, 0, 100},
    {118, 750, 60, 24, 300, 400, 80, 48, 25, 0, 7, 6, 0, 100},
    {119, 900, 100, 20, 300, 300, 50, 36, 32, 0, 7, 7, 0, 200},
    {120, 1500, 150, 24, 300, 500, 300, 24, 25, 0, 9, 15, 0, 400},
};

// Expected figures of one hero type. It has fewer columns than the troop rows because the figures
// that heroes have in common are written once, in the test that reads this table.
struct SHeroFigures
{
    EGYSEGTIPUS eType;
    int nHitPoints, nDefence;
    float fSpeed;
    UINT nFightKind;
    // The experience value comes before the price here, while in the troop rows the price comes
    // early and the experience value last. Row {40, 3000, 40, 22, 2, 293, 100, 500, 4000, 0, 3}
    // thus means strength 293, archery 100, experience value 500 and price 4000, then category 0
    // and battle role 3.
    int nStrength, nArcheryStrength, nExperienceValue, nPrice;
    UINT eCategory, nBattleRole;
};

// One row for each of the 72 hero types, grouped by equal figures and not by number. The order of
// rows is free because each row names its own type; the first ten, for instance, differ in nothing
// but the type.
const SHeroFigures gaHeroFigures[] = {
    {3, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},    {22, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},
    {62, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},   {63, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},
    {64, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},   {84, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},
    {85, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},   {86, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},
    {87, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},   {88, 5000, 100, 22, 1, 680, 0, 100, 1000, 8, 0},
    {5, 6000, 100, 36, 0, 680, 0, 500, 4000, 0, 1},    {6, 5000, 60, 36, 0, 380, 0, 500, 4000, 0, 1},
    {9, 4000, 40, 25, 1, 380, 0, 500, 4000, 0, 0},     {18, 3000, 40, 25, 1, 293, 0, 500, 4000, 0, 0},
    {29, 3000, 40, 25, 1, 293, 0, 500, 4000, 0, 0},    {23, 5000, 100, 22, 1, 680, 0, 100, 4000, 0, 0},
    {24, 5000, 100, 22, 1, 563, 0, 100, 4000, 0, 0},   {25, 4000, 40, 22, 1, 293, 0, 100, 4000, 0, 0},
    {26, 4000, 60, 22, 1, 380, 0, 100, 4000, 0, 0},    {44, 4000, 60, 22, 1, 380, 0, 100, 4000, 0, 0},
    {27, 5000, 100, 22, 1, 350, 0, 100, 1000, 4, 0},   {66, 5000, 100, 22, 1, 350, 0, 100, 1000, 4, 0},
    {89, 5000, 100, 22, 1, 350, 0, 100, 1000, 4, 0},   {92, 5000, 100, 22, 1, 350, 0, 100, 1000, 4, 0},
    {93, 5000, 100, 22, 1, 350, 0, 100, 1000, 4, 0},   {28, 4000, 60, 25, 1, 380, 0, 500, 4000, 0, 0},
    {30, 5000, 100, 25, 1, 541, 0, 100, 4000, 0, 0},   {31, 5000, 100, 36, 0, 563, 0, 100, 4000, 0, 1},
    {32, 5000, 100, 22, 1, 350, 0, 100, 1000, 32, 0},  {65, 5000, 100, 22, 1, 350, 0, 100, 1000, 32, 0},
    {67, 5000, 100, 22, 1, 350, 0, 100, 1000, 32, 0},  {90, 5000, 100, 22, 1, 350, 0, 100, 1000, 32, 0},
    {91, 5000, 100, 22, 1, 350, 0, 100, 1000, 32, 0},  {33, 5000, 100, 25, 1, 541, 0, 500, 4000, 0, 0},
    {46, 5000, 100, 25, 1, 541, 0, 500, 4000, 0, 0},   {34, 5000, 100, 25, 1, 680, 0, 500, 4000, 0, 0},
    {35, 6000, 100, 25, 1, 541, 0, 100, 4000, 0, 0},   {94, 6000, 100, 25, 1, 541, 0, 100, 4000, 0, 0},
    {40, 3000, 40, 22, 2, 293, 100, 500, 4000, 0, 3},  {45, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0},
    {68, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0}, {69, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0},
    {70, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0}, {71, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0},
    {79, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0}, {80, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0},
    {81, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0}, {82, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0},
    {83, 2500, 40, 22, 1, 293, 100, 100, 1000, 16, 0}, {47, 5000, 100, 36, 0, 563, 0, 500, 4000, 0, 1},
    {48, 5000, 60, 22, 1, 380, 0, 500, 4000, 0, 0},    {51, 4000, 60, 25, 1, 380, 0, 100, 4000, 0, 0},
    {55, 3000, 50, 22, 1, 380, 0, 500, 4000, 0, 0},    {56, 8000, 200, 36, 0, 680, 0, 100, 4000, 0, 1},
    {76, 5000, 50, 22, 1, 380, 0, 100, 4000, 0, 0},    {95, 8000, 100, 36, 0, 563, 0, 100, 4000, 0, 1},
    {96, 8000, 100, 36, 0, 563, 0, 100, 4000, 0, 1},   {97, 5000, 100, 40, 0, 450, 0, 250, 1000, 1, 2},
    {98, 5000, 100, 40, 0, 450, 0, 250, 1000, 1, 2},   {99, 5000, 100, 40, 0, 450, 0, 250, 1000, 1, 2},
    {100, 5000, 100, 40, 0, 450, 0, 250, 1000, 1, 2},  {101, 5000, 100, 40, 0, 450, 0, 250, 1000, 1, 2},
    {102, 6000, 100, 36, 0, 680, 0, 100, 1000, 2, 1},  {103, 6000, 100, 36, 0, 680, 0, 100, 1000, 2, 1},
    {104, 6000, 100, 36, 0, 680, 0, 100, 1000, 2, 1},  {105, 6000, 100, 36, 0, 680, 0, 100, 1000, 2, 1},
    {106, 6000, 100, 36, 0, 680, 0, 100, 1000, 2, 1},  {112, 7500, 60, 36, 0, 380, 0, 100, 4000, 0, 1},
    {116, 7500, 60, 36, 0, 380, 0, 100, 4000, 0, 1},   {113, 7500, 100, 36, 0, 563, 0, 100, 4000, 0, 1},
    {114, 7500, 100, 36, 0, 680, 0, 100, 4000, 0, 1},  {115, 7500, 40, 36, 0, 293, 0, 100, 4000, 0, 1},
};

// Category bit -> the unit types that carry it.
const std::vector<std::pair<UINT, std::vector<EGYSEGTIPUS>>> gaCategories = {
    {1, {0, 7, 36, 57, 97, 98, 99, 100, 101}},
    {2, {17, 20, 59, 60, 61, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
    {4, {10, 11, 16, 27, 41, 43, 54, 66, 74, 75, 77, 78, 89, 92, 93, 118, 120}},
    {8, {3, 12, 13, 14, 15, 19, 22, 38, 39, 49, 52, 58, 62, 63, 64, 72, 84, 85, 86, 87, 88, 119}},
    {16, {1, 2, 45, 53, 68, 69, 70, 71, 73, 79, 80, 81, 82, 83}},
    {32, {4, 21, 32, 37, 42, 65, 67, 90, 91}},
    {128, {8, 117}},
    {0, {5,  6,  9,  18, 23, 24, 25, 26, 28, 29, 30,  31,  33,  34,  35,  40, 44,
         46, 47, 48, 51, 55, 56, 76, 94, 95, 96, 112, 113, 114, 115, 116, 50}},
};
// clang-format on

// Template keys in unit-type order, 0 to 120.
// clang-format off
const char* const gaKeys[UNIT_TYPE_COUNT] = {
    "c_seljuk_light_horsemen", "c_seljuk_archers", "c_archers", "c_x_infantry_captain2",
    "c_seljuk_spearmen", "c_x_bakhtal", "c_x_seljuk_infantry_hero", "c_light_cavarly", "katapult",
    "c_x_nadrim", "c_vassals", "c_seljuk_warriors", "c_istmar_bodyguards", "c_varandels",
    "c_fenwald_bodyguards", "c_gendarme", "c_assassins", "c_fatamid_horsemen", "c_x_solvane",
    "c_seljuk_swordsmen", "c_cavalry", "c_fatamid_spearmen", "c_x_infantry_captain", "c_x_baskel",
    "c_x_tervik", "c_x_fenwald", "c_x_hadrel", "c_x_light_infantry_captain2", "c_x_sufaral",
    "c_x_veskor_seik", "c_x_orlec", "c_x_cadrin", "c_x_light_infantry_captain", "c_x_temrik", "c_x_zavren",
    "c_x_faction_hero_french", "c_seljuk_mounted_archers", "c_pilgrims", "c_fatamid_swordsmen",
    "c_foot_knights", "c_x_seljuk_archers_hero", "c_white_company", "c_spearmen", "c_szerzetes",
    "c_x_istmar", "c_x_archers_captain", "c_x_yazkhan", "c_x_halvard", "c_x_seljuk_spearmen_hero",
    "c_tervik_bodyguards", "agyu", "c_x_corwyn", "c_hadrel_bodyguards", "c_fatamid_archers",
    "c_fatamid_warriors", "c_x_belmarch", "c_x_gostav", "c_papal_legate", "c_baskel_bodyguards",
    "c_varandel_knights", "c_chevaliers", "c_seljuk_horsemen", "c_x_infantry_captain3",
    "c_x_infantry_captain4", "c_x_infantry_captain5", "c_x_light_infantry_captain3",
    "c_x_light_infantry_captain4", "c_x_light_infantry_captain5", "c_x_archers_captain2",
    "c_x_archers_captain3", "c_x_archers_captain4", "c_x_archers_captain5", "c_men_at_arms",
    "c_normann_archers", "c_venetian_swordsmen", "c_renegade_varandels", "c_x_osgard", "c_fatamid_envoy",
    "c_prisoners", "c_x_archers_captain6", "c_x_archers_captain7", "c_x_archers_captain8",
    "c_x_archers_captain9", "c_x_archers_captain10", "c_x_infantry_captain6", "c_x_infantry_captain7",
    "c_x_infantry_captain8", "c_x_infantry_captain9", "c_x_infantry_captain10",
    "c_x_light_infantry_captain6", "c_x_light_infantry_captain7", "c_x_light_infantry_captain8",
    "c_x_light_infantry_captain9", "c_x_light_infantry_captain10", "c_x_faction_hero_normandy",
    "c_x_faction_hero_provence", "c_x_faction_hero_lotharingia", "c_x_light_cavarly_captain",
    "c_x_light_cavarly_captain2", "c_x_light_cavarly_captain3", "c_x_light_cavarly_captain4",
    "c_x_light_cavarly_captain5", "c_x_cavalry_captain", "c_x_cavalry_captain2", "c_x_cavalry_captain3",
    "c_x_cavalry_captain4", "c_x_cavalry_captain5", "c_hadrel_bodyguards_lovas",
    "c_tervik_bodyguards_lovas", "c_baskel_bodyguards_lovas", "c_fenwald_bodyguards_lovas",
    "c_istmar_bodyguards_lovas", "c_x_hadrel_lovas", "c_x_tervik_lovas", "c_x_baskel_lovas",
    "c_x_fenwald_lovas", "c_x_istmar_lovas", "katapult_arab", "c_byzantine_mercenaries",
    "c_fatamid_prince_bodyguards", "c_assassins_elite"
};
// clang-format on

bool IsHeroKey(EGYSEGTIPUS eType)
{
    // Looks at the first four characters only, so "c_x_infantry_captain2" (type 3) is a hero and
    // "katapult" (type 8) is not. The key must not be null, which rules out UNIT_TYPE_NONE as an
    // argument.
    return std::strncmp(GetUnitTemplateKey(eType), "c_x_", 4) == 0;
}

// Walks the whole table by number, collecting the keys in a set and counting the hero prefixes,
// then compares each key with the list above. Type numbers act as indices throughout, so a
// template in the wrong slot would give its figures to another type.
TEST(UnitTemplates, EveryTemplateCarriesItsOwnTypeAndAUniqueKey)
{
    std::set<std::string> keys;
    int nHeroes = 0;
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
    {
        EXPECT_EQ(GetUnitTypeProperties(eType)->m_eType, eType);
        // Has to be fatal and come first: the next two lines build a std::string from the key and
        // run strncmp on it, and neither accepts a null pointer.
        ASSERT_NE(GetUnitTemplateKey(eType), nullptr);
        keys.insert(GetUnitTemplateKey(eType));
        nHeroes += IsHeroKey(eType) ? 1 : 0;
    }
    // A set drops duplicates, so its size reaches the number of types only when no two types share
    // a key.
    EXPECT_EQ(keys.size(), UNIT_TYPE_COUNT);
    EXPECT_EQ(nHeroes, 72);
    // The set above would not notice two keys that changed places; this comparison by position
    // does. EXPECT_STREQ compares the characters, where EXPECT_EQ on two char pointers would
    // compare addresses.
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
        EXPECT_STREQ(GetUnitTemplateKey(eType), gaKeys[eType]) << eType;
    // The key lookup has no fall-back of the kind that the properties lookup has, so callers must
    // be ready for a null key.
    EXPECT_EQ(GetUnitTemplateKey(UNIT_TYPE_NONE), nullptr);
}

TEST(UnitTemplates, NumbersOutsideTheTableGiveTypeThirteen)
{
    // Takes the first number past the end, its neighbour, a distant one and the largest 32-bit
    // value, which is also what -1 becomes when made unsigned. Pointers are compared, so the
    // result has to be the very record of type 13 and not merely an equal one.
    for (EGYSEGTIPUS eType : {121u, 122u, 1000u, 0xFFFFFFFFu})
        EXPECT_EQ(GetUnitTypeProperties(eType), GetUnitTypeProperties(13)) << eType;
    // The last valid number must still give its own record; a bound that is one too low would
    // return type 13 here.
    EXPECT_EQ(GetUnitTypeProperties(120)->m_eType, 120u);
}

// Checks the categories in both directions: each listed type has the stated value, and the lists
// together name each type exactly once.
TEST(UnitTemplates, CategoryBitsCoverEveryTypeOnce)
{
    std::set<EGYSEGTIPUS> seen;
    for (const auto& [eCategory, aTypes] : gaCategories)
        for (EGYSEGTIPUS eType : aTypes)
        {
            // The whole value is compared, not a single bit, so a type that carried a second
            // category would fail. The entry for 0 lists the types that have no category bit at
            // all.
            EXPECT_EQ(GetUnitTypeProperties(eType)->m_eCategory, eCategory) << eType;
            // insert() reports false in second when the type is already in the set, which catches
            // a type listed under two categories or twice under one.
            EXPECT_TRUE(seen.insert(eType).second) << eType;
        }
    // Types missing from all the lists show up here, as a total below the number of types.
    EXPECT_EQ(seen.size(), UNIT_TYPE_COUNT);
}

TEST(UnitTemplates, TellingColumnsMatchFieldByField)
{
    // The formation lists are empty until the rule tables are built, so without this call the
    // comparison with kTellingFormations would fail. The plain figures are there without it.
    BuildRuleTables();
    // Each column is one type. For nColumn 4 the type is 36: its hit points are compared with the
    // fifth value of that row, 800, and its formations with the fifth list, {4}.
    for (size_t nColumn = 0; nColumn < std::size(kTellingTypes); ++nColumn)
    {
        const EGYSEGTIPUS eType = kTellingTypes[nColumn];
        SCOPED_TRACE(eType);
        const CEgysegtulajdonsag& t = *GetUnitTypeProperties(eType);
        for (const STellingField& field : kTellingFields)
            EXPECT_EQ(field.pfnGet(t), field.afValues[nColumn]) << field.pszField;
        // The lists are compared in order, so {4, 0} and {0, 4} count as different.
        EXPECT_EQ(ListOf(t.m_aFormations), kTellingFormations[nColumn]);
        // Counts cannot be negative, so a sum of 0 means that both lists are empty.
        EXPECT_EQ(t.m_aFormations2.GetCount() + t.m_aUnitTypes.GetCount(), 0);
    }
}

// Each row's template: a troop or a hero as the row says, with the figures every template has
// and then the row kind's own.
template <typename TFigures, size_t N, typename FOwnFigures>
void ExpectEveryRow(const TFigures (&aRows)[N], bool bHero, FOwnFigures&& ownFigures)
{
    // N is deduced from the array passed in, so a table can grow without a change here. Both row
    // types must use the same names for the fields read in this loop, as the template reaches them
    // by name.
    for (const TFigures& f : aRows)
    {
        // Adds the type number to every failure in this pass of the loop, including those raised
        // inside ownFigures.
        SCOPED_TRACE(f.eType);
        const CEgysegtulajdonsag& t = *GetUnitTypeProperties(f.eType);
        // Catches a row put into the wrong table: type 3 among the troops would fail, since its
        // key starts with the hero prefix.
        EXPECT_EQ(IsHeroKey(f.eType), bHero);
        EXPECT_EQ(t.m_nHitPoints, f.nHitPoints);
        EXPECT_EQ(t.m_nDefence, f.nDefence);
        EXPECT_EQ(t.m_fSpeed, f.fSpeed);
        EXPECT_EQ(t.m_nStrength, f.nStrength);
        EXPECT_EQ(t.m_nArcheryStrength, f.nArcheryStrength);
        EXPECT_EQ(t.m_nExperienceValue, f.nExperienceValue);
        EXPECT_EQ(t.m_nPrice, f.nPrice);
        // Hands over the template and its row, so that each test adds the columns which only its
        // own table has.
        ownFigures(t, f);
    }
}

// Runs the 49 troop rows through the common checks and adds what varies between troops but is
// fixed for heroes, such as morale, number of soldiers and the three ratings.
TEST(UnitTemplates, TroopFiguresMatch)
{
    ExpectEveryRow(gaTroopFigures, false,
                   [](const CEgysegtulajdonsag& t, const STroopFigures& f)
                   {
                       EXPECT_EQ(t.m_nMorale, f.nMorale);
                       EXPECT_EQ(t.m_nCondition, f.nCondition);
                       EXPECT_EQ(t.m_nSoldiers, f.nSoldiers);
                       EXPECT_EQ(t.m_nDefenceRating, f.nDefenceRating);
                       EXPECT_EQ(t.m_nAttackRating, f.nAttackRating);
                       EXPECT_EQ(t.m_nShootingRating, f.nShootingRating);
                   });
}

// Besides the columns of the table, this pins the figures that make up the hero pattern, which are
// written as constants in the lambda. A new hero type has to follow them or be named as an
// exception.
TEST(UnitTemplates, HeroFiguresAndHeroPatternsMatch)
{
    ExpectEveryRow(gaHeroFigures, true,
                   [](const CEgysegtulajdonsag& t, const SHeroFigures& f)
                   {
                       EXPECT_EQ(t.m_nFightKind, f.nFightKind);
                       EXPECT_EQ(t.m_eCategory, f.eCategory);
                       EXPECT_EQ(t.m_nBattleRole, f.nBattleRole);
                       // Heroes are the reverse of ordinary troops in this pair of flags: the
                       // model is not shared and the unit is one soldier. The siege types have
                       // both flags set, so neither flag can be derived from the other.
                       EXPECT_FALSE(t.m_bSharedModel);
                       EXPECT_TRUE(t.m_bSingleSoldier);
                       EXPECT_EQ(t.m_nMana, 200);
                       EXPECT_EQ(t.m_nMorale, 500);
                       EXPECT_EQ(t.m_nCondition, 500);
                       EXPECT_EQ(t.m_nFormShare, 500);
                       EXPECT_EQ(t.m_nSoldiers, 1);
                       // Type 46 is the one hero with 900, the value that the troops in
                       // kTellingTypes have; the other heroes have 50.
                       EXPECT_EQ(t.m_wExtra4, f.eType == 46 ? 900 : 50);
                       EXPECT_EQ(t.m_nExtra8, 500);
                       EXPECT_EQ(t.m_nDefenceRating + t.m_nAttackRating + t.m_nShootingRating, 0);
                   });
    // The two tables together have a row for each type, 49 + 72 = 121. A type added to the
    // templates breaks this sum until it gets a row in one of them.
    EXPECT_EQ(std::size(gaTroopFigures) + std::size(gaHeroFigures), UNIT_TYPE_COUNT);
}

// The fields that hold one value in every template, and the mounted and foot patterns.
TEST(UnitTemplates, SharedFieldsAndMountedPatternsHoldForEveryType)
{
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
    {
        SCOPED_TRACE(eType);
        const CEgysegtulajdonsag& t = *GetUnitTypeProperties(eType);
        EXPECT_EQ(t.m_nRank, 0u);
        EXPECT_EQ(t.m_fRadiusSquared, 0.0f);
        EXPECT_EQ(t.m_fMinSlopeFactor, 0.8f);
        EXPECT_EQ(t.m_fMaxSlopeFactor, 1.2f);
        EXPECT_EQ(t.m_nExperience, 0);
        EXPECT_EQ(t.m_nExtra1, 1);
        EXPECT_EQ(t.m_nExtra5, 230);
        EXPECT_EQ(t.m_nExtra7, 1);
        EXPECT_EQ(t.m_fExtra10 + t.m_fExtra11, 0.0f);
        EXPECT_EQ(t.m_nExtra12 + t.m_nExtra13, 0);
        // Type 50 alone sees farther than the rest. Types 8 and 117, the other two siege types,
        // keep the usual 20000.
        EXPECT_EQ(t.m_nSightRange, eType == 50 ? 50000 : 20000);
        // This field varies from type to type, so only its range, 1 to 5, is held here; exact
        // values are checked for the types in kTellingTypes.
        EXPECT_GE(t.m_nExtra6, 1);
        EXPECT_LE(t.m_nExtra6, 5);

        // Siege types are picked out by number, because their category does not mark them all: 8
        // and 117 have category 128, but 50 has 0. A further siege type must be added to this
        // line.
        const bool bSiege = eType == 8 || eType == 50 || eType == 117;
        EXPECT_EQ(t.m_nSiegeValue, bSiege ? 50 : 0);
        EXPECT_EQ(t.m_bExtra9, !bSiege);
        EXPECT_EQ(t.m_bSharedModel, !IsHeroKey(eType));
        // Two different reasons lead to a single soldier: type 22 has it as a hero, type 8 as a
        // siege type. Type 0 is neither, and its template holds 36 soldiers.
        EXPECT_EQ(t.m_bSingleSoldier, IsHeroKey(eType) || bSiege);

        // Fight kind 0 stands for the mounted types, with one exception: type 36 has fight kind 2
        // and yet the radius, half width, trample class and sound class of the mounted ones.
        const bool bMounted = t.m_nFightKind == 0 || eType == 36;
        // The siege types leave the loop here because the patterns below do not fit them: type 8
        // has radius 40 and trample class 2, and type 50 has radius 10 with half width 0. Checks
        // meant for all types belong above this line.
        if (bSiege)
            continue;
        // Mounted is decided first, so a mounted hero gets 10 and not 7. Type 114 gives 10, the
        // hero on foot 22 gives 7, and the foot troop 13 gives 6.
        EXPECT_EQ(t.m_fRadius, bMounted ? 10.0f : (IsHeroKey(eType) ? 7.0f : 6.0f));
        EXPECT_EQ(t.m_fHalfWidth, bMounted ? 6.0f : 0.0f);
        EXPECT_EQ(t.m_nTrampleClass, bMounted ? 1u : 0u);
        // Type 1 is the only type on foot with sound class 1; the other archers, such as type 2,
        // have 2 like the rest of the infantry.
        EXPECT_EQ(t.m_nSoundClass, bMounted ? 0u : (eType == 1 ? 1u : 2u));
    }
}

// Checks the state before and after BuildRuleTables, so it needs a process in which nothing has
// built the tables yet. The templates are shared by all the tests in the process, and the lists
// stay filled once they have been built.
TEST(UnitTemplates, FormationListsFillAtCoreStartAndTheOtherListsStayEmpty)
{
    // A layer count other than 0 is the sign that the tables exist already, for instance because
    // the field-by-field test ran first. The skip leaves the whole test, as the check for empty
    // lists could no longer hold.
    if (gFormationData[0].m_nLayerCount != 0)
        GTEST_SKIP() << "the rule tables were built earlier in this process";
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
        EXPECT_EQ(GetUnitTypeProperties(eType)->m_aFormations.GetCount(), 0) << eType;

    BuildRuleTables();
    // Reads the lists through copies of the templates, so a copy that lost its formations would
    // fail here as well. Type 50 must give {5} and type 23 must give {0}.
    EXPECT_EQ(ListOf(CEgysegtulajdonsag(*GetUnitTypeProperties(50)).m_aFormations), std::vector<FORMTYPE>{5});
    EXPECT_EQ(ListOf(CEgysegtulajdonsag(*GetUnitTypeProperties(23)).m_aFormations), std::vector<FORMTYPE>{0});
    // Repeats the look at the two other lists after the build, to show that BuildRuleTables fills
    // the formations and leaves these alone for every type.
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
    {
        EXPECT_EQ(GetUnitTypeProperties(eType)->m_aFormations2.GetCount(), 0) << eType;
        EXPECT_EQ(GetUnitTypeProperties(eType)->m_aUnitTypes.GetCount(), 0) << eType;
    }
}
} // namespace
