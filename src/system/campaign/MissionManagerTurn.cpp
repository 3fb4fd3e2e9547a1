// CMissionManager: the campaign turn, which settles the battle just fought and prepares the
// next management visit, with the steps the screens also call.
#include "system/campaign/MissionManager.h"

#include "system/campaign/CampaignPresentation.h"
#include "system/campaign/Relic.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/core/RuleHelpers.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTexts.h"
#include "system/spells/Ability.h"

#include <iterator>
#include <vector>

namespace
{
// Settles a finished battle and sets up the next management visit. StartMissionManagement drives
// the turn in a fixed order: rewards and the advance of m_nMissionIndex come first, then the unit
// pool, fortifications, description and objectives are redone for the new index, and last the
// battle's results are written back into the campaign forms. m_bBattleWon is cleared on the way
// and FinishTurn calls ClearBattleForms, so steps that need the outcome must run before those
// points. Fractions can adjust gold, experience, healing and refunds through AskFractions, which
// gets the amount by pointer.
constexpr int FIRST_NON_CAMPAIGN_MISSION = 15;
constexpr int HEALING_RELIC = 10;
// Starting answer when the fractions are asked for a main hero ability; FinishTurn adds a passive
// only for an id below it.
constexpr int POSSIBLE_ABILITY_NONE = 45;

// The hired captains, group by group, in the order the captain lists show them.
constexpr int CAPTAIN_TYPES[] = {
    45, 68, 69, 70, 71, 79, 80, 81, 82, 83,  // archers
    27, 66, 89, 92, 93, 32, 65, 67, 90, 91,  // light infantry
    22, 3,  62, 63, 64, 84, 85, 86, 87, 88,  // infantry
    97, 98, 99, 100, 101,                    // light cavalry
    102, 103, 104, 105, 106};                // cavalry

// A unit type that joins the pool once the mission index reaches nMission.
struct SPoolUnlock
{
    int nMission;
    int nUnitType;
};
constexpr SPoolUnlock POOL_UNLOCKS[] = {{2, 7}, {3, 42}, {5, 20}, {7, 72}, {8, 59}};

// One fortification form; each mission has room for two.
struct SFortificationRow
{
    int nUnitType;
    int nSoldiers;
    int nRank;
};
// Mission index 2 to 14; a zero unit type ends a row.
constexpr SFortificationRow FORTIFICATIONS[13][2] = {
    {{7, 36, 2}, {0, 0, 0}},   {{15, 36, 7}, {7, 36, 3}}, {{7, 36, 4}, {7, 36, 4}},
    {{2, 48, 5}, {2, 48, 5}},  {{10, 48, 6}, {10, 48, 6}}, {{7, 36, 6}, {7, 36, 2}},
    {{2, 48, 4}, {39, 36, 5}}, {{41, 48, 5}, {41, 48, 5}}, {{41, 48, 3}, {15, 36, 8}},
    {{20, 21, 4}, {13, 36, 9}}, {{73, 48, 7}, {59, 21, 8}}, {{72, 36, 10}, {0, 0, 0}},
    {{60, 21, 10}, {60, 21, 10}}};

// Title and story texts by the leading fraction, for the two checkpoints.
constexpr UINT TITLE_MESSAGES[2][4][2] = {{{3189, 1880}, {3190, 1881}, {3191, 1882}, {3192, 1883}},
                                          {{3193, 1884}, {3194, 1885}, {3195, 1886}, {3196, 1887}}};
// One message pair per checkpoint, queued when help is given instead of a title.
constexpr UINT HELP_MESSAGES[2][2] = {{1834, 1878}, {1835, 1879}};

// Reads a game constant, falling back to 0 while no constant table is loaded, so rewards based on
// it then come out as 0.
int ConstInt(int nIndex)
{
    return gpConstArray ? gpConstArray->GetInt(nIndex) : 0;
}

void TurnLog(const char* pszText)
{
    CoreLog(LOG_KERNEL, 0, "StartMissionManagement: %s", pszText);
}

// A null hero gives an empty string, so the log lines can name a captain without checking for one
// first.
CString HeroNameOf(const CHero* pHero)
{
    return pHero ? GetHeroName(static_cast<int>(pHero->m_Properties.m_eType)) : CString();
}

// Null gives type 0, which lets a form without a representative unit go through the price
// calculation.
int UnitTypeOf(const CUnit* pUnit)
{
    return pUnit ? static_cast<int>(pUnit->m_Properties.m_eType) : 0;
}

int RankOf(const CUnit* pUnit)
{
    return pUnit ? static_cast<int>(pUnit->m_Properties.m_nRank) : 0;
}

// Builds a fresh ability from each type id and copies only the level onto it, so nothing else held
// by the old hero's abilities carries over. Abilities and spells sit in separate lists and are
// copied separately. What the receiving hero already has is not removed here.
void CopyAbilities(CHero& from, CHero& to)
{
    for (int i = 0; i < from.GetAbilityCount(); ++i)
    {
        CAbility ability;
        CreateAbilityById(ability, static_cast<int>(from.GetAbility(i).GetTypeId()));
        ability.SetLevel(from.GetAbility(i).GetLevel());
        to.AddAbility(ability);
        TurnLog("AddAbility done.");
    }
    for (int i = 0; i < from.GetSpellCount(); ++i)
    {
        CAbility spell;
        CreateAbilityById(spell, static_cast<int>(from.GetSpell(i).GetTypeId()));
        spell.SetLevel(from.GetSpell(i).GetLevel());
        to.AddSpell(spell);
        TurnLog("AddSpell done.");
    }
}
} // namespace

