/*
 * Builds, runs and takes apart a battle form: its units, timers, state, flags and magic events.
 * CreateUnits is the centre: it empties the form, puts a hero in first and the soldiers after him,
 * and derives morale, vigour, spacing and speed from those who joined. Much of the code relies on
 * the rule that a hero, when m_bHasHero is set, stands at index 0 of m_Units. CSlotLookup caches
 * which unit holds which slot and checks itself against the list and the change counts before it
 * answers. UniteWith moves units between two forms and renumbers both.
 */
#include "system/forces/forms/Form.h"

#include "platform/engine/Engine.h"
#include "physics/PhysicsHandler.h"
#include "system/battlenet/Halo.h"
#include "system/campaign/strategy/Bride.h"
#include "system/core/Core.h"
#include "system/forces/combat/Arrow.h"
#include "system/forces/forms/FormCrowdCount.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/BoundBox.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/UnitTypeWeapons.h"
#include "system/gamedata/UnitTexts.h"
#include "system/spells/MagicStore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The spell IDs that units of a type bring into their form as built-in abilities.
struct SBuiltInAbilities
{
    // A list shorter than eight ends at -1; the last row fills all eight places and has no end
    // mark.
    int anTypes[8];
    // A spell of -1 means that there is none in that place.
    int anSpells[2];
};
constexpr SBuiltInAbilities kBuiltInAbilities[] = {
    {{1, 53, -1}, {216, -1}},
    {{4, 21, 37, 42, -1}, {144, 260}},
    {{8, 117, -1}, {15, 16}},
    {{16, 120, -1}, {144, 261}},
    {{19, 38, 119, -1}, {145, -1}},
    {{20, 59, 60, 107, 108, 109, 110, 111}, {12, -1}},
};

// Returns the two spells of the first row that names the type, or null. The pointer leads into the
// constant table, so it stays valid and is not to be freed.
const int* BuiltInAbilitiesOf(int nUnitType)
{
    for (const SBuiltInAbilities& row : kBuiltInAbilities)
        for (int nType : row.anTypes)
        {
            if (nType < 0)
                break;
            if (nType == nUnitType)
                return row.anSpells;
        }
    return nullptr;
}
} // namespace

// The formation types that stand in for one another; filled when first needed.
AArray<int> gFormationVariants;

// Life cycle

CForm::CForm()
{
    // Raised here and in the destructor, so whoever compares the count sees that a form came or
    // went.
    ++s_nListChanges;
    SetMagicOwner(this, MAGIC_OWNER_FORM);
    m_pArrow = new C_Arrow(this);
    m_pBoundBox = new CBoundBox();
    // A form stands in the formation it keeps until it is given another.
    RefreshFormationRecord();
    CreateTimers();
    // Three flags start true and the others false; key 12 is passed over and gets no starting
    // value here.
    for (int nKey = 0; nKey <= FLAG_HOLD_AFTER_REFORM; ++nKey)
        if (nKey != 12)
            m_Flags[nKey] = nKey == FLAG_MAY_FIGHT_BACK || nKey == FLAG_HIDING_ALLOWED || nKey == FLAG_FIRE_AT_WILL;
    if (gFormationVariants.GetCount() == 0)
        gFormationVariants.Add(4);
}

