/*
 * Gives each kind code its points, name and class, and carries out the kinds' effects. Effects
 * take one of two paths: OnLocationEvent changes a caller's value on the spot and keeps nothing,
 * while ApplyToFormsInRange acts on the forms themselves at every refresh. The bonus kinds and the
 * well remember what they did to each form in a CVLFormValueMap, whose entries last as long as the
 * form stays in range and go into the save. Most strengths come from LocationStepPercent, fed with
 * the faith or fame of the affected player and two entries of the constant array.
 */
#include "system/spells/victory/VictoryLocationKinds.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/spells/victory/VictoryLocationEvents.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Indexed by kind code, so the order has to follow EKind; the extra entry at index 26 is the one
// for an invalid kind.
const CString gsVictoryLocationNames[VICTORY_LOCATION_NAME_COUNT] = {
    "Faluközpont",       "Kereskedő karaván",  "Kőfejtő",         "Római villa",        "Római temető",
    "Római őrtorony romjai", "Haramia tábor", "Udvarház",        "Malom",              "Őrhely",
    "Templom",           "Katedrális",         "A Szent sírja",   "Stonehenge",         "Tündér torony",
    "Mágikus forrás",    "A Bajnok tábora",    "Őrtorony",        "Gonosz rendház",     "Rablólovag tornya",
    "Sárkánycsontok",    "Erényes hős szobra", "Zsarnok hős szobra", "Dolmen",          "Kőrajzok",
    "Démonkút",          "Érvénytelen"};