// Fills the hero list only while it is empty, so calling it every turn does not add the captains
// again. The forms are sorted on that same first fill, and only when m_eBattleKind is 0.
void CMissionManager::InitializeCaptains()
{
    if (m_aAvailableHeroes.GetCount() > 0)
        return;
    for (int nType : CAPTAIN_TYPES)
        AddAvailableHero(GetHeroByUnitType(nType));
    if (m_eBattleKind == 0)
        SortForms(m_aForms);
}

void CMissionManager::StartMissionManagement()
{
    InitializeCaptains();
    // A battle of another kind must not move the campaign. The saved campaign index is put back
    // and the win is dropped, so UpdatesAfterFight returns at once without gold, rating or a step
    // to the next mission.
    if (m_eBattleKind != 0)
    {
        m_nMissionIndex = m_nCampaignMissionIndex;
        m_eBattleKind = 0;
        m_bBattleWon = false;
    }
    // Taken before UpdatesAfterFight, which raises m_nMissionIndex, and before m_bBattleWon is
    // cleared below. Computed later, it would come out false after a win at index 0.
    const bool bFirstVictory = m_nMissionIndex == 0 && m_bBattleWon;
    TurnLog("InitializeCaptains done.");
    UpdatesAfterFight();
    TurnLog("UpdatesAfterFight done.");
    ManipulateUnitPool();
    TurnLog("ManipulateUnitPool done.");
    CreateFortificationForms();
    TurnLog("CreateFortificationForms done.");
    // The index may just have moved, so the description held so far is released before
    // GetMissionDesc is called.
    m_pMissionDesc.reset();
    TurnLog("SAFE_DELETE( m_pMissionDesc ) done.");
    GetMissionDesc();
    TurnLog("GetMissionDescription done.");
    m_bBattleWon = false;
    // UpdatesAfterFight has already rewarded and recorded the old objectives, so they can go now.
    // The map is then refilled with what each existing fraction offers for the new index.
    DeleteFractionMissions();
    m_mapFractionMissions.clear();
    TurnLog("a kuldetesek altal lefoglalt memoria felszabaditasa done.");
    for (int i = 0; i < FRACTION_COUNT; ++i)
        if (CFraction* pFraction = GetFraction(i))
            m_mapFractionMissions[static_cast<ULONG>(i)] =
                pFraction->GetOfferedObjectives(static_cast<UINT>(m_nMissionIndex));
    TurnLog("az uj kuldetesek elkerese a frakcioktol done.");
    ManipulateGraphic();
    TurnLog("ManipulateGraphic done.");
    // At the starting index the turn ends early: no forms are settled and no turn rewards, refund,
    // title or help are given. The notices are still checked and the heroes still kept.
    if (m_nMissionIndex == m_nStartMission)
    {
        ClearBattleForms();
        TurnLog("ClearBattleForms done.");
        m_NoticeHandler.CheckNotices();
        TurnLog("CheckNotices done.");
        TurnLog("returning.");
        KeepHeroes();
        return;
    }
    // Settling runs first because it walks m_mapBattleForms, while FinishTurn begins with
    // ClearBattleForms. The summed loss price passes from one to the other.
    FinishTurn(SettleBattleForms(bFirstVictory));
    KeepHeroes();
}