void CForm::CreateTimers()
{
    // Without a battle clock (or its constants) a form keeps no timers.
    CTimeLog* pClock = Clock();
    if (!pClock || !gpConstArray)
        return;
    const auto countUp = [pClock](DWORD& tId)
    {
        tId = pClock->GetNewID();
        pClock->Add(tId);
    };
    const auto countdown = [pClock](DWORD& tId, int nStart, bool bStopped)
    {
        // The clock takes an unsigned time, so a negative start is made 0: -200 would otherwise
        // become more than four billion milliseconds. A stopped countdown is entered in the clock
        // but does not run until something starts it.
        tId = pClock->GetNewID();
        pClock->AddCountdown(tId, static_cast<DWORD>(nStart > 0 ? nStart : 0));
        if (bStopped)
            pClock->Stop(tId);
    };
    // The base time plus what GetBattleCryOffset makes of the spread constant; despite its name it
    // serves the rearranging and formation timers too.
    const auto staggered = [this](int nBase, int nSpread) { return nBase + GetBattleCryOffset(nSpread); };
    const CConstArray& c = *gpConstArray;
    countdown(m_tVisibility, 0, false);
    countdown(m_tBattleCry,
              staggered(c.GetInt(FORM_BATTLE_HARCI_KIALTAS_TIME_MSEC), c.GetInt(FORM_BATTLE_HARCI_KIALTAS_TIME_MSEC_PLUSZMINUSZ)),
              true);
    countdown(m_tWithdrawal, c.GetInt(FORM_CSAPATKIVONAS_HATAS_IDEJE_MSEC), true);
    countdown(m_tCampBreak, 10, true);
    countUp(m_tCamp);
    countdown(m_tArcherRetarget, c.GetInt(FORM_IJASZCELPONT_VALTAS_GYAKORISAGA_MSEC), false);
    countUp(m_tMoveCheckA);
    countUp(m_tMoveCheckB);
    countUp(m_tChase);
    countdown(m_tMiniAAR, staggered(c.GetInt(FORM_MINIAAR_TIME_MSEC), c.GetInt(FORM_MINIAAR_TIME_MSEC_PLUSZMINUSZ)), false);
    countdown(m_tAAR, staggered(c.GetInt(FORM_AAR_TIME_MSEC), c.GetInt(FORM_AAR_TIME_MSEC_PLUSZMINUSZ)), false);
    countdown(m_tTimedAAR, c.GetInt(FORM_TIMED_AAR_TIME), true);
    countUp(m_tSpareCount1);
    countUp(m_tSpareCount2);
    countdown(m_tAutoRearrange,
              staggered(c.GetInt(FORM_AUTO_REARRANGE_TIME_MSEC), c.GetInt(FORM_AUTO_REARRANGE_TIME_MSEC_PLUSZMINUSZ)), false);
    countdown(m_tMeleeFlag, c.GetInt(FORM_KOZELHARCI_TAMADAS_FLAG_TORLES_IDEJE_MSEC), false);
    countdown(m_tMissileFlag, c.GetInt(FORM_IJASZ_TAMADAS_FLAG_TORLES_IDEJE_MSEC), false);
    countUp(m_tRout);
    countUp(m_tSpare);
    countdown(m_tHoldTime, 100, false);
    countdown(m_tAIFormationCheck,
              staggered(c.GetInt(FORM_AI_CSAPATOK_FORMACIOVALTAS_ELLENORZES_IDEJE_MSEC),
                        c.GetInt(FORM_AI_CSAPATOK_FORMACIOVALTAS_ELLENORZES_IDEJE_MSEC_PLUSZMINUSZ)),
              false);
    countdown(m_tHideDuration, c.GetInt(FORM_REJTOZES_BONUSZ_IDOTARTAMA_MSEC), true);
    countdown(m_tHideDelay, c.GetInt(FORM_REJTOZES_BONUSZ_ENNYI_IDO_UTAN_MSEC), true);
    countdown(m_tFormationBonus, c.GetInt(FORM_FORMATIONBONUS_RECALC_TIME_MSEC), false);
}

CForm::~CForm()
{
    ++s_nListChanges;
    // The spells end while the lists they release their IDs from still exist.
    ClearMagic();
    DeleteUnits();
    delete m_pBoundBox;
    delete m_pEnemy;
    delete m_pArrow;
    StopGroundSound();
    // A negative ID means that the form has no light; the engine may already be gone.
    if (m_nLightId >= 0)
        if (C_Engine* pEngine = Engine())
            pEngine->RemoveLight(m_nLightId);
    RemoveFormPhysicsObjects(this);
}

void CForm::DeleteUnits()
{
    for (int i = 0; i < m_Units.GetCount(); ++i)
    {
        CUnit* pUnit = m_Units[i];
        // The hero belongs to the roster and lives on after the battle.
        if (i == 0 && m_bHasHero && !m_bOwnsHero)
        {
            // Only a hero who still points to this form is released: he may have joined another
            // one since, and that link must stay.
            if (pUnit && pUnit->GetForm() == this)
                pUnit->LeaveGoneForm();
            continue;
        }
        if (pUnit)
        {
            // The slots hold the unit's own copies, made in GiveUnitWeapons; both are emptied
            // before the unit goes.
            pUnit->SetWeapon(0, nullptr);
            pUnit->SetWeapon(1, nullptr);
        }
        delete pUnit;
    }
    m_Units.RemoveAll();
    m_bOwnsHero = false;
}

// State and flags

void CForm::CCountedState::CountUnder(const CPlayer* pPlayer, int nStep)
{
    // The total is kept whatever happens to the table, since its return to zero is what resets
    // everything.
    s_nAll += nStep;
    ++s_nChanges;
    if (s_nAll == 0)
    {
        // No form stands or reforms: the table starts afresh.
        s_nUsed = 0;
        s_bOverflow = false;
        return;
    }
    // After an overflow the rows are no longer kept up, and only the total is counted until it
    // reaches zero.
    if (s_bOverflow)
        return;
    for (int i = 0; i < s_nUsed; ++i)
        if (s_aCounts[static_cast<size_t>(i)].pPlayer == pPlayer)
        {
            s_aCounts[static_cast<size_t>(i)].nCount += nStep;
            return;
        }
    // A form leaves only a player it was counted for: a player not in the table gains one.
    for (int i = 0; i < s_nUsed; ++i)
        if (s_aCounts[static_cast<size_t>(i)].nCount == 0)
        {
            s_aCounts[static_cast<size_t>(i)] = {pPlayer, nStep};
            return;
        }
    // Rows whose count fell to zero were tried first, so the table grows only when every row is in
    // use. One player too many sets the overflow mark instead of writing past the end.
    if (s_nUsed < MAX_COUNTED_PLAYERS)
        s_aCounts[static_cast<size_t>(s_nUsed++)] = {pPlayer, nStep};
    else
        s_bOverflow = true;
}