namespace
{
// The largest morale or vigour change a bonus map may hold.
constexpr int MAX_RECORDED_CHANGE = 1 << 24;

// Points and name text of each kind, by kind code.
struct SKindRow
{
    int nPoints;
    unsigned int nNameText;
};
// The row index is the kind code: code 3, the Roman cottage, gives 3 points and text 870. The text
// numbers do not follow the codes throughout (codes 5 and 6 hold 873 and 872), so they cannot be
// computed from the code.
constexpr SKindRow KIND_ROWS[CVictoryLocationBase::KIND_COUNT] = {
    {2, 867}, {1, 868}, {1, 869}, {3, 870}, {1, 871}, {1, 873}, {1, 872}, {2, 875}, {1, 874},
    {2, 876}, {1, 878}, {3, 877}, {2, 879}, {1, 881}, {3, 882}, {2, 880}, {3, 884}, {2, 885},
    {3, 886}, {2, 887}, {2, 883}, {3, 888}, {3, 889}, {3, 890}, {2, 891}, {1, 892}};

// The values count up from 0 and index both KIND_ROWS and gsVictoryLocationNames. They are also
// the kind codes written to a save, so inserting or moving an entry changes what existing saves
// mean. The last one has to stay KIND_COUNT - 1.
enum EKind
{
    KIND_VILLAGE_CENTER,
    KIND_TRADER_CARAVAN,
    KIND_QUARRY,
    KIND_ROMAN_COTTAGE,
    KIND_ROMAN_GRAVEYARD,
    KIND_RUINS_OF_ROMAN_GUARD_POST,
    KIND_GANG_LAND,
    KIND_MANOR_HOUSE,
    KIND_MILL,
    KIND_GUARD_PLACE,
    KIND_CHURCH,
    KIND_CATHEDRAL,
    KIND_TOMB_OF_THE_SAINT,
    KIND_STONEHENGE,
    KIND_FAIRY_TOWER,
    KIND_MAGIC_SOURCE,
    KIND_CHAMPIONS_CAMP,
    KIND_GUARD_POST,
    KIND_EVIL_MONASTIC_QUARTERS,
    KIND_SHADY_JOINT,
    KIND_DRAGON_BONES,
    KIND_STATUE_OF_HERO,
    KIND_STATUE_OF_TYRANT_HERO,
    KIND_DOLMEN,
    KIND_STONE_DRAWINGS,
    KIND_DAEMON_WELL
};

// Without a constant array every constant reads as 0. A step of 0 then makes LocationStepPercent
// return 0, so the scaled effects fall away instead of failing.
int Const(int nIndex)
{
    return gpConstArray ? gpConstArray->GetInt(nIndex) : 0;
}

// A form or unit without a player counts as having no faith, which gives a percent of 0.
int Faith(const CPlayer* pPlayer)
{
    return pPlayer ? pPlayer->m_nHit : 0;
}

int Fame(const CPlayer* pPlayer)
{
    return pPlayer ? pPlayer->m_nHirnev : 0;
}

// The value behind an int out pointer of the hook's code, or null for another code.
int* HookValue(int nCode, int nWanted, void* pOut)
{
    return nCode == nWanted ? static_cast<int*>(pOut) : nullptr;
}

// v = (100 + percent) x v / 100, or (100 - percent) x v / 100, in 32-bit integers.
int Raised(int nValue, int nPercent)
{
    // Multiplies before dividing, so small values keep their share: 15 percent on 40 gives 115 *
    // 40 / 100 = 46. The division cuts off the fraction, so 7 becomes 805 / 100 = 8.
    return (nPercent + 100) * nValue / 100;
}

int Lowered(int nValue, int nPercent)
{
    // 15 percent off 40 gives 85 * 40 / 100 = 34; the fraction is cut off here too, so 7 becomes
    // 595 / 100 = 5.
    return (100 - nPercent) * nValue / 100;
}

bool IsListed(const AArray<CForm*>& aForms, const CForm* pForm)
{
    // A null form counts as not listed, so callers treat a key that no longer resolves like a form
    // that has left. The cast only fits the pointer to the array's element type; the form is not
    // changed.
    return pForm && aForms.Find(const_cast<CForm*>(pForm)) >= 0;
}

// How one bonus kind changes the forms in range.
struct SBonusRow
{
    bool bVigour;  // vigour instead of morale
    // Multiplies the percent, so with -1 the recorded change is normally negative and the undo
    // gives the points back.
    int nSign;     // +1 gives, -1 takes
    int nStep;     // constant index of the faith step
    int nReward;   // constant index of the reward percent
};

// Brings the map in line with the forms now in range: first it undoes and drops the entries of
// those that left, then it treats the newcomers. A form is treated once per stay, with the faith
// its player has on entry; later changes of faith count only after it has left and come back.
void ApplyBonusMap(CVLFormValueMap& bonus, const AArray<CForm*>& aForms, const SBonusRow& row)
{
    CVLFormValueMap::Map& map = bonus.Get();
    // Keys are gathered here and removed after the walk, because removing an entry while the loop
    // stands on it could break the iteration.
    AArray<SFormPlayerIndex> aLeft;
    for (const auto& [key, nChange] : map)
    {
        CForm* pForm = ResolveLocationForm(key);
        // GetFormsInRange leaves out dead and routed forms, so a form that routs inside the radius
        // also ends up below and loses its bonus.
        if (IsListed(aForms, pForm))
            continue;
        // Undone in key order: taking morale back may rout a form, and every peer must agree.
        if (pForm)
        {
            if (row.bVigour)
                pForm->AddVigour(-nChange);
            else
                pForm->AddMorale(-nChange, true);
        }
        // Entries whose form no longer resolves are dropped as well, with nothing to undo.
        aLeft.Add(key);
    }
    for (const SFormPlayerIndex& key : aLeft)
        map.RemoveKey(key);
    for (CForm* pForm : aForms)
    {
        const SFormPlayerIndex key = MakeFormPlayerIndex(pForm);
        // A key already in the map means the bonus was given at an earlier refresh; without this
        // test it would be given again at every one.
        if (map.Find(key) != map.end())
            continue;
        // With faith 45, a step of 10 and a reward of 5 this is 45 / 10 * 5 = 20 percent, or -20
        // for a kind that takes.
        const int nPercent = row.nSign * LocationStepPercent(Faith(pForm->GetPlayer()), Const(row.nStep),
                                                              Const(row.nReward));
        // Read before the change, so that the points really added can be measured afterwards.
        const int nBefore = row.bVigour ? pForm->m_nVigour : pForm->m_nMorale;
        if (row.bVigour)
            pForm->AddVigourPercent(nPercent);
        else
            pForm->AddMoralePercent(nPercent);
        // Stores the measured difference, not the percent, so the undo moves the same number of
        // points even if the form's value has changed since. A difference of 0 is stored too, as
        // it marks the form as treated.
        map[key] = (row.bVigour ? pForm->m_nVigour : pForm->m_nMorale) - nBefore;
    }
}
} // namespace