// Called on both ways out of StartMissionManagement, after any settling, so the kept records
// include the experience, level and hit points given this turn.
void CMissionManager::KeepHeroes()
{
    // The next battle starts its roster heroes from the records kept now.
    if (gpGameShell)
        gpGameShell->KeepHeroRecords();
}

// Writes each battle form's result back to its campaign form and returns the total price of the
// losses. The map key is the index among the campaign forms, the value the index among the local
// player's forms in the battle.
int CMissionManager::SettleBattleForms(bool bFirstVictory)
{
    TurnLog("Starting form updating...");
    int nLoss = 0;
    std::vector<int> aToDelete;
    CPlayer* pLocal = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    for (const auto& [nFormIndex, nBattleIndex] : m_mapBattleForms)
    {
        CForm* pBattleForm = pLocal ? pLocal->GetForm(nBattleIndex) : nullptr;
        CFormData* pForm = GetForm(nFormIndex);
        // A record that names no form of this battle has nothing to settle.
        if (!pBattleForm || !pForm)
            continue;
        CoreLog(LOG_KERNEL, 0, "StartMissionManagement: nPlayerFormIndex: %d", nBattleIndex);
        // Wiped out forms are only noted here. Deleting one inside the loop would shift the
        // campaign indices that later map entries still refer to.
        if (!SettleBattleForm(*pBattleForm, *pForm, bFirstVictory, nLoss))
            aToDelete.push_back(nFormIndex);
    }
    TurnLog("toroljuk a torlendo csapatokat...");
    while (!aToDelete.empty())
    {
        const int nIndex = aToDelete.front();
        DeleteFormAt(nIndex);
        aToDelete.erase(aToDelete.begin());
        TurnLog("toroljuk a torlendo csapatokat done.");
        // Each deletion moves the later forms down by one, so the waiting indices follow. With 2,
        // 5 and 7 to delete, removing 2 turns the rest into 4 and 6, and removing 4 turns 6 into
        // 5.
        for (int& nOther : aToDelete)
            if (nOther > nIndex)
                --nOther;
    }
    return nLoss;
}

// Returns false when the form has no one left and must be deleted, otherwise updates its strength,
// experience and rank. The captain is handled first because his replacement already counts as one
// death. After a first victory the fallen are counted as living, so the form keeps its full
// strength.
bool CMissionManager::SettleBattleForm(CForm& battleForm, CFormData& form, bool bFirstVictory, int& nLoss)
{
    CHero* pCaptain = battleForm.GetHero();
    CoreLog(LOG_KERNEL, 0, "StartMissionManagement: AlakzatHos() = %s", HeroNameOf(pCaptain).GetString());
    int nLiving = 0;
    int nDied = 0;
    if (pCaptain && pCaptain->IsAlive())
        RewardLivingCaptain(*pCaptain, bFirstVictory);
    else if (pCaptain)
        nDied = ReplaceFallenCaptain(*pCaptain, battleForm, form, bFirstVictory, nLoss);
    int nXPSum = 0;
    for (int i = 0; i < battleForm.GetUnitCount(); ++i)
    {
        CUnit* pUnit = battleForm.GetUnit(i);
        if (pUnit == pCaptain)
        {
            // A fallen captain was counted when his loss was taken.
            if (pCaptain->IsAlive() || bFirstVictory)
                ++nLiving;
            else if (nDied == 0)
                ++nDied;
            // The captain's own battle experience stays out of the form's sum; RewardLivingCaptain
            // deals with it.
            continue;
        }
        if (pUnit->IsAlive() || bFirstVictory)
            ++nLiving;
        else
            ++nDied;
        nXPSum += pUnit->GetBattleXP();
    }
    CoreLog(LOG_KERNEL, 0, "StartMissionManagement: nDied = %d, nLiving = %d", nDied, nLiving);
    // Only a living captain's relic heals. This comes before the price is taken, so healed
    // soldiers are not charged as losses.
    if (pCaptain && pCaptain->IsAlive() && !bFirstVictory)
        HealWithRelic(*pCaptain, nDied, nLiving);
    const CUnit* pRepresentative = battleForm.GetRepresentativeUnit();
    nLoss += GetUnitPrice(UnitTypeOf(pRepresentative), RankOf(pRepresentative), false, nDied, false);
    if (bFirstVictory)
        nDied = 0;
    const int nUnits = battleForm.GetUnitCount();
    // A battle form without units also ends here, since 0 dead equals 0 units.
    if (nDied == nUnits || nLiving == 0)
        return false;
    TurnLog("Csapat update...");
    SFormMapData& data = form.GetFormMapData();
    data.m_nUnitNumber -= nDied;
    AskFractions(VALUE_FORM_EXPERIENCE, &nXPSum, nullptr);
    // The form gains the average per unit, rounded down: a sum of 95 over 10 units adds 9. The
    // fractions may have changed the sum just before.
    form.SetExperience(form.GetExperience() + (nUnits > 0 ? nXPSum / nUnits : 0));
    const BYTE nSlotsBefore = form.GetFreeSpellSlots();
    // The rank follows from the new total experience, so it must be set after SetExperience. A
    // notice goes out only if the free spell slots differ from the count read before the rank was
    // set.
    form.SetRank(GetLevelForXP(form.GetExperience()));
    if (form.GetFreeSpellSlots() != nSlotsBefore)
        m_NoticeHandler.OnFormSlotsChanged(&form);
    TurnLog("Csapat update done.");
    return true;
}