void CForm::SetState(int nState)
{
    // Both states drop the enemy, and SetEnemy deletes its record: a pointer to it taken before
    // this call is dead afterwards.
    if (nState == STATE_HOLDING || nState == STATE_STANDING)
        SetEnemy(nullptr);
    // Looks at the old state, so it has to come before the assignment. The flag remembers that the
    // form was holding when the reforming began.
    if (nState == STATE_REFORMING && m_nState == STATE_HOLDING)
        SetFlag(FLAG_HOLD_AFTER_REFORM, true);
    m_nState = nState;
}

void CForm::SetFlag(int nKey, bool bValue)
{
    if (nKey == FLAG_RUN)
    {
        // Spells may change the wish through the pointer to nValue. The vigour test follows, so a
        // spell cannot make a tired form run: with a limit of 20, a form at 20 percent is refused
        // and one at 21 may run.
        int nValue = bValue ? 1 : 0;
        RaiseMagicEvent(this, nullptr, MAGIC_EVENT_RUN_FLAG, 0, 0, &nValue, nullptr);
        bValue = nValue != 0;
        // A tired form cannot run.
        if (gpConstArray->GetInt(FORM_NEM_SZALAD_MORALSZAZALEK_ALATT) >= GetVigourPercent())
            bValue = false;
    }
    m_Flags[nKey] = bValue;
}

bool CForm::HasProperty(int nKey)
{
    return m_Flags[nKey];
}

void CForm::SetOutcome(int nOutcome)
{
    // In this game state the outcome keeps its old value, even when CreateUnits asks for 0.
    if (gpCore && gpCore->GetGameState() == CCore::GS_PLAYERSONLY)
        return;
    m_nOutcome = nOutcome;
}

void CForm::SetEnemy(CFormEnemy* pEnemy)
{
    // The form owns the record. Setting the one it already has must not delete it, or m_pEnemy
    // would point to freed memory; null just drops the old one.
    if (m_pEnemy != pEnemy)
        delete m_pEnemy;
    m_pEnemy = pEnemy;
}

const AArray<SFormPlayerIndex>& CForm::GetLoadedFormList(int nList) const
{
    // The third stored list of old saves is dropped; the others keep their order.
    static const AArray<SFormPlayerIndex> kNone;
    // Lists 0 to 2 are read from the slots of the same number and list 3 from slot 4, so slot 3 is
    // the one passed over. A number outside 0 to 3 gives the empty list.
    static constexpr int kSlots[4] = {0, 1, 2, 4};
    return nList >= 0 && nList < 4 ? m_aLoadedFormLists[kSlots[nList]] : kNone;
}

// Units

void CForm::AddUnit(CUnit* pUnit)
{
    // A null unit or a full form is passed over in silence; the unit is then not taken in and its
    // form link is not changed.
    if (!pUnit || m_Units.GetCount() >= MAX_UNITS)
        return;
    m_Units.Add(pUnit);
    // Sets the unit's place in the list but not its slot index, which CreateUnits and UniteWith
    // set themselves.
    pUnit->SetForm(this, m_Units.GetCount() - 1);
    if (pUnit->IsAlive())
        ++m_nLivingUnits;
    m_bLiving = m_nLivingUnits > 0;
}

CHero* CForm::GetHero() const
{
    // The cast holds because CreateUnits puts the hero in first and sets the flag only when there
    // is one.
    return m_bHasHero && m_Units.GetCount() > 0 ? static_cast<CHero*>(m_Units[0]) : nullptr;
}

CUnit* CForm::FindUnitBySlot(int nSlot) const
{
    // The first match in list order wins, dead or alive; CSlotLookup has to give the same answer.
    for (CUnit* pUnit : m_Units)
        if (pUnit && pUnit->GetSlotIndex() == nSlot)
            return pUnit;
    return nullptr;
}

CForm::CSlotLookup& CForm::CSlotLookup::ForWalk(const CForm& form)
{
    // Call this at the start of a walk: it throws the table away if it was made for another form
    // or from another list. A slot that changed in an unchanged list is not noticed here but in
    // BringUpToDate.
    if (m_pForm != &form || (m_bMade && !IsMadeFrom(form.m_Units)))
    {
        m_bMade = false;
        m_nChanges = NOT_MADE;
    }
    m_pForm = &form;
    return *this;
}

bool CForm::CSlotLookup::IsMadeFrom(const AArray<CUnit*>& aUnits) const
{
    // Only the addresses are compared and no unit is read, so an old pointer in the copy does no
    // harm. The empty case returns before memcmp.
    const auto nCount = static_cast<size_t>(aUnits.GetCount());
    if (nCount != m_apMadeFrom.size())
        return false;
    // Asked at the start of every walk of a row table: the pointers are compared as bytes.
    return nCount == 0 || std::memcmp(&aUnits[0], m_apMadeFrom.data(), nCount * sizeof(CUnit*)) == 0;
}