int LocationStepPercent(int nPlayerValue, int nStep, int nRewardPercent)
{
    // A step of 0 from an ini file would divide by zero; such a kind then has no effect.
    if (nStep == 0)
        return 0;
    // The integer division comes first on purpose of whole steps: a value of 37 with a step of 10
    // and a reward of 5 gives 3 * 5 = 15, and a value below one step gives 0.
    return nPlayerValue / nStep * nRewardPercent;
}

CForm* ResolveLocationForm(const SFormPlayerIndex& index)
{
    const CPlayer* pPlayer = gpCore ? gpCore->GetPlayer(index.m_nPlayer) : nullptr;
    // Indices may come from a save, so the form index is checked against the player's form count
    // before it is used.
    if (!pPlayer || index.m_nForm < 0 || index.m_nForm >= pPlayer->GetFormCount())
        return nullptr;
    return pPlayer->GetForm(index.m_nForm);
}

// Storing and loading must keep the same field order. Loading throws an int on a short buffer or a
// value out of bounds, so the caller has to be ready to catch it.
void CVLFormValueMap::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(m_map.GetCount());
        for (const auto& [key, nValue] : m_map)
        {
            buffer.PutInt(key.m_nForm);
            buffer.PutInt(key.m_nPlayer);
            buffer.PutInt(nValue);
        }
        return;
    }
    // Loading replaces the contents; entries left from before would otherwise be undone on forms
    // that never got the change.
    m_map.RemoveAll();
    int nCount = 0;
    // Three ints an entry.
    if (!buffer.GetInt(nCount) || nCount < 0 ||
        static_cast<std::uint64_t>(nCount) * 3 * 32 > buffer.GetRemainingBits())
        throw static_cast<int>(__LINE__);
    for (int i = 0; i < nCount; ++i)
    {
        SFormPlayerIndex key;
        int nValue = 0;
        // All three fields are read before the entry is judged, so a dropped entry still leaves
        // the buffer at the start of the next one.
        if (!buffer.GetInt(key.m_nForm) || !buffer.GetInt(key.m_nPlayer) || !buffer.GetInt(nValue))
            throw static_cast<int>(__LINE__);
        // A change of a form's morale or vigour, which the undo takes back again: far smaller
        // than anything that could overflow there.
        if (nValue < -MAX_RECORDED_CHANGE || nValue > MAX_RECORDED_CHANGE)
            throw static_cast<int>(__LINE__);
        // The form is looked up among the core's players as they are at this moment, so players
        // and their forms must be in place before the locations load, or the entry is lost and its
        // change is never undone.
        if (ResolveLocationForm(key))
            m_map[key] = nValue;
    }
}

// ---------------------------------------------------------------------------------------------
// Construction

#define VL_KIND_CONSTRUCTOR(NAME, KIND)                                                               \
    NAME::NAME(int nNetIndex) : CVictoryLocationBase(nNetIndex)                                       \
    {                                                                                                 \
        SetUpKind(KIND, KIND_ROWS[KIND].nPoints, KIND_ROWS[KIND].nNameText);                          \
    }