// Adds only the difference the fractions made to the battle experience: 100 raised to 120 adds 20,
// and an unchanged answer adds 0.
void CMissionManager::RewardLivingCaptain(CHero& captain, bool bFirstVictory)
{
    TurnLog("AddXP...");
    const int nBattleXP = captain.GetBattleXP();
    int nModified = nBattleXP;
    AskFractions(VALUE_HERO_EXPERIENCE, &nModified, nullptr);
    captain.AddXP(nModified - nBattleXP);
    // Tops the captain up to exactly the next level's threshold: with 250 points and 400 needed,
    // he gets 150. UpdatesAfterFight has already advanced the index, so a win at index 14 arrives
    // here as 15 and gets no top-up.
    if (!bFirstVictory && m_nMissionIndex < FIRST_NON_CAMPAIGN_MISSION)
        captain.AddXP(GetHeroLevelXP(captain.GetLevel() + 1) - captain.GetXP());
    TurnLog("AddXP done.");
    // Wounds are not carried into the next battle; the hit points return to the base value.
    captain.m_Properties.m_nHitPoints = captain.m_BaseProperties.m_nHitPoints;
}

// Returns the deaths to count for the captain. After a first victory that is 0, and a hero from
// the available list is succeeded by a newly picked one. Otherwise it is 1, his price is added to
// nLoss and the form is left without a captain.
int CMissionManager::ReplaceFallenCaptain(CHero& fallen, CForm& battleForm, CFormData& form, bool bFirstVictory,
                                          int& nLoss)
{
    TurnLog("Hero is dead.");
    CString sCaptainName;
    CHero* pNew = nullptr;
    int nDied = 0;
    if (bFirstVictory)
    {
        if (m_aAvailableHeroes.Contains(&fallen))
        {
            AddToMaxCaptainCount(1);
            TurnLog("AddToMaxCaptainCount done.");
            pNew = PickCaptainForForm(UnitTypeOf(battleForm.GetRepresentativeUnit()));
            CoreLog(LOG_KERNEL, 0, "StartMissionManagement: pNewHero = %s", HeroNameOf(pNew).GetString());
            if (pNew)
            {
                TakeOverFallenCaptain(fallen, *pNew);
                sCaptainName = GetHeroVariableName(static_cast<int>(pNew->m_Properties.m_eType));
            }
        }
    }
    else
    {
        nLoss += GetUnitPrice(static_cast<int>(fallen.m_Properties.m_eType),
                              static_cast<int>(fallen.m_Properties.m_nRank), false, 1, true);
        nDied = 1;
    }
    TurnLog("DeleteFromAvailableHeroes...");
    // Removal waits until here because the Contains check and the takeover both still need the
    // fallen hero.
    DeleteFromAvailableHeroes(&fallen);
    TurnLog("DeleteFromAvailableHeroes done.");
    SFormMapData& data = form.GetFormMapData();
    // Without a successor a null template and an empty name are stored, so the form no longer
    // refers to the fallen captain.
    data.m_pHeroTemplate.SetOwnCopy(
        pNew ? GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(pNew->m_Properties.m_eType)) : nullptr);
    data.m_sHeroName = sCaptainName;
    return nDied;
}