bool CForm::CSlotLookup::SlotsAsMade() const
{
    // The list first: only then are the units read, through the form's own list.
    const AArray<CUnit*>& aUnits = m_pForm->m_Units;
    if (!IsMadeFrom(aUnits))
        return false;
    // A null unit was noted as -1 and has no slot to compare.
    for (int i = 0; i < aUnits.GetCount(); ++i)
        if (const CUnit* pUnit = aUnits[i]; pUnit && pUnit->GetSlotIndex() != m_anMadeSlots[static_cast<size_t>(i)])
            return false;
    return true;
}

void CForm::CSlotLookup::Make()
{
    // The steps hold unit pointers taken from the table, so they are made again after it.
    m_pStepsFormation = nullptr;
    m_apBySlot.fill(nullptr);
    m_apMadeFrom.clear();
    m_anMadeSlots.clear();
    // Sized to the list, not grown by doubling: every form keeps its table.
    m_apMadeFrom.reserve(static_cast<size_t>(m_pForm->m_Units.GetCount()));
    m_anMadeSlots.reserve(static_cast<size_t>(m_pForm->m_Units.GetCount()));
    // The first soldier of a slot is the one the search finds.
    for (CUnit* pUnit : m_pForm->m_Units)
    {
        m_apMadeFrom.push_back(pUnit);
        const int n = pUnit ? pUnit->GetSlotIndex() : -1;
        // Noted even when it lies outside the table, so that SlotsAsMade can notice a change. If
        // two units have slot 5, the first in the list keeps the place.
        m_anMadeSlots.push_back(n);
        if (n >= 0 && n < MAX_UNITS && !m_apBySlot[static_cast<size_t>(n)])
            m_apBySlot[static_cast<size_t>(n)] = pUnit;
    }
    // Records the state the table was made at; while CountChanges still returns it, no unit needs
    // to be read.
    m_nChanges = CountChanges();
    m_bMade = true;
    ++m_nMakes;
}

std::uint32_t CForm::CSlotLookup::CountMakesForWalk(const CForm& form)
{
    // The returned number grows with every rebuild: if a caller gets the same number twice from
    // this lookup, the table was not remade in between.
    ForWalk(form);
    BringUpToDate();
    return m_nMakes;
}

CUnit* CForm::CSlotLookup::AtAfterChange(int nSlot)
{
    // The table has no place for such a slot, so the search answers, as it would without a cache.
    if (nSlot < 0 || nSlot >= MAX_UNITS)
        return m_pForm->FindUnitBySlot(nSlot);
    BringUpToDate();
    return m_apBySlot[static_cast<size_t>(nSlot)];
}

void CForm::CSlotLookup::BringUpToDate()
{
    // Three cases: no table, so make one; the same count, so nothing to do; a new count, so
    // compare the slots. If they agree, only the count is renewed and the next call is one
    // comparison again.
    if (!m_bMade)
        Make();
    else if (m_nChanges != CountChanges())
    {
        // The counts are the whole battle's: most changes are other forms' units, and the table
        // depends only on the list (compared at the walk's start) and its units' slots.
        if (SlotsAsMade())
            m_nChanges = CountChanges();
        else
            Make();
    }
}

const std::vector<CForm::CSlotLookup::SStep>* CForm::CSlotLookup::StepsFor(const SFormationLayout& formation)
{
    // Has to come first: if it remakes the table, it also clears m_pStepsFormation, and the test
    // below then builds new steps.
    BringUpToDate();
    // A formation is one of the game data's records, made from fixed tables: the same record
    // has the same rows.
    if (m_pStepsFormation != &formation)
        MakeSteps(formation);
    // Null tells the caller that the formation names a slot outside the table and that the steps
    // are incomplete.
    return m_bStepsHeld ? &m_aSteps : nullptr;
}

void CForm::CSlotLookup::MakeSteps(const SFormationLayout& formation)
{
    // The entries in the order the walk reads them, up to the row whose first entry ends the table.
    m_aSteps.clear();
    m_pStepsFormation = &formation;
    m_bStepsHeld = true;
    for (int r = 0; r < SFormationLayout::MAX_TABLE_ROWS; ++r)
    {
        const int* pRow = formation.m_aRowTable[r];
        if (pRow[0] == SFormationLayout::END_OF_ROW)
            break;
        for (int e = 0; e < SFormationLayout::MAX_ROW_ENTRIES; ++e)
        {
            // The end mark is tested before the range, so it is not taken for a bad slot. A slot
            // without a unit gives no step, yet the entry number counts on: in a row of 3, 7 and
            // the end mark with slot 3 empty, the one step has entry 1.
            const int nSlot = pRow[e];
            if (nSlot == SFormationLayout::END_OF_ROW)
                break;
            if (nSlot < 0 || nSlot >= MAX_UNITS)
                m_bStepsHeld = false;
            else if (CUnit* pUnit = m_apBySlot[static_cast<size_t>(nSlot)])
                m_aSteps.push_back(
                    {pUnit, nSlot, static_cast<std::int16_t>(r), static_cast<std::int16_t>(e)});
        }
    }
}