// Each expansion lets the base constructor copy the net record and then sets radius, points, name
// and code from the kind's row. A new kind needs a line here, an EKind value, a table row, a name
// and a case in NewVictoryLocationOfKind.
VL_KIND_CONSTRUCTOR(CVLVillageCenter, KIND_VILLAGE_CENTER)
VL_KIND_CONSTRUCTOR(CVLTraderCaravan, KIND_TRADER_CARAVAN)
VL_KIND_CONSTRUCTOR(CVLQuarry, KIND_QUARRY)
VL_KIND_CONSTRUCTOR(CVLRomanCottage, KIND_ROMAN_COTTAGE)
VL_KIND_CONSTRUCTOR(CVLRomanGraveyard, KIND_ROMAN_GRAVEYARD)
VL_KIND_CONSTRUCTOR(CVLRuinsOfRomanGuardPost, KIND_RUINS_OF_ROMAN_GUARD_POST)
VL_KIND_CONSTRUCTOR(CVLGangLand, KIND_GANG_LAND)
VL_KIND_CONSTRUCTOR(CVLManorHouse, KIND_MANOR_HOUSE)
VL_KIND_CONSTRUCTOR(CVLMill, KIND_MILL)
VL_KIND_CONSTRUCTOR(CVLGuardPlace, KIND_GUARD_PLACE)
VL_KIND_CONSTRUCTOR(CVLChurch, KIND_CHURCH)
VL_KIND_CONSTRUCTOR(CVLCathedral, KIND_CATHEDRAL)
VL_KIND_CONSTRUCTOR(CVLTombOfTheSaint, KIND_TOMB_OF_THE_SAINT)
VL_KIND_CONSTRUCTOR(CVLStonehenge, KIND_STONEHENGE)
VL_KIND_CONSTRUCTOR(CVLFairyTower, KIND_FAIRY_TOWER)
VL_KIND_CONSTRUCTOR(CVLMagicSource, KIND_MAGIC_SOURCE)
VL_KIND_CONSTRUCTOR(CVLChampionsCamp, KIND_CHAMPIONS_CAMP)
VL_KIND_CONSTRUCTOR(CVLGuardPost, KIND_GUARD_POST)
VL_KIND_CONSTRUCTOR(CVLEvilMonasticQuarters, KIND_EVIL_MONASTIC_QUARTERS)
VL_KIND_CONSTRUCTOR(CVLShadyJoint, KIND_SHADY_JOINT)
VL_KIND_CONSTRUCTOR(CVLDragonBones, KIND_DRAGON_BONES)
VL_KIND_CONSTRUCTOR(CVLStatueOfHero, KIND_STATUE_OF_HERO)
VL_KIND_CONSTRUCTOR(CVLStatueOfTyrantHero, KIND_STATUE_OF_TYRANT_HERO)
VL_KIND_CONSTRUCTOR(CVLDolmen, KIND_DOLMEN)
VL_KIND_CONSTRUCTOR(CVLStoneDrawings, KIND_STONE_DRAWINGS)
VL_KIND_CONSTRUCTOR(CVLDaemonWell, KIND_DAEMON_WELL)
#undef VL_KIND_CONSTRUCTOR