// Turns the heir into a fresh hero of his own type who carries the rank, experience, relic,
// abilities and level of the fallen one.
void CMissionManager::TakeOverFallenCaptain(CHero& fallen, CHero& heir)
{
    const UINT nRank = fallen.m_Properties.m_nRank;
    const int nExperience = fallen.m_Properties.m_nExperience;
    const int nKillValue = fallen.m_Properties.m_nExperienceValue;
    if (const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(heir.m_Properties.m_eType))
        heir.m_Properties = *pTemplate;
    // The template assignment above replaces the whole property block, so these three values must
    // be written after it or they would be lost.
    heir.m_Properties.m_nRank = nRank;
    heir.m_Properties.m_nExperience = nExperience;
    heir.m_Properties.m_nExperienceValue = nKillValue;
    if (CRelic* pRelic = FindRelicOfHero(&fallen))
    {
        // A carried relic goes back to the owned ones before the heir may take it.
        AttachRelicToHero(pRelic, nullptr);
        AttachRelicToHero(pRelic, &heir);
        TurnLog("AttachRelicToHero done.");
    }
    CopyAbilities(fallen, heir);
    heir.SetLevel(fallen.GetLevel());
}

// Moves part of the dead back to the living when the captain carries the healing relic. The counts
// change in place, and the caller uses them for price and strength.
void CMissionManager::HealWithRelic(CHero& captain, int& nDied, int& nLiving)
{
    const CRelic* pRelic = FindRelicOfHero(&captain);
    if (!pRelic || pRelic->GetNumber() != HEALING_RELIC)
        return;
    TurnLog("Visszagyogyithat...");
    // Faith times the constant is a percentage of the dead, cut down to a whole number. With faith
    // 10, a constant of 3 and 5 dead, 30 percent gives 1.5, so 1 soldier returns.
    const int nHealed = static_cast<int>(static_cast<double>(m_nFaith) *
                                         ConstInt(RELIC_SHREDS_OF_THE_SHROUD_VESZTESEG_CSOKKENTES_BONUS_PERCENT_PER_FAITH) *
                                         nDied * 0.01);
    nDied -= nHealed;
    nLiving += nHealed;
    if (nDied <= 0)
        return;
    int nAnswer = -1;
    // The fractions are asked only while dead remain after the relic's share. An answer of 1 or
    // more revives the rest; the starting -1 means no one answered.
    AskFractions(VALUE_HEALED_DEAD, &nAnswer, nullptr);
    if (nAnswer >= 1)
    {
        nLiving += nDied;
        nDied = 0;
    }
}

// Closes a turn whose forms are settled: clears the battle forms and the players' won flags, then
// hands out rewards. Notices are checked last, after the title or help forms have been added.
void CMissionManager::FinishTurn(int nLoss)
{
    TurnLog("ClearBattleForms...");
    ClearBattleForms();
    TurnLog("ClearBattleForms done.");
    if (gpCore)
        for (int i = 0; i < gpCore->GetPlayerCount(); ++i)
            gpCore->GetPlayer(i)->SetWon(false);
    for (int i = 0; i < FRACTION_COUNT; ++i)
        if (CFraction* pFraction = GetFraction(i))
            pFraction->GiveTurnRewards();
    int nRefund = 0;
    float fLoss = static_cast<float>(nLoss);
    // The refund starts at 0, so without an answer no gold is returned. The loss travels as a
    // float through the second pointer.
    AskFractions(VALUE_LOSS_REFUND, &nRefund, &fLoss);
    AddGold(nRefund);
    TurnLog("AddPossibleAbility...");
    int nAbility = POSSIBLE_ABILITY_NONE;
    AskFractions(VALUE_MAIN_HERO_ABILITY, &nAbility, nullptr);
    if (nAbility < POSSIBLE_ABILITY_NONE && m_pMainHero)
    {
        CAbility ability;
        CreateAbilityById(ability, nAbility);
        m_pMainHero->AddPassive(ability);
    }
    TurnLog("AddPossibleAbility done.");
    AddTittleOrHelp();
    TurnLog("AddTittleOrHelp done.");
    m_NoticeHandler.CheckNotices();
    TurnLog("CheckNotices done.");
    TurnLog("returning.");
}