const VECTOR& CForm::GetSlotPosition(int nSlot) const
{
    // Returns a static for a slot out of range, so the reference is valid in both cases.
    static const VECTOR kOrigin;
    return nSlot >= 0 && nSlot < MAX_UNITS ? m_aSlotPos[nSlot] : kOrigin;
}

int CForm::AddUnits(int nCount, const CEgysegtulajdonsag& properties, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary,
                    const CEgysegtulajdonsag* pLeader)
{
    // The leader is part of the number asked for: 10 with a leader makes 9 soldiers.
    if (pLeader)
        --nCount;
    AArray<CEgysegtulajdonsag*> aTemplates;
    // CreateUnits takes pointers, so the one record is copied for each soldier. CreateUnit copies
    // it again into the unit, which is why the templates can be deleted after the call.
    for (int i = 0; i < nCount; ++i)
        aTemplates.Add(new CEgysegtulajdonsag(properties));
    const int nResult = CreateUnits(aTemplates, pPrimary, pSecondary, pLeader);
    for (CEgysegtulajdonsag* pTemplate : aTemplates)
        delete pTemplate;
    return nResult;
}

int CForm::CreateUnits(const AArray<CEgysegtulajdonsag*>& aTemplates, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary,
                       const CEgysegtulajdonsag* pHeroTemplate)
{
    // Has to run before the hero flag is cleared: DeleteUnits reads it to spare the roster's hero.
    DeleteUnits();
    m_bHasHero = false;
    m_nLivingUnits = 0;
    // A form has at most one soldier per slot.
    const int nRoom = MAX_UNITS - (pHeroTemplate ? 1 : 0);
    // Only logs; the surplus templates are left out by the loop below, which stops at MAX_UNITS.
    if (aTemplates.GetCount() > nRoom)
        CoreLog(0, 0, "CForm::CreateUnits: %d units asked of form %d, %d kept", aTemplates.GetCount(), m_nIndex, nRoom);
    // The starting value for both minimums; a unit whose value lies above it does not take part.
    constexpr int kNoMinimum = 100000;
    int nLowestMorale = kNoMinimum;
    int nLowestVigour = kNoMinimum;
    int nCreationSum = 0;
    const int nRankBonus = gpConstArray->GetInt(UNIT_RANG_BONUSZ_SZAZALEK_SZINTENKENT);
    const auto joined = [&](CUnit* pUnit)
    {
        CEgysegtulajdonsag& p = pUnit->m_Properties;
        if (p.m_nMorale <= kNoMinimum && p.m_nMorale < nLowestMorale)
            nLowestMorale = p.m_nMorale;
        if (p.m_nCondition <= kNoMinimum && p.m_nCondition < nLowestVigour)
            nLowestVigour = p.m_nCondition;
        nCreationSum += p.m_nFormShare;
        // Follows the radius, so it has to be renewed wherever the radius changes.
        p.m_fRadiusSquared = p.m_fRadius * p.m_fRadius;
        // From the unit's own record, so a roster hero who joins again gets the bonus once.
        const int nBase = pUnit->m_BaseProperties.m_nHitPoints;
        // Each rank adds the bonus in percent of the base: with a bonus of 10, rank 3 and a base
        // of 200, this is 130 * 200 / 100 = 260. The division comes last, so less is lost to
        // rounding.
        p.m_nHitPoints = (nRankBonus * static_cast<int>(p.m_nRank) + 100) * nBase / 100;
    };
    if (pHeroTemplate)
    {
        // If the roster has no such hero, the form is made without one, m_bHasHero stays false and
        // the soldiers start at index 0.
        if (CUnit* pHero = CreateHeroUnit(*pHeroTemplate))
        {
            m_Units.Add(pHero);
            pHero->SetForm(this, 0);
            pHero->SetSlotIndex(0);
            joined(pHero);
        }
    }
    for (int i = 0; i < aTemplates.GetCount() && m_Units.GetCount() < MAX_UNITS; ++i)
    {
        if (!aTemplates[i])
            continue;
        CUnit* pUnit = CreateUnit(*aTemplates[i], pPrimary, pSecondary);
        m_Units.Add(pUnit);
        // Taken from the list and not from i: a hero shifts the soldiers by one and a null
        // template leaves no gap.
        const int nIndex = m_Units.GetCount() - 1;
        pUnit->SetForm(this, nIndex);
        pUnit->SetSlotIndex(nIndex);
        joined(pUnit);
    }
    m_nLivingUnits = m_Units.GetCount();
    m_nCreationParam = nCreationSum / 15;
    // The form is as fresh as its weakest member, a hero included. One percent is kept as a float:
    // 850 gives 8.5.
    m_nMaxVigour = m_nVigour = nLowestVigour;
    m_fVigourPercentUnit = static_cast<float>(nLowestVigour) * 0.01f;

    if (CUnit* pRep = GetRepresentativeUnit())
    {
        const CEgysegtulajdonsag& r = pRep->m_Properties;
        // The lowest morale is raised by the rank of the representative unit: with a bonus of 10,
        // rank 2 and a lowest morale of 50, it becomes 60.
        m_nMaxMorale = (nRankBonus * static_cast<int>(r.m_nRank) + 100) * nLowestMorale / 100;
        m_nMorale = m_nMaxMorale;
        m_fMoraleFactor = static_cast<float>(m_nMaxMorale) * 0.01f;
        m_fSpacingA = 2.0f * r.m_fRadius;
        // Units of fight kind 0 take this spacing from their half width, the others from their
        // radius like m_fSpacingA.
        m_fSpacingB = r.m_nFightKind == 0 ? 2.0f * r.m_fHalfWidth : 2.0f * r.m_fRadius;
        m_nShootParam = r.m_nSightRange;
        m_fBaseSpeed = m_fSpeed = GetUnitSpeed();
        m_bSeekFromHold = r.m_nFightKind == 2;
        // Built-in abilities of the type, for a template whose rank the campaign has set.
        for (CUnit* pUnit : m_Units)
            if (const int* pSpells = BuiltInAbilitiesOf(static_cast<int>(pUnit->m_Properties.m_eType)))
                if (static_cast<int>(pUnit->m_Properties.m_nRank) >= 0)
                    for (int s = 0; s < 2; ++s)
                        if (pSpells[s] >= 0)
                            AddAbility(pSpells[s], true, -1);
    }
    SetOutcome(0);
    m_bLiving = m_nLivingUnits > 0;
    // Index 0 may be the hero, so the second unit speaks for the soldiers. A form of one uses that
    // one, and an empty form keeps its old ranges.
    const CUnit* pEngager = m_Units.GetCount() > 1 ? m_Units[1] : m_Units.GetAtOrNull(0);
    if (pEngager)
    {
        m_nBaseEngageRadius = m_nEngageRadius = pEngager->m_Properties.m_nExtra2;
        m_nRetargetRange = pEngager->m_Properties.m_nExtra3;
    }
    // Done last, when the units have their final indices and slots.
    if (gpPhysicsHandler)
        gpPhysicsHandler->RegisterFormUnits(this);
    return 1;
}