CVictoryLocationBase* NewVictoryLocationOfKind(int nKind, int nNetIndex)
{
    // The object comes from new and belongs to the caller. The code may come straight from a save,
    // so an unknown one ends in null instead of an object.
    switch (nKind)
    {
    case KIND_VILLAGE_CENTER: return new CVLVillageCenter(nNetIndex);
    case KIND_TRADER_CARAVAN: return new CVLTraderCaravan(nNetIndex);
    case KIND_QUARRY: return new CVLQuarry(nNetIndex);
    case KIND_ROMAN_COTTAGE: return new CVLRomanCottage(nNetIndex);
    case KIND_ROMAN_GRAVEYARD: return new CVLRomanGraveyard(nNetIndex);
    case KIND_RUINS_OF_ROMAN_GUARD_POST: return new CVLRuinsOfRomanGuardPost(nNetIndex);
    case KIND_GANG_LAND: return new CVLGangLand(nNetIndex);
    case KIND_MANOR_HOUSE: return new CVLManorHouse(nNetIndex);
    case KIND_MILL: return new CVLMill(nNetIndex);
    case KIND_GUARD_PLACE: return new CVLGuardPlace(nNetIndex);
    case KIND_CHURCH: return new CVLChurch(nNetIndex);
    case KIND_CATHEDRAL: return new CVLCathedral(nNetIndex);
    case KIND_TOMB_OF_THE_SAINT: return new CVLTombOfTheSaint(nNetIndex);
    case KIND_STONEHENGE: return new CVLStonehenge(nNetIndex);
    case KIND_FAIRY_TOWER: return new CVLFairyTower(nNetIndex);
    case KIND_MAGIC_SOURCE: return new CVLMagicSource(nNetIndex);
    case KIND_CHAMPIONS_CAMP: return new CVLChampionsCamp(nNetIndex);
    case KIND_GUARD_POST: return new CVLGuardPost(nNetIndex);
    case KIND_EVIL_MONASTIC_QUARTERS: return new CVLEvilMonasticQuarters(nNetIndex);
    case KIND_SHADY_JOINT: return new CVLShadyJoint(nNetIndex);
    case KIND_DRAGON_BONES: return new CVLDragonBones(nNetIndex);
    case KIND_STATUE_OF_HERO: return new CVLStatueOfHero(nNetIndex);
    case KIND_STATUE_OF_TYRANT_HERO: return new CVLStatueOfTyrantHero(nNetIndex);
    case KIND_DOLMEN: return new CVLDolmen(nNetIndex);
    case KIND_STONE_DRAWINGS: return new CVLStoneDrawings(nNetIndex);
    case KIND_DAEMON_WELL: return new CVLDaemonWell(nNetIndex);
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Event hooks

void CVLTombOfTheSaint::OnLocationEvent(CPlayer* pPlayer, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    // Scales with the faith of the asking player, not the holder's. With faith 30, a step of 10
    // and a reward of 5, the 15 percent turn a cost of 40 into 34.
    if (int* pCost = HookValue(nCode, LOCATION_EVENT_MANA_COST, pOut))
        *pCost = Lowered(*pCost, LocationStepPercent(Faith(pPlayer), Const(VL_TOMBOFTHESAINT_LEPESEK_NAGYSAGA),
                                                     Const(VL_TOMBOFTHESAINT_JUTALOM_SZAZALEK)));
}

void CVLMagicSource::OnLocationEvent(CPlayer* pPlayer, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    // The reverse of the tomb: the same faith and constants would turn a cost of 40 into 46.
    if (int* pCost = HookValue(nCode, LOCATION_EVENT_MANA_COST, pOut))
        *pCost = Raised(*pCost, LocationStepPercent(Faith(pPlayer), Const(VL_MAGICSOURCE_LEPESEK_NAGYSAGA),
                                                    Const(VL_MAGICSOURCE_JUTALOM_SZAZALEK)));
}

void CVLDragonBones::OnLocationEvent(CPlayer*, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    // A flat percent straight from the constant array; the player plays no part.
    if (int* pCost = HookValue(nCode, LOCATION_EVENT_MANA_COST, pOut))
        *pCost = Lowered(*pCost, Const(VL_DRAGONBONES_JUTALOM_SZAZALEK));
}

void CVLChampionsCamp::OnLocationEvent(CPlayer* pPlayer, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    // Fame drives the damage and armour kinds, where the mana kinds use faith.
    if (int* pDamage = HookValue(nCode, LOCATION_EVENT_MELEE_DAMAGE, pOut))
        *pDamage = Raised(*pDamage, LocationStepPercent(Fame(pPlayer), Const(VL_CHAMPIONSCAMP_LEPESEK_NAGYSAGA),
                                                        Const(VL_CHAMPIONSCAMP_JUTALOM_SZAZALEK)));
}

void CVLEvilMonasticQuarters::OnLocationEvent(CPlayer* pPlayer, const VECTOR&, int nCode, int, int, void* pOut,
                                              void*)
{
    if (int* pDamage = HookValue(nCode, LOCATION_EVENT_MELEE_DAMAGE, pOut))
        *pDamage = Lowered(*pDamage,
                           LocationStepPercent(Fame(pPlayer), Const(VL_EVILMONASTERICQUARTERS_LEPESEK_NAGYSAGA),
                                               Const(VL_EVILMONASTERICQUARTERS_JUTALOM_SZAZALEK)));
}

void CVLGuardPost::OnLocationEvent(CPlayer* pPlayer, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    if (int* pArmour = HookValue(nCode, LOCATION_EVENT_ARMOUR, pOut))
        *pArmour = Raised(*pArmour, LocationStepPercent(Fame(pPlayer), Const(VL_GUARDPOST_LEPESEK_NAGYSAGA),
                                                        Const(VL_GUARDPOST_JUTALOM_SZAZALEK)));
}

void CVLShadyJoint::OnLocationEvent(CPlayer* pPlayer, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    if (int* pArmour = HookValue(nCode, LOCATION_EVENT_ARMOUR, pOut))
        *pArmour = Lowered(*pArmour, LocationStepPercent(Fame(pPlayer), Const(VL_SHADYJOINT_LEPESEK_NAGYSAGA),
                                                         Const(VL_SHADYJOINT_JUTALOM_SZAZALEK)));
}

void CVLStoneDrawings::OnLocationEvent(CPlayer*, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    int* pChange = HookValue(nCode, LOCATION_EVENT_VIGOUR_CHANGE, pOut);
    // The vigour step reports a change of 0 every game step; only real changes get the bonus,
    // or the bonus would grow with the step rate.
    if (!pChange || *pChange == 0)
        return;
    // The absolute value makes the bonus positive for gains and losses alike. At 20 percent a gain
    // of 50 becomes 60 and a loss of -50 becomes -40.
    int nBonus = std::abs(Const(VL_STONEDRAWINGS_JUTALOM_SZAZALEK) * *pChange / 100);
    // Small changes would round down to little or no bonus, so the minimum constant takes over.
    if (nBonus <= Const(VL_STONEDRAWINGS_JUTALOM_MINIMUM))
        nBonus = Const(VL_STONEDRAWINGS_JUTALOM_MINIMUM);
    *pChange += nBonus;
}

void CVLDolmen::OnLocationEvent(CPlayer*, const VECTOR&, int nCode, int, int, void* pOut, void*)
{
    // The value here is a bool, so it does not go through HookValue: writing an int would spill
    // over the bytes beside it. The flag is only ever cleared, so a refusal by an earlier location
    // in the list stands.
    if (nCode == LOCATION_EVENT_SPELL_ALLOWED && pOut)
        *static_cast<bool*>(pOut) = false;
}

// ---------------------------------------------------------------------------------------------
// Forms in range

void CVLDolmen::ApplyToFormsInRange()
{
    // Runs again at every refresh and keeps no record, so nothing is given back when a form
    // leaves. The holder's own forms are affected too.
    for (CForm* pForm : GetFormsInRange())
        pForm->ClearMagic();
}

void CVLChurch::ApplyToFormsInRange()
{
    ApplyBonusMap(m_Bonus, GetFormsInRange(), {false, 1, VL_CHURCH_LEPESEK_NAGYSAGA, VL_CHURCH_JUTALOM_SZAZALEK});
}

void CVLCathedral::ApplyToFormsInRange()
{
    ApplyBonusMap(m_Bonus, GetFormsInRange(),
                  {false, 1, VL_CATHEDRAL_LEPESEK_NAGYSAGA, VL_CATHEDRAL_JUTALOM_SZAZALEK});
}

// Takes morale by the faith of the form's player; leaving the radius gives the recorded points
// back.
void CVLStonehenge::ApplyToFormsInRange()
{
    ApplyBonusMap(m_Bonus, GetFormsInRange(),
                  {false, -1, VL_STONEHENGE_LEPESEK_NAGYSAGA, VL_STONEHENGE_JUTALOM_SZAZALEK});
}

void CVLFairyTower::ApplyToFormsInRange()
{
    ApplyBonusMap(m_Bonus, GetFormsInRange(),
                  {false, -1, VL_FAIRYTOWER_LEPESEK_NAGYSAGA, VL_FAIRYTOWER_JUTALOM_SZAZALEK});
}

// Works on vigour, and takes it; the tyrant's statue below gives it with the opposite sign.
void CVLStatueOfHero::ApplyToFormsInRange()
{
    ApplyBonusMap(m_Bonus, GetFormsInRange(),
                  {true, -1, VL_STATUEOFHERO_LEPESEK_NAGYSAGA, VL_STATUEOFHERO_JUTALOM_SZAZALEK});
}

void CVLStatueOfTyrantHero::ApplyToFormsInRange()
{
    ApplyBonusMap(m_Bonus, GetFormsInRange(),
                  {true, 1, VL_STATUEOFTYRANTHERO_LEPESEK_NAGYSAGA, VL_STATUEOFTYRANTHERO_JUTALOM_SZAZALEK});
}

// Works in a fixed order: enter new forms, drop those that left, then drain once for each second
// that has passed. The map holds how much each form has been charged during its present stay.
void CVLDaemonWell::ApplyToFormsInRange()
{
    const AArray<CForm*> aForms = GetFormsInRange();
    CVLFormValueMap::Map& map = m_Drain.Get();
    for (CForm* pForm : aForms)
    {
        const SFormPlayerIndex key = MakeFormPlayerIndex(pForm);
        // Only new forms start at 0; resetting a known one would lift the limit on its drain.
        if (map.Find(key) == map.end())
            map[key] = 0;
    }
    // A form that leaves loses its count, so on its return it starts again from 0.
    AArray<SFormPlayerIndex> aLeft;
    for (const auto& [key, nDrained] : map)
        if (!IsListed(aForms, ResolveLocationForm(key)))
            aLeft.Add(key);
    // What was drained stays drained.
    for (const SFormPlayerIndex& key : aLeft)
        map.RemoveKey(key);

    const unsigned int nNow = VictoryLocationClock();
    const int nPerSecond = Const(VL_DAEMONWELL_MORALLEVONAS_MASODPERCENKENT);
    const int nMaximum = Const(VL_DAEMONWELL_MAXIMALIS_MORALLEVONAS);
    // One step per whole second since the last tick, in (player, form) order.
    while (nNow > m_nLastTick + 1000u)
    {
        for (auto& [key, nDrained] : map)
        {
            // A form at the maximum keeps its entry, which is what stops further drain while it
            // stays.
            if (nDrained >= nMaximum)
                continue;
            // The map holds indices, not pointers, so the form is looked up at each step. Losing
            // morale may rout it; its entry then stays until the next refresh.
            if (CForm* pForm = ResolveLocationForm(key))
                pForm->AddMorale(-nPerSecond, true);
            nDrained = std::min(nDrained + nPerSecond, nMaximum);
        }
        // Advances even when the map is empty, so seconds already counted are not charged to a
        // form that enters later.
        m_nLastTick += 1000u;
    }
}

void CVLDaemonWell::SerializeExtra(CSLBuffer& buffer)
{
    // The tick is saved as time elapsed, since the clock may differ after loading: a tick 500 ms
    // old, loaded at clock 2000, becomes 1500.
    const unsigned int nNow = VictoryLocationClock();
    if (buffer.IsStoring())
        buffer.PutUInt(nNow - m_nLastTick);
    else
    {
        UINT nSinceTick = 0;
        if (!buffer.GetUInt(nSinceTick))
            throw static_cast<int>(__LINE__);
        // An elapsed time as long as the clock or longer would wrap the unsigned subtraction to a
        // huge tick and stop the drain, so it becomes 0.
        m_nLastTick = nSinceTick < nNow ? nNow - nSinceTick : 0u;
    }
    // Follows the tick in both directions; swapping the two would misread existing saves.
    m_Drain.Serialize(buffer);
}