// Does nothing unless the battle was won, so after a defeat the mission index stays and the same
// mission comes up again.
void CMissionManager::UpdatesAfterFight()
{
    if (!m_bBattleWon)
        return;
    // Must run before the index is raised, since the gold is looked up for the mission just
    // fought.
    GiveBattleReward();
    int nPoints = 3;
    for (CObjective* pObjective : m_aOfferedMissions)
    {
        if (!pObjective)
            continue;
        pObjective->GiveReward();
        // The history receives its own copy, made after GiveReward, so it does not depend on the
        // offered objective staying alive.
        if (std::unique_ptr<CObjective> pCopy = CreateObjective(pObjective->GetKind()))
        {
            pCopy->CopyFrom(*pObjective);
            AddMissionHistory(std::move(pCopy));
        }
        const int nDifficulty = pObjective->GetDifficulty();
        // Difficulties 0, 1 and 2 weigh 1, 2 and 3; other values weigh nothing. Starting from 3,
        // an accomplished objective of difficulty 2 and a failed one of difficulty 0 give 3 + 3 -
        // 1 = 5 points.
        const int nWeight = nDifficulty >= 0 && nDifficulty <= 2 ? nDifficulty + 1 : 0;
        const int nState = pObjective->GetState();
        nPoints += nState == CObjective::STATE_ACCOMPLISHED || nState == CObjective::STATE_HOLDING ? nWeight : -nWeight;
    }
    AddRatingPoints(nPoints);
    ++m_nMissionIndex;
    m_bFortificationBought = false;
    DeleteForms(m_aFortificationForms);
}

void CMissionManager::GiveBattleReward()
{
    int nGold = ConstInt(VARANDELS_MANAMGEMENT_GIVE_GOLD_AFTER_BATTLE_WIN);
    // The per-mission constants must lie next to each other in mission order, because the index is
    // added to the first one. Other indices keep the general amount.
    if (m_nMissionIndex >= 0 && m_nMissionIndex < FIRST_NON_CAMPAIGN_MISSION)
        nGold = ConstInt(VARANDELS_MANAMGEMENT_GIVE_GOLD_AFTER_BATTLE_WIN_MISSION_00 + m_nMissionIndex);
    AskFractions(VALUE_MISSION_GOLD, &nGold, nullptr);
    AddGold(nGold);
    if (m_eServedFraction != FRACTION_NONE)
        if (CFraction* pFraction = GetFraction(static_cast<int>(m_eServedFraction)))
            pFraction->ChangeInfluence(ConstInt(MANAGEMENT_FIGHTINSERVICEOF_ADD_INFLUENCE));
}

void CMissionManager::ManipulateUnitPool()
{
    const CFormData* pFirst = GetForm(0);
    SPoolEntryCreateInfo info;
    info.nMaxWeaponryLevel = pFirst ? pFirst->GetMaxWeaponryLevel() : 0;
    info.nMaxArmourLevel = pFirst ? pFirst->GetMaxArmourLevel() : 0;
    info.nSoldiers = -1;
    // Each row already reached is passed on again every turn, not just the newest: at index 5
    // these are types 7, 42 and 20.
    for (const SPoolUnlock& unlock : POOL_UNLOCKS)
        if (m_nMissionIndex >= unlock.nMission)
        {
            info.nUnitType = unlock.nUnitType;
            AddToUnitPool(info);
        }
}

// Old forms are deleted first because this also runs after a defeat, where the same mission's
// forms would otherwise pile up. Index 5 selects row 3, two forms of type 2 with 48 soldiers at
// rank 5; index 13 gives one form. Indices below 2 or above 14 leave none.
void CMissionManager::CreateFortificationForms()
{
    DeleteForms(m_aFortificationForms);
    const int nRow = m_nMissionIndex - 2;
    if (nRow < 0 || nRow >= static_cast<int>(std::size(FORTIFICATIONS)))
        return;
    for (const SFortificationRow& row : FORTIFICATIONS[nRow])
        if (row.nUnitType != 0)
            CreateFortificationForm(row.nUnitType, nullptr, 0, 0, row.nSoldiers, row.nRank, 0);
}