CUnit* CForm::CreateUnit(const CEgysegtulajdonsag& properties, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary)
{
    CUnit* pUnit = new CUnit();
    // The base record stays as the type gave it, while the other takes the rank bonus; the hit
    // points are worked out from the base.
    pUnit->m_BaseProperties = properties;
    pUnit->m_Properties = properties;
    pUnit->SetRenderUnit(CreateRenderUnit(pUnit, 6, 1.0f, &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE));
    PlaceRenderUnit(*pUnit->GetRenderUnit(), pUnit->GetPositionDir());
    GiveUnitWeapons(pUnit, pPrimary, pSecondary);
    pUnit->UpdateContactDistances();
    return pUnit;
}

CUnit* CForm::CreateHeroUnit(const CEgysegtulajdonsag& heroTemplate)
{
    // The hero is not made here but taken from the roster, and of the template only the unit type
    // is read.
    CHero* pHero = GetHeroByUnitType(static_cast<int>(heroTemplate.m_eType));
    if (!pHero)
    {
        CoreLog(0, 0, "CForm::CreateHeroUnit: no hero of unit type %u", static_cast<unsigned>(heroTemplate.m_eType));
        return nullptr;
    }
    // Set only once the hero is found, since GetHero and DeleteUnits trust it.
    m_bHasHero = true;
    // The roster's hero outlives his forms and battles: he takes none of their links along.
    pHero->ClearFollowedUnit();
    pHero->ClearAttackers();
    pHero->SetEnemy(nullptr);
    pHero->SetRenderUnit(
        CreateRenderUnit(pHero, 4, gpConstArray->GetFloat(HOS_MERETSZORZO), &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE));
    PlaceRenderUnit(*pHero->GetRenderUnit(), pHero->GetPositionDir());
    return pHero;
}

void CForm::GiveUnitWeapons(CUnit* pUnit, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary)
{
    if (!pUnit)
        return;
    // Without a primary weapon both are looked up by unit type, and the secondary one passed in
    // may be replaced as well.
    const SWeaponDesc* pFirst = pPrimary;
    const SWeaponDesc* pSecond = pSecondary;
    if (!pFirst)
        GetUnitTypeWeapons(static_cast<int>(pUnit->m_Properties.m_eType), pFirst, pSecond);
    // A copy keeps its squared range equal to its range squared.
    pUnit->SetWeapon(0, pFirst ? new SWeaponDesc(*pFirst) : nullptr);
    pUnit->SetWeapon(1, pSecond ? new SWeaponDesc(*pSecond) : nullptr);
    if (pFirst)
        pUnit->SetCurrentWeapon(0);
}

void CForm::ResetUnitStates()
{
    m_nStateTime = 0;
    for (CUnit* pUnit : m_Units)
        if (pUnit)
            pUnit->ResetState();
}

void CForm::StaggerUnitStart()
{
    // A moving or fighting form is left alone, and an empty one has to leave before the division
    // by the count.
    if (m_nState == STATE_MOVING || m_nState == STATE_FIGHTING || m_Units.GetCount() == 0)
        return;
    const int nCount = m_Units.GetCount();
    // Spreads the waits evenly over the list. The whole-number division comes first: with 1000 and
    // 30 units the step is 33, so unit 10 gets 330, stored as 0.33.
    for (CUnit* pUnit : m_Units)
        if (pUnit && pUnit->IsAlive())
            pUnit->SetWaitAccumulator(static_cast<float>(static_cast<int>(pUnit->m_Properties.m_wExtra4) / nCount *
                                                         pUnit->GetIndex()) *
                                      0.001f);
}

bool CForm::IsDeadLeaver(int nUnit) const
{
    // The hero stays with its form whatever happened to it.
    const CUnit* pUnit = m_Units[nUnit];
    // An empty entry is no leaver and stays in its list.
    return pUnit && !pUnit->IsAlive() && !(nUnit == 0 && m_bHasHero);
}

// Each form keeps its soldiers within its formation's slots, or its save would not load: this
// form's dead go over while the other has room, the other's living come over while this one has
// room, and one of each trade places when both are full.
void CForm::CountUniteMoves(const CForm& other, int& nTaken, int& nGiven) const
{
    int nDead = 0;
    for (int i = 0; i < m_Units.GetCount(); ++i)
        nDead += IsDeadLeaver(i) ? 1 : 0;
    int nComing = 0;
    for (const CUnit* pUnit : other.m_Units)
        nComing += pUnit && pUnit->IsAlive() ? 1 : 0;
    const int nStaying = m_Units.GetCount() - nDead;
    const int nOtherRest = other.m_Units.GetCount() - nComing;
    nTaken = 0;
    nGiven = 0;
    // Each round raises a counter, and both are bounded, so the loop ends. Two full forms of 30
    // slots, this one with 5 dead and the other with 12 living: neither has room, so pairs change
    // places until the dead run out, giving 5 taken and 5 given. The other 7 living stay where
    // they are.
    for (;;)
    {
        if (nGiven < nDead && nOtherRest + nComing - nTaken + nGiven < other.GetSlotCount())
            ++nGiven;
        else if (nTaken < nComing && nStaying + nDead - nGiven + nTaken < GetSlotCount())
            ++nTaken;
        else if (nTaken < nComing && nGiven < nDead)
        {
            ++nTaken;
            ++nGiven;
        }
        else
            break;
    }
}

int CForm::GetSlotCount() const
{
    // Without a formation the list's own limit applies.
    return m_pFormation ? std::min(m_pFormation->m_nCapacity, static_cast<int>(MAX_UNITS)) : static_cast<int>(MAX_UNITS);
}

void CForm::UniteWith(CForm* pOther)
{
    if (!pOther || pOther == this)
        return;
    // The soldiers of both forms change their keys: the placement grid takes them out under
    // the old ones and puts them back under the new.
    CPlacementChecker* pGrid = gpCore ? gpCore->GetPlacementChecker() : nullptr;
    if (pGrid)
    {
        AArray<CUnit*> aBoth = m_Units;
        for (CUnit* pUnit : pOther->m_Units)
            aBoth.Add(pUnit);
        pGrid->TakeOutForRekey(aBoth);
    }
    int nTaken = 0;
    int nGiven = 0;
    // Counted before anything moves, since the rule works with the sizes of both lists as they
    // were.
    CountUniteMoves(*pOther, nTaken, nGiven);
    AArray<CUnit*> aKept;
    for (CUnit* pUnit : pOther->m_Units)
    {
        // The first nTaken living come over in list order. The living counts move with them; the
        // dead moved below are in neither count.
        if (pUnit && pUnit->IsAlive() && nTaken > 0)
        {
            --nTaken;
            m_Units.Add(pUnit);
            ++m_nLivingUnits;
            --pOther->m_nLivingUnits;
        }
        else
            aKept.Add(pUnit);
    }
    pOther->m_Units = aKept;
    AArray<CUnit*> aStaying;
    // IsDeadLeaver looks the unit up in m_Units by index, so the list must not shrink during the
    // loop; those who stay are collected apart.
    for (int i = 0; i < m_Units.GetCount(); ++i)
    {
        CUnit* pUnit = m_Units[i];
        if (IsDeadLeaver(i) && nGiven > 0)
        {
            --nGiven;
            pOther->m_Units.Add(pUnit);
        }
        else
            aStaying.Add(pUnit);
    }
    m_Units = aStaying;
    // Both lists now have new orders, so every index and slot is given out again, without gaps.
    // The placement grid gets its units back only after this.
    for (CForm* pForm : {this, pOther})
    {
        for (int i = 0; i < pForm->m_Units.GetCount(); ++i)
        {
            pForm->m_Units[i]->SetForm(pForm, i);
            pForm->m_Units[i]->SetSlotIndex(i);
        }
        pForm->m_bLiving = pForm->m_nLivingUnits > 0;
    }
    if (pGrid)
        pGrid->PutBackRekeyed();
    pOther->StopLoopedSounds();
    pOther->m_CmdStack.clear();
    // The other form routs with its orders dropped, even if living soldiers stayed behind in it.
    pOther->SetState(STATE_ROUTED);
    // Written directly, past SetFlag: no magic event is raised and the vigour limit is not asked,
    // so even a tired form runs.
    pOther->m_Flags[FLAG_RUN] = true;
}