// Acts only at the two checkpoint missions. Enough wealth earns a title tied to the leading
// fraction; less wealth brings help forms instead.
void CMissionManager::AddTittleOrHelp()
{
    int nCheckpoint = -1;
    int nLow = 0;
    int nHigh = 0;
    if (m_nMissionIndex == ConstInt(VARANDELS_MANAMGEMENT_TITLE_CHECK_01))
    {
        nCheckpoint = 0;
        nLow = ConstInt(VARANDELS_MANAMGEMENT_TITLE_CHECK_01_LEVEL_00);
        nHigh = ConstInt(VARANDELS_MANAMGEMENT_TITLE_CHECK_01_LEVEL_01);
    }
    else if (m_nMissionIndex == ConstInt(VARANDELS_MANAMGEMENT_TITLE_CHECK_02))
    {
        nCheckpoint = 1;
        nLow = ConstInt(VARANDELS_MANAMGEMENT_TITLE_CHECK_02_LEVEL_00);
        nHigh = ConstInt(VARANDELS_MANAMGEMENT_TITLE_CHECK_02_LEVEL_01);
    }
    if (nCheckpoint < 0)
        return;
    const int nWealth = GetTotalWealth();
    ICampaignPresentation* pPresentation = GetCampaignPresentation();
    if (nWealth >= nHigh)
    {
        const int nLeading = static_cast<int>(GetLeadingFraction());
        // Titles 0 to 3 belong to the first checkpoint and 4 to 7 to the second, so leading
        // fraction 2 at the second one gives title 6.
        AddHeroTitle(nLeading + 4 * nCheckpoint);
        if (pPresentation && nLeading >= 0 && nLeading < FRACTION_COUNT)
            pPresentation->QueueManagementMessage(TITLE_MESSAGES[nCheckpoint][nLeading][0],
                                                  TITLE_MESSAGES[nCheckpoint][nLeading][1]);
        return;
    }
    const int aHelpTypes[] = {2, 2, 13, 13};
    const bool bPoor = nWealth < nLow;
    // Below the low limit all four forms are added, two of type 2 and two of type 13. Between the
    // limits only the even positions count, which gives one of each.
    for (int i = 0; i < 4; ++i)
        if (bPoor || i % 2 == 0)
            AddHelpForm(aHelpTypes[i]);
    m_NoticeHandler.QueueNotice12();
    if (pPresentation)
        pPresentation->QueueManagementMessage(HELP_MESSAGES[nCheckpoint][0], HELP_MESSAGES[nCheckpoint][1]);
}

// Gives the new form the weaponry and armour limits of form 0, or 0 without such a form, and
// places it in the reserve.
void CMissionManager::AddHelpForm(int nUnitType)
{
    const CFormData* pFirst = GetForm(0);
    SFormCreateInfo info = CampaignFormInfo(nUnitType, nullptr);
    info.nMaxWeaponryLevel = pFirst ? pFirst->GetMaxWeaponryLevel() : 0;
    info.nMaxArmourLevel = pFirst ? pFirst->GetMaxArmourLevel() : 0;
    if (CFormData* pForm = CreateForm(info))
        MoveFormToReserve(pForm);
}

// Fills the settings common to campaign forms. The weaponry and armour limits are not set here, so
// AddHelpForm adds them itself.
SFormCreateInfo CampaignFormInfo(int nUnitType, CHero* pCaptain)
{
    SFormCreateInfo info;
    info.eUnitType = static_cast<EGYSEGTIPUS>(nUnitType);
    info.pCaptain = pCaptain;
    info.nSoldiers = -1;
    info.nSetupValue = 0;
    info.bVisible = false;
    info.nDirectionY = 0;
    info.nTiredness = 1;
    info.bHumanHasControl = true;
    return info;
}

// Titles outside 0 to 7 are silently dropped.
void CMissionManager::AddHeroTitle(int nTitle)
{
    if (nTitle >= 0 && nTitle <= 7)
        m_aHeroTitles.Add(nTitle);
}