int CForm::CountUnitsNear(CPlayer* pPlayer, const VECTOR& vPoint, float fRadius) const
{
    return CFormCrowdCount::CountAll(pPlayer, vPoint, fRadius);
}

bool CForm::IsTargetAreaCrowded(const CForm* pTarget, float fRange, float fLimit) const
{
    CFormCrowdCount counts;
    return counts.IsTargetAreaCrowded(*this, pTarget, fRange, fLimit);
}

int CForm::GetAverageHitPoints(int* pRemainder) const
{
    int nSum = 0;
    int nCount = 0;
    for (int i = 0; i < m_Units.GetCount(); ++i)
    {
        const CUnit* pUnit = m_Units[i];
        if (i == 0 && m_bHasHero)
            continue;
        if (pUnit && pUnit->IsAlive())
        {
            nSum += pUnit->GetHitPoints();
            ++nCount;
        }
    }
    // The hero counts as one soldier, scaled to a soldier's hit points: at 200 of 400, with a
    // soldier's base of 100, he adds 50. A base of zero leaves him out, as it could not be divided
    // by.
    if (const CHero* pHero = GetHero())
    {
        const CUnit* pRep = GetRepresentativeUnit();
        const int nHeroMax = pHero->m_BaseProperties.m_nHitPoints;
        if (pRep && nHeroMax != 0)
        {
            nSum += pRep->m_BaseProperties.m_nHitPoints * pHero->GetHitPoints() / nHeroMax;
            ++nCount;
        }
    }
    // Nobody was counted, so the sum is still 0 and is returned without a division.
    if (nCount == 0)
    {
        if (pRemainder)
            *pRemainder = 0;
        return nSum;
    }
    // Sum and average are whole numbers and the remainder keeps what is lost: 250 over 3 units
    // gives 83 and 1.
    if (pRemainder)
        *pRemainder = nSum % nCount;
    return nSum / nCount;
}

bool CForm::CanSwitchWeapons() const
{
    const CUnit* pRep = GetRepresentativeUnit();
    const EGYSEGTIPUS eType = pRep ? pRep->m_Properties.m_eType : UNIT_TYPE_COUNT;
    // The same two types share a row in kBuiltInAbilities. A form without a representative unit
    // passes the test.
    return eType != 8 && eType != 117;
}

bool CForm::HasSprint() const
{
    return HasMagic(64) || HasMagic(65) || HasMagic(66) || HasMagic(67);
}

// The battle core's rounds that other parts of the forces fill in

void CForm::TickMagic()
{
    UpdateMagic();
    // The form's own spells are updated in any case; the walk over the units is spared when there
    // are no soldier spells.
    if (CMagicStore::GetSoldierSpellCount() == 0)
        return;
    for (int i = 0; i < m_Units.GetCount(); ++i)
    {
        CUnit* pUnit = m_Units[i];
        if (!pUnit || !pUnit->IsAlive())
            continue;
        // A living hero's bride is updated just before him; when he is dead, the check above skips
        // both.
        if (i == 0 && m_bHasHero)
            if (CBride* pBride = GetHero()->GetBride())
                pBride->UpdateMagic();
        pUnit->UpdateMagic();
    }
}

void CForm::UtKereses(const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1, int nParam2)
{
    SPositionDir goal;
    goal.m_vPosition = vDestination;
    goal.m_vDirection = vSecondPoint;
    IMovingUnit::UtKereses(goal, static_cast<float>(nParam1), static_cast<float>(nParam2));
}

bool CForm::QueueRouteRequest(const VECTOR& vGoal, const VECTOR& vDirection, int nWidth, int nNarrowWidth)
{
    if (!gpCore)
        return false;
    // True means that the request was queued, not that a route was found.
    gpCore->AddPathSReq(this, vGoal, vDirection, nWidth, nNarrowWidth);
    return true;
}

void CForm::DropRouteRequest()
{
    if (gpCore)
        gpCore->RemoveFormPathSReq(this);
}

// Magic events

void CForm::RaiseMagicEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                            void* pOut2)
{
    // Without spells the output values stay as the caller set them, which is what SetFlag relies
    // on.
    if (CMagicStore::GetSpellCount() == 0)
        return;
    // The order is form, player, hero, his bride, core and battle net. All get the same output
    // pointers, so a later one sees and may overwrite what an earlier one wrote.
    DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    if (m_pPlayer)
        m_pPlayer->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    CHero* pHero = GetHero();
    // A dead hero hears no events, and his bride is left out with him.
    if (pHero && pHero->IsAlive())
    {
        pHero->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
        if (pHero->GetBride())
            pHero->GetBride()->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    }
    if (gpCore)
    {
        gpCore->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
        if (C_Halo* pNet = gpCore->GetBattleNet())
            pNet->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    }
}
