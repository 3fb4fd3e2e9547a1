/*
 * Runs one fight of the battle AI. It keeps lists of its own, the enemy's and the still
 * approaching forms, and at a game-time interval it prunes them, recomputes the centres and gives
 * new orders. A fight opens in a range or a melee phase, and UpdateOrders can turn range into
 * melee but not the reverse. UpdateForms has to run before the orders, because the strength sums,
 * reach tests and marches read the lists and centres it refreshes. Marches, attacks and formation
 * changes are queued as commands to the core, and the record stores forms as indices instead of
 * pointers.
 */
#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/BattleAIFight";
constexpr UINT UNIT_CLASS_RANGED = 2;
constexpr UINT CATEGORY_SHOOTERS = 16;
constexpr int SHOOTER_ENGAGE_RADIUS = 2500;
// The own ranged value has to exceed this before Begin opens a range phase.
constexpr float RANGE_FIGHT_ARCHERY = 500.0f;
constexpr float ARCHERY_GAP = 400.0f;
// Stands in for the strength ratio when the enemy's strength is below WEAK, where a division would
// give a meaningless or infinite number.
constexpr float NO_ENEMY_RATIO = 1000.0f;
constexpr float WEAK = 0.1f;
constexpr float RELEASE_MARGIN = 1.5f;
constexpr float MELEE_SUPERIORITY = 1.5f;
// The properties that keep a form in the fight: shot at, in melee, shooting.
constexpr int KEY_SHOT_AT = 0;
constexpr int KEY_BUSY_A = 9;
constexpr int KEY_BUSY_B = 10;

// Save versions at which the record changed.
constexpr int VERSION_APPROACHING = 7;
constexpr int VERSION_DOOMED = 8;
constexpr int VERSION_LAST_UPDATE = 11;
constexpr int VERSION_UNSIGNED_LAST_UPDATE = 20;
constexpr int VERSION_RANGE_PHASE = 22;
constexpr int VERSION_VL_RACE = 36;
constexpr int VERSION_PROTECTOR = 66;
constexpr int VERSION_EXTRA_LISTS = 71;
// From here on the record also holds what the fight keeps between its updates beyond the
// fields above: its interval and its three centres, so that a loaded fight thinks at the same
// moments and answers the same questions about where it is as the one that was saved.
constexpr int VERSION_FIGHT_RHYTHM = 189;

using ai_save::LoadedVersion;
using ai_save::Require;

// A routed form counts as gone although it is not dead, so it drops out of the lists at the next
// update.
bool IsLiving(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

// Goes by the unit's category, while CanReachAnyEnemy and UpdateApproachingForms go by its fight
// kind; the two tests need not agree. A form without a representative unit is no shooter.
bool IsShooterCategory(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep && pRep->m_Properties.m_eCategory == CATEGORY_SHOOTERS;
}

// Fights think on game time, so that every run, replay and peer thinks at the same moments.
DWORD GameNow()
{
    return ai_save::CurrentGameTime();
}

// Ignores height, and takes the root so that the result compares directly with ranges that are not
// squared.
float GroundDistance(const VECTOR& a, const VECTOR& b)
{
    return std::sqrt(DistanceSq2D(a, b));
}

// Removes the null, dead and routed forms (from the last to the first) and sums the others.
void PruneAndSum(AArray<CForm*>& aForms, VECTOR& vSum, int& nCount)
{
    // Going backwards keeps the indices still to be visited valid when RemoveAt shifts the later
    // forms down.
    for (int i = aForms.GetCount() - 1; i >= 0; --i)
    {
        if (!IsLiving(aForms[i]))
        {
            aForms.RemoveAt(i);
            continue;
        }
        vSum += aForms[i]->GetPosition();
        ++nCount;
    }
}

// The caller makes sure that n is not 0; UpdateForms tests each count before it divides.
VECTOR Divided(const VECTOR& v, int n)
{
    const float f = static_cast<float>(n);
    return VECTOR(v.x / f, v.y / f, v.z / f);
}

// The line comes from the caller, so that a failed read points at the field in Load and not at
// this helper.
void ReadIndexList(CSLBuffer& buffer, AArray<SFormPlayerIndex>& aIndices, int nLine)
{
    Require(aIndices.Load(buffer), nLine);
}

void ReadIndex(CSLBuffer& buffer, SFormPlayerIndex& index, int nLine)
{
    Require(buffer.GetInt(index.m_nForm) && buffer.GetInt(index.m_nPlayer), nLine);
}
} // namespace

// Starts with empty lists and gives no orders. The interval comes from the game constants, and
// Load replaces it for records that hold their own.
CBattleAIFight::CBattleAIFight(CLevel0AI* pAI, int nId)
    : m_pAI(pAI), m_nId(nId), m_nUpdateInterval(gpConstArray->GetInt(BATTLEAI_FIGHT_REFRESHTIME))
{
}

// Takes over both lists, prepares the own forms and begins at once, so the first orders are
// already queued when the constructor returns.
CBattleAIFight::CBattleAIFight(CLevel0AI* pAI, int nId, AArray<CForm*> aAIForms, AArray<CForm*> aEnemyForms)
    : CBattleAIFight(pAI, nId)
{
    m_aAIForms = aAIForms;
    m_aEnemyForms = aEnemyForms;
    for (CForm* pForm : m_aAIForms)
    {
        // A null own form is an error here, while a dead or routed one is only skipped and then
        // removed by the UpdateForms call in Begin.
        if (!pForm)
            throw SQBException(SOURCE, __LINE__);
        if (!IsLiving(pForm))
            continue;
        pForm->SetHold(false);
        pForm->SetFlag14(false);
    }
    AArray<CForm*> aShooters;
    CollectShooters(true, aShooters);
    for (CForm* pShooter : aShooters)
    {
        // Both settings last as long as the fight: End clears the flag and puts the form's base
        // engage radius back.
        pShooter->SetFlag16(true);
        pShooter->SetEngageRadius(SHOOTER_ENGAGE_RADIUS);
    }
    CString sLine;
    sLine.Format("Fight %d begun with AI forms %s and enemy forms %s", m_nId, FormatFormIds(m_aAIForms).GetString(),
                 FormatFormIds(m_aEnemyForms).GetString());
    m_pAI->Log(sLine);
    // Comes last, so that the forms already carry their flags and engage radii when the first
    // orders go out.
    Begin();
}

void CBattleAIFight::Log(const CString& sText) const
{
    // Leaves before any formatting, since this is called on each update.
    if (!m_pAI->IsLogging())
        return;
    CString sLine;
    sLine.Format("Fight %d: %s ", m_nId, sText.GetString());
    m_pAI->Log(sLine);
}

void CBattleAIFight::Begin()
{
    // Counts as the first update, so Update waits a full interval before it gives orders again.
    m_dwLastUpdate = GameNow();
    UpdateForms();
    // UpdateForms may just have removed the last living form of a side, and then there is nobody
    // to give orders to.
    if (IsOver())
        return;
    // A range phase needs three things: it is enabled, the own ranged value without approaching
    // forms is above 500, and the enemy is not clearly better at archery. Otherwise the fight
    // opens in melee.
    if (m_pAI->IsRangeFightEnabled() && GetAIValue(true, false, true) > RANGE_FIGHT_ARCHERY &&
        !EnemyHasArcherySuperiority())
    {
        Log("Range fight begun");
        m_bRangePhase = true;
        if (DetectVLRace())
            ChooseVLRacer();
        HoldAllForms();
        GiveShooterOrders();
        UseSpells();
        return;
    }
    Log("Melee fight begun");
    m_bRangePhase = false;
    HoldShooters();
    GiveShooterOrders();
    GiveMeleeOrders();
    UseSpells();
}

// Returns true only when the fight has thought. Calls within the interval change nothing, so it
// can be called as often as the caller likes.
bool CBattleAIFight::Update()
{
    const DWORD dwNow = GameNow();
    // The unsigned difference stays right even if the clock wraps round. It has to exceed the
    // interval: with an interval of 1000, a call 1000 after the last update does nothing and one
    // at 1001 goes on.
    if (dwNow - m_dwLastUpdate <= static_cast<DWORD>(m_nUpdateInterval))
        return false;
    m_dwLastUpdate = dwNow;
    // The lists and centres come first, because the formations and orders after it are chosen from
    // them.
    UpdateForms();
    UpdateFormations();
    UpdateOrders();
    return true;
}

bool CBattleAIFight::IsOver() const
{
    // Approaching forms alone keep a fight going: with no own form, two on the way and three
    // enemies it is not over. Without enemies it is over whatever the AI has left.
    return m_aEnemyForms.GetCount() == 0 || (m_aAIForms.GetCount() == 0 && m_aApproachingForms.GetCount() == 0);
}

void CBattleAIFight::UpdateForms()
{
    // All centres are reset first, so a centre with no forms to average ends up as the default
    // vector and not as an old position.
    m_vCentre = m_vAICentre = m_vEnemyCentre = VECTOR();
    VECTOR vAll;
    VECTOR vAI;
    int nAll = 0;
    int nAI = 0;
    for (int i = m_aAIForms.GetCount() - 1; i >= 0; --i)
    {
        CForm* pForm = m_aAIForms[i];
        if (!IsLiving(pForm))
        {
            m_aAIForms.RemoveAt(i);
            continue;
        }
        vAll += pForm->GetPosition();
        ++nAll;
        // Shooters count for the common centre but not for the AI's own. With a melee form at x 0,
        // a shooter at x 100 and an enemy at x 500, the common centre is at 200, the AI's at 0 and
        // the enemy's at 500.
        if (!IsShooterCategory(pForm))
        {
            vAI += pForm->GetPosition();
            ++nAI;
        }
    }
    VECTOR vEnemy;
    int nEnemy = 0;
    PruneAndSum(m_aEnemyForms, vEnemy, nEnemy);
    // Approaching forms are left out of all three centres, so a distant reinforcement does not
    // pull the fight towards itself.
    vAll += vEnemy;
    nAll += nEnemy;
    if (nAll > 0)
        m_vCentre = Divided(vAll, nAll);
    if (nAI > 0)
        m_vAICentre = Divided(vAI, nAI);
    // The fight is over at this point, so nothing more joins it: UpdateEnemyForms is not reached
    // and cannot fill the list again with enemies nearby.
    if (nEnemy == 0)
        return;
    m_vEnemyCentre = Divided(vEnemy, nEnemy);
    UpdateApproachingForms();
    UpdateEnemyForms();
}

// Moves one form from the approaching list to the own list. The next form slides into nIndex, so a
// caller in a loop must not advance its index after this.
void CBattleAIFight::JoinApproachingForm(int nIndex)
{
    CForm* pForm = m_aApproachingForms[nIndex];
    pForm->SetHold(false);
    pForm->SetFlag14(false);
    m_aAIForms.Add(pForm);
    // In the range phase the form's march to the centre is cut short; in melee it runs on until it
    // gets another order.
    if (m_bRangePhase)
        StopForm(pForm);
    m_aApproachingForms.RemoveAt(nIndex);
}

// Sorts out each form still on its way: it joins, is dropped because another fight has it, or goes
// on marching. The first case that fits decides.
void CBattleAIFight::UpdateApproachingForms()
{
    CBattleAIFightCommander* pCommander = m_pAI->GetFightCommander();
    const int nMedium = gpConstArray->GetInt(BATTLEAI_ARRIVETIME_MEDIUM);
    // The loop has no step of its own: only a form that stays in the list moves the index on,
    // since removal brings the next one to the same place.
    for (int i = 0; i < m_aApproachingForms.GetCount();)
    {
        CForm* pForm = m_aApproachingForms[i];
        if (!pForm)
            throw SQBException(SOURCE, __LINE__);
        const int nFight = pCommander->FindFightOfForm(pForm);
        CString sLine;
        if (nFight == m_nId)
        {
            JoinApproachingForm(i);
            sLine.Format("Fight %d: AI form( %d ) is already involved in the fight( surprisingly ) ", m_nId,
                         pForm->GetIndex());
            m_pAI->Log(sLine);
            continue;
        }
        if (nFight >= 0)
        {
            // Another fight has the form, so it is only taken off the list; its flags and radius
            // are left as they are.
            m_aApproachingForms.RemoveAt(i);
            continue;
        }
        // The shooting range counts here, so a ranged form joins as soon as it could shoot at an
        // enemy and need not be able to walk up to it.
        if (CanReachAnyEnemy(pForm, nMedium, true))
        {
            JoinApproachingForm(i);
            const CUnit* pRep = pForm->GetRepresentativeUnit();
            // Gives a late ranged form the flag and radius that the constructor gives the shooters
            // present at the start.
            if (pRep && pRep->m_Properties.m_nFightKind == UNIT_CLASS_RANGED)
            {
                pForm->SetFlag16(true);
                pForm->SetEngageRadius(SHOOTER_ENGAGE_RADIUS);
            }
            sLine.Format("Fight %d: AI form( %d ) is within fighting distance ", m_nId, pForm->GetIndex());
            m_pAI->Log(sLine);
            continue;
        }
        // In the range phase, being inside the fight's range is enough to join, even with no enemy
        // in reach.
        if (m_bRangePhase && GroundDistance(pForm->GetPosition(), m_vCentre) < GetFightRange())
        {
            JoinApproachingForm(i);
            sLine.Format("AI form( %d ) is within fighting distance - halting ", pForm->GetIndex());
            Log(sLine);
            continue;
        }
        // A form on its way should be moving. One that stands gets its march again, now to the
        // current centre, which may have shifted since the first order.
        if (pForm->GetState() == CForm::STATE_STANDING)
        {
            sLine.Format("Form %d has stopped moving unexpectedly, repeating command", pForm->GetIndex());
            m_pAI->Log(sLine);
            MoveForm(pForm, m_vCentre, true);
        }
        ++i;
    }
}

void CBattleAIFight::UpdateEnemyForms()
{
    // Taken once for both loops. GetFightRange depends on the unit count, so asking again after
    // each removal could change the limit halfway through.
    const float fRange = GetFightRange();
    for (int i = m_aEnemyForms.GetCount() - 1; i >= 0; --i)
    {
        // Cannot be null, because UpdateForms has pruned this list just before.
        CForm* pForm = m_aEnemyForms[i];
        if (GroundDistance(pForm->GetPosition(), m_vCentre) < fRange)
            continue;
        const CFormEnemy* pEnemy = pForm->GetEnemy();
        const CForm* pTarget = pEnemy ? pEnemy->GetForm() : nullptr;
        // An enemy beyond the range still belongs to the fight while this flag is set and its
        // target is one of the fight's own forms.
        if (pForm->GetFlag(KEY_BUSY_A) && pTarget && m_aAIForms.Contains(const_cast<CForm*>(pTarget)))
            continue;
        CString sLine;
        sLine.Format("Fight %d: Enemy form( %d ) has left the fight", m_nId, pForm->GetIndex());
        m_pAI->Log(sLine);
        m_aEnemyForms.RemoveAt(i);
    }
    bool bJoined = false;
    for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
    {
        CForm* pForm = m_pAI->GetEnemyForm(i);
        // Joining uses the same limit and centre as leaving, so a form dropped above for its
        // distance does not come back in the same pass.
        if (!IsLiving(pForm) || m_aEnemyForms.Contains(pForm) ||
            GroundDistance(pForm->GetPosition(), m_vCentre) >= fRange)
            continue;
        m_aEnemyForms.Add(pForm);
        CString sLine;
        sLine.Format("Enemy form( %d ) has joined the fight", pForm->GetIndex());
        Log(sLine);
        bJoined = true;
    }
    // The tactic is told once per update, however many enemies joined, and not when forms only
    // left.
    if (bJoined && m_pAI->GetTactic())
        m_pAI->GetTactic()->RemoveFightFromSeregs(m_nId);
}

void CBattleAIFight::UpdateOrders()
{
    Log("Updating orders");
    if (IsOver())
        return;
    // A fight in melee stays in this branch from now on; nothing here sets the range phase again.
    if (!m_bRangePhase)
    {
        RepositionForms();
        GiveShooterOrders();
        UpdateMelee();
    }
    else if (IsRangeFightOver())
    {
        // Cleared before the orders below, so that they are already given as melee orders.
        m_bRangePhase = false;
        EndVLRace();
        RepositionForms();
        GiveShooterOrders();
        GiveMeleeOrders();
    }
    else
    {
        CheckVLRaceEnd();
        RepositionForms();
        GiveShooterOrders();
    }
    UseSpells();
}

// True when a living enemy lies within the distance the form can cover in nSeconds with its speed
// and present vigour or, if asked, within its shooting reach.
bool CBattleAIFight::CanReachAnyEnemy(CForm* pForm, int nSeconds, bool bWithShootingRange) const
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    float fReach = CalcFightAmount(pForm->GetUnitSpeed(), pForm->GetMaxVigour(), pForm->GetVigour(), nSeconds);
    if (bWithShootingRange)
    {
        const CUnit* pRep = pForm->GetRepresentativeUnit();
        if (!pRep)
            throw SQBException(SOURCE, __LINE__);
        // The longer of the two reaches counts, not their sum. With a march of 1200, a missile
        // range of 1500 and a modifier of 200, the reach is 1700.
        if (pRep->m_Properties.m_nFightKind == UNIT_CLASS_RANGED && pRep->GetCurrentWeapon())
            fReach = std::max(fReach, pForm->GetMissileRange() +
                                          gpConstArray->GetFloat(BATTLEAI_REACHABLE_DISTANCE_MODIFIER_FOR_SHOOTING_RANGE));
    }
    for (const CForm* pEnemy : m_aEnemyForms)
        if (IsLiving(pEnemy) && GroundDistance(pEnemy->GetPosition(), pForm->GetPosition()) <= fReach)
            return true;
    return false;
}

// The end and the queries

void CBattleAIFight::End()
{
    CString sLine;
    sLine.Format("Fight %d is over", m_nId);
    m_pAI->Log(sLine);
    // Undoes the fight's settings on own and approaching forms alike; the enemy's forms are only
    // forgotten.
    for (const AArray<CForm*>* pList : {&m_aAIForms, &m_aApproachingForms})
        for (CForm* pForm : *pList)
        {
            if (!pForm)
                throw SQBException(SOURCE, __LINE__);
            pForm->SetEngageRadius(pForm->GetBaseEngageRadius());
            pForm->SetFlag14(true);
            pForm->SetFlag16(false);
        }
    // Empty lists also make IsOver true from here on.
    m_aAIForms.RemoveAll();
    m_aApproachingForms.RemoveAll();
    m_aEnemyForms.RemoveAll();
}

// Approaching forms are not counted as part of the fight here, although GetUnitCount does include
// them.
bool CBattleAIFight::ContainsForm(const CForm* pForm) const
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    // The cast only matches the list's element type; the form itself is not changed.
    CForm* pKey = const_cast<CForm*>(pForm);
    return m_aAIForms.Contains(pKey) || m_aEnemyForms.Contains(pKey);
}

int CBattleAIFight::GetUnitCount() const
{
    int nUnits = 0;
    for (const AArray<CForm*>* pList : {&m_aAIForms, &m_aEnemyForms, &m_aApproachingForms})
        for (const CForm* pForm : *pList)
            if (pForm)
                nUnits += pForm->GetUnitCount();
    return nUnits;
}

// The range grows with the number of units on both sides, including those approaching. If the two
// limits were 300 and 800, 299 units would give the small range, 300 the medium and 800 the large
// one.
float CBattleAIFight::GetFightRange() const
{
    const int nUnits = GetUnitCount();
    if (nUnits < gpConstArray->GetInt(BATTLEAI_SMALLBATTLE_UNITCOUNT))
        return gpConstArray->GetFloat(BATTLEAI_FIGHTRANGE_SMALL);
    if (nUnits < gpConstArray->GetInt(BATTLEAI_MEDIUMBATTLE_UNITCOUNT))
        return gpConstArray->GetFloat(BATTLEAI_FIGHTRANGE_MEDIUM);
    return gpConstArray->GetFloat(BATTLEAI_FIGHTRANGE_LARGE);
}

// With bAIFormsOnly set, approaching forms are left out; without it they count as if they had
// arrived.
float CBattleAIFight::GetAIValue(bool bAIFormsOnly, bool bMelee, bool bRanged) const
{
    float fValue = 0.0f;
    for (const CForm* pForm : m_aAIForms)
        fValue += GetFormFightValue(pForm, bMelee, bRanged);
    if (!bAIFormsOnly)
        for (const CForm* pForm : m_aApproachingForms)
            fValue += GetFormFightValue(pForm, bMelee, bRanged);
    return fValue;
}

float CBattleAIFight::GetEnemyValue(bool bMelee, bool bRanged) const
{
    float fValue = 0.0f;
    for (const CForm* pForm : m_aEnemyForms)
        fValue += GetFormFightValue(pForm, bMelee, bRanged);
    return fValue;
}

// The enemy has to lead by at least 400 and also by the ratio from the constants. Own 1000 against
// 1300 fails on the gap; own 1000 against 1500 passes it and is then decided by its ratio of 1.5.
bool CBattleAIFight::EnemyHasArcherySuperiority() const
{
    const float fOwn = GetAIValue(true, false, true);
    const float fEnemy = GetEnemyValue(false, true);
    if (fEnemy - fOwn < ARCHERY_GAP)
        return false;
    // With an own value below 1 the ratio is skipped, which avoids dividing by about zero, and the
    // gap alone decides: 0 against 400 is superiority.
    if (fOwn >= 1.0f && fEnemy / fOwn < gpConstArray->GetFloat(BATTLEAI_SIGNIFICANT_ARCHERY_SUPERIORITY))
        return false;
    return true;
}

float CBattleAIFight::GetFormsStrengthAgainstEnemy(const AArray<CForm*>& aForms, bool bMelee, bool bRanged) const
{
    return GetFormsStrength(aForms, bMelee, bRanged, GetFormsComposition(m_aEnemyForms));
}

// Own strength is measured against the enemy's actual composition, the enemy's against a mixed
// one. Approaching forms do not count, so the ratio describes the fight as it stands now.
float CBattleAIFight::GetStrengthRatio() const
{
    const float fEnemy = GetFormsStrength(m_aEnemyForms, true, true, FORMS_COMPOSITION_MIXED);
    if (fEnemy < WEAK)
        return NO_ENEMY_RATIO;
    return GetFormsStrengthAgainstEnemy(m_aAIForms, true, true) / fEnemy;
}

float CBattleAIFight::GetSupportNeed() const
{
    const float fEnemy = GetFormsStrength(m_aEnemyForms, true, true, FORMS_COMPOSITION_MIXED);
    // Both of the fight's own lists are measured against the enemy's one composition.
    const int nEnemyComposition = GetFormsComposition(m_aEnemyForms);
    // Above 0 the fight lacks strength. With a caution of 1.5, an enemy of 100, own forms of 90
    // and 40 approaching, the need is 150 - 90 - 40 = 20; with 60 approaching it would be 0.
    return m_pAI->GetCaution() * fEnemy - GetFormsStrength(m_aAIForms, true, true, nEnemyComposition) -
           GetFormsStrength(m_aApproachingForms, true, true, nEnemyComposition);
}

bool CBattleAIFight::HasMeleeSuperiority() const
{
    const float fEnemy = GetFormsStrength(m_aEnemyForms, true, false, FORMS_COMPOSITION_MIXED);
    const float fOwn = GetFormsStrengthAgainstEnemy(m_aAIForms, true, false);
    // Tested first, so a fight with hardly any melee strength of its own has no superiority even
    // over an enemy that has none.
    if (fOwn < 1.0f)
        return false;
    // The margin has to be exceeded: 160 against 100 is superiority, 150 against 100 is not.
    return fEnemy < 1.0f || fOwn / fEnemy > MELEE_SUPERIORITY;
}

bool CBattleAIFight::IsArmageddon() const
{
    // Both sums read the same forms at one moment: a form's value taken for the whole serves
    // the fight's part, instead of its soldiers being added up twice.
    static thread_local std::vector<std::pair<const CForm*, int>> aValues;
    // The vector keeps its memory between calls, so the last call's entries must go first. Being
    // static, it can be used in the lambda below without a capture.
    aValues.clear();
    const int nAll = SumAllUnitValues(&aValues);
    // Sorted by address for the binary search below. std::less is used because a plain comparison
    // of unrelated pointers has no guaranteed order.
    std::sort(aValues.begin(), aValues.end(),
              [](const auto& a, const auto& b) { return std::less<const CForm*>()(a.first, b.first); });
    return IsArmageddonWith(nAll,
                            [](const CForm& form)
                            {
                                const auto it = std::lower_bound(
                                    aValues.begin(), aValues.end(), &form, [](const auto& entry, const CForm* pForm)
                                    { return std::less<const CForm*>()(entry.first, pForm); });
                                // A form missing from the table, such as one held by neither the
                                // player nor his enemies, is asked for its value directly.
                                return it != aValues.end() && it->first == &form ? it->second : form.GetKillValue();
                            });
}

int CBattleAIFight::GetAllUnitValue() const
{
    return SumAllUnitValues(nullptr);
}

void CBattleAIFight::CheckArmageddonPlayers() const
{
    // The share of the whole is only defined against enemies, so a missing player or an empty
    // enemy list throws before anything is summed.
    const CPlayer* pPlayer = m_pAI->GetPlayer();
    if (!pPlayer || pPlayer->GetEnemyCount() == 0)
        throw SQBException(SOURCE, __LINE__);
}

// Adds up the unit values of the AI's player and all his enemies. With pValues it also notes each
// form's value, without clearing the vector; with null it takes the totals the players report.
int CBattleAIFight::SumAllUnitValues(std::vector<std::pair<const CForm*, int>>* pValues) const
{
    CheckArmageddonPlayers();
    const CPlayer* pPlayer = m_pAI->GetPlayer();
    // Each player's total added up in its list's order, as the player's own total is.
    const auto total = [pValues](const CPlayer& player)
    {
        if (!pValues)
            return player.GetTotalUnitValue();
        int nValue = 0;
        for (int f = 0; f < player.GetFormCount(); ++f)
            if (const CForm* pForm = player.GetForm(f))
            {
                const int nForm = pForm->GetKillValue();
                pValues->emplace_back(pForm, nForm);
                nValue += nForm;
            }
        return nValue;
    };
    int nAll = total(*pPlayer);
    for (int i = 0; i < pPlayer->GetEnemyCount(); ++i)
        if (const CPlayer* pEnemy = pPlayer->GetEnemy(i))
            nAll += total(*pEnemy);
    return nAll;
}

// Takes the total from the caller, so one GetAllUnitValue result can serve several fights at the
// same moment.
bool CBattleAIFight::IsArmageddonOf(int nAllUnitValue) const
{
    return IsArmageddonWith(nAllUnitValue, [](const CForm& form) { return form.GetKillValue(); });
}

// The way a form is valued is passed in, so the table lookup and the direct question share one
// rule for the share and its limit.
template <typename VALUE>
bool CBattleAIFight::IsArmageddonWith(int nAllUnitValue, VALUE value) const
{
    int nFight = 0;
    for (const AArray<CForm*>* pList : {&m_aAIForms, &m_aEnemyForms, &m_aApproachingForms})
        for (const CForm* pForm : *pList)
            if (pForm)
                nFight += value(*pForm);
    // With nothing of value on the field there is no share to compute, and the division below
    // would be by 0.
    if (nAllUnitValue <= 0)
        return false;
    // Divided as floats, since an integer division would give 0 for any smaller part. A fight
    // worth 600 out of 1000 has a share of 0.6 and passes a limit of 0.5.
    return static_cast<float>(nFight) / static_cast<float>(nAllUnitValue) >
           gpConstArray->GetFloat(BATTLEAI_ARMAGEDDON_LIMIT);
}

CString CBattleAIFight::GetStatusText() const
{
    CString sText;
    sText.Format("%s %4.2f ", m_bRangePhase ? "range" : "melee", static_cast<double>(GetStrengthRatio()));
    return sText;
}

// Taking forms in and letting them go

void CBattleAIFight::AddAIForms(AArray<CForm*> aForms)
{
    // New own forms go to the approaching list and not straight into the fight;
    // UpdateApproachingForms lets them in once they are close enough.
    CBattleAIFightCommander* pCommander = m_pAI->GetFightCommander();
    for (CForm* pForm : aForms)
    {
        if (!IsLiving(pForm) || m_aAIForms.Contains(pForm) || m_aApproachingForms.Contains(pForm))
            continue;
        // Ordered before the form is listed: MoveForm throws when there is no cell at the centre,
        // and the form then stays out of the list.
        MoveForm(pForm, m_vCentre, true);
        m_aApproachingForms.Add(pForm);
        SetFormation(pForm, pCommander->ChooseFormation(pForm, 0, false, false, false));
        CString sLine;
        sLine.Format("Fight %d: AI form( %d ) has joined the fight", m_nId, pForm->GetIndex());
        m_pAI->Log(sLine);
    }
}

// Enemies count at once, without an approaching stage, but the centres take them in only at the
// next UpdateForms.
void CBattleAIFight::AddEnemyForms(AArray<CForm*> aForms)
{
    for (CForm* pForm : aForms)
    {
        if (!IsLiving(pForm) || m_aEnemyForms.Contains(pForm))
            continue;
        CString sLine;
        sLine.Format("Fight %d: Enemy form( %d ) has joined the fight", m_nId, pForm->GetIndex());
        m_pAI->Log(sLine);
        m_aEnemyForms.Add(pForm);
    }
}

// Lets go of all the forms asked for or of none, and returns whether it did.
bool CBattleAIFight::ReleaseForms(AArray<CForm*> aForms)
{
    const float fEnemy = GetFormsStrength(m_aEnemyForms, true, true, FORMS_COMPOSITION_MIXED);
    // What stays must have at least 1.5 times the enemy's strength. With 400 own against 200,
    // giving up 100 leaves 1.5 and passes, while giving up 150 leaves 1.25 and is refused. An
    // enemy of next to no strength skips the test.
    if (fEnemy > WEAK &&
        (GetFormsStrengthAgainstEnemy(m_aAIForms, true, true) - GetFormsStrengthAgainstEnemy(aForms, true, true)) /
                fEnemy <
            RELEASE_MARGIN)
        return false;
    // A single own form with one of these flags set blocks the whole release. Forms that are only
    // approaching are not tested.
    for (const CForm* pForm : aForms)
        if (IsLiving(pForm) && m_aAIForms.Contains(const_cast<CForm*>(pForm)) &&
            (pForm->GetFlag(KEY_BUSY_B) || pForm->GetFlag(KEY_BUSY_A) || pForm->GetFlag(KEY_SHOT_AT)))
            return false;
    // Starts only after both tests have passed, so a refusal leaves the lists untouched.
    for (CForm* pForm : aForms)
    {
        m_aAIForms.Remove(pForm);
        m_aApproachingForms.Remove(pForm);
        m_aExtraForms1.Remove(pForm);
        m_aExtraForms2.Remove(pForm);
        // The protector is held separately from the lists, so it has to be dropped here too or it
        // would still point to a form the fight gave up.
        if (pForm == m_pProtector)
            m_pProtector = nullptr;
    }
    return true;
}

// Order primitives

void CBattleAIFight::Queue(const CCommandItem& item, int nLine) const
{
    // Without a core the order is dropped silently. Source and line go along with the command to
    // show where it was given.
    if (gpCore)
        gpCore->AddCommand(item, SOURCE, nLine);
}

void CBattleAIFight::HoldForm(CForm* pForm)
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    // A form that is not moving needs no order; this keeps the repeated updates from queueing the
    // same command again and again.
    if (!pForm->IsMovingState())
        return;
    CCommandItem item = CCommandItem::Make(CT_FORMHOLD, m_pAI->GetPlayer(), pForm);
    Queue(item, __LINE__);
}

void CBattleAIFight::StopForm(CForm* pForm)
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    if (!pForm->IsMovingState())
        return;
    CCommandItem item = CCommandItem::Make(CT_FORMSTOP, m_pAI->GetPlayer(), pForm);
    Queue(item, __LINE__);
}

void CBattleAIFight::StopArmy(CArmy* pArmy)
{
    if (!pArmy)
        throw SQBException(SOURCE, __LINE__);
    // Only a marching army gets the command; in any other state the call does nothing.
    if (pArmy->GetState() != CArmy::STATE_MOVING)
        return;
    CCommandItem item = CCommandItem::Make(CT_SEREGSTOP, m_pAI->GetPlayer(), pArmy);
    Queue(item, __LINE__);
}

void CBattleAIFight::MoveForm(CForm* pForm, const VECTOR& vPoint, bool bRunning)
{
    // A missing core or net leaves the cell null and so throws below, unlike Queue, which only
    // drops the order.
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    MovementVertex* pCell = pNet ? pNet->GetCell(vPoint) : nullptr;
    if (!pForm || !pCell)
        throw SQBException(SOURCE, __LINE__);
    CCommandItem item = CCommandItem::Make(CT_FORMMOVE, m_pAI->GetPlayer(), pForm);
    item.aTargetPlaces.Add(pCell);
    item.fRunning = bRunning;
    Queue(item, __LINE__);
}

void CBattleAIFight::AttackForm(CForm* pAttacker, CForm* pTarget)
{
    if (!pAttacker || !pTarget)
        throw SQBException(SOURCE, __LINE__);
    const CFormEnemy* pEnemy = pAttacker->GetEnemy();
    // Ordering the target the form already has would only repeat the command at each update.
    if (pEnemy && pEnemy->GetForm() == pTarget)
        return;
    CString sLine;
    sLine.Format("%d attacks %d", pAttacker->GetIndex(), pTarget->GetIndex());
    Log(sLine);
    CCommandItem item = CCommandItem::Make(CT_FORMATTACKFORM, m_pAI->GetPlayer(), pAttacker);
    item.aTargetForms.Add(pTarget);
    item.fRunning = true;
    Queue(item, __LINE__);
}

void CBattleAIFight::OrderBestAttacker(const SEnemyFormThreat& threat)
{
    if (!threat.pEnemyForm || !threat.pBestAttacker)
        throw SQBException(SOURCE, __LINE__);
    const CFormEnemy* pEnemy = threat.pBestAttacker->GetEnemy();
    if (pEnemy && pEnemy->GetForm() == threat.pEnemyForm)
        return;
    // Tested here as well as in Log, so that the threat's text is not built when nobody reads it.
    if (m_pAI->IsLogging())
        Log("Giving command: " + threat.GetText());
    CCommandItem item = CCommandItem::Make(CT_FORMATTACKFORM, m_pAI->GetPlayer(), threat.pBestAttacker);
    item.aTargetForms.Add(threat.pEnemyForm);
    item.fRunning = true;
    Queue(item, __LINE__);
}

void CBattleAIFight::SetFormation(CForm* pForm, FORMTYPE nFormationType)
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    // Also covers a rearrangement that is ordered but not yet carried out, so the command is not
    // queued twice.
    if (HasFormationOrIsOrdered(pForm, nFormationType))
        return;
    CCommandItem item = CCommandItem::Make(CT_FORMREARRANGE, m_pAI->GetPlayer(), pForm);
    item.nFormType = static_cast<UINT>(nFormationType);
    item.fRunning = true;
    item.vDirection = VECTOR();
    Queue(item, __LINE__);
}

// Persistence

void CBattleAIFight::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("BattleAIFight", "CBattleAIFight::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

// Load reads the fields in exactly this order, so a new field needs its place in both and a
// version number to guard it.
void CBattleAIFight::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_nId);
    // The index lists are rebuilt from the live forms at each save, which is why this method
    // cannot be const.
    m_aAIFormIndices = MakeFormPlayerIndexArray(m_aAIForms);
    m_aAIFormIndices.Serialize(buffer);
    m_aEnemyFormIndices = MakeFormPlayerIndexArray(m_aEnemyForms);
    m_aEnemyFormIndices.Serialize(buffer);
    m_aApproachingFormIndices = MakeFormPlayerIndexArray(m_aApproachingForms);
    m_aApproachingFormIndices.Serialize(buffer);
    buffer.PutBool(m_bDoomed);
    buffer.PutUInt(m_dwLastUpdate);
    buffer.PutBool(m_bRangePhase);
    buffer.PutInt(m_nVLIndex);
    m_VLRacerIndex = MakeFormPlayerIndex(m_pVLRacer.Get());
    m_VLRacerIndex.Serialize(buffer);
    m_ProtectorIndex = MakeFormPlayerIndex(m_pProtector.Get());
    m_ProtectorIndex.Serialize(buffer);
    m_aExtraFormIndices1 = MakeFormPlayerIndexArray(m_aExtraForms1);
    m_aExtraFormIndices1.Serialize(buffer);
    m_aExtraFormIndices2 = MakeFormPlayerIndexArray(m_aExtraForms2);
    m_aExtraFormIndices2.Serialize(buffer);
    buffer.PutInt(m_nUpdateInterval);
    buffer.PutVector(m_vCentre);
    buffer.PutVector(m_vAICentre);
    buffer.PutVector(m_vEnemyCentre);
    WriteSerializeMarker(buffer);
}

// Fills only the index members; the form pointers are not set here and have to be found from the
// indices afterwards. A version 10 record, for example, has the approaching list (7) and the
// doomed flag (8), but no time stamp (11) and no range phase (22).
void CBattleAIFight::Load(CSLBuffer& buffer)
{
    const int nVersion = LoadedVersion();
    CHECK_SERIALIZE_MARKER(buffer);
    Require(buffer.GetInt(m_nId), __LINE__);
    ReadIndexList(buffer, m_aAIFormIndices, __LINE__);
    ReadIndexList(buffer, m_aEnemyFormIndices, __LINE__);
    // Emptied first, so that an older record without this list does not leave old entries behind.
    m_aApproachingFormIndices.RemoveAll();
    if (nVersion >= VERSION_APPROACHING)
        ReadIndexList(buffer, m_aApproachingFormIndices, __LINE__);
    if (nVersion >= VERSION_DOOMED)
        Require(buffer.GetBool(m_bDoomed), __LINE__);
    // Stamps of saves before game-time stamps (and before any stamp) become the current game
    // time: a wall-clock value means nothing on the game clock.
    m_dwLastUpdate = GameNow();
    if (nVersion >= VERSION_UNSIGNED_LAST_UPDATE)
    {
        UINT nStamp = 0;
        Require(buffer.GetUInt(nStamp), __LINE__);
        // Replaces the current time set above with what LoadedStamp makes of the stored value for
        // this version.
        m_dwLastUpdate = ai_save::LoadedStamp(nVersion, nStamp);
    }
    else if (nVersion >= VERSION_LAST_UPDATE)
    {
        // The signed stamp of versions 11 to 19 is read only to keep the stream in step; the fight
        // then waits a full interval from now.
        int nDropped = 0;
        Require(buffer.GetInt(nDropped), __LINE__);
    }
    if (nVersion >= VERSION_RANGE_PHASE)
        Require(buffer.GetBool(m_bRangePhase), __LINE__);
    // The racer and the protector start from a default index, which stays in place for records
    // that do not hold them.
    m_VLRacerIndex = SFormPlayerIndex();
    if (nVersion >= VERSION_VL_RACE)
    {
        Require(buffer.GetInt(m_nVLIndex), __LINE__);
        ReadIndex(buffer, m_VLRacerIndex, __LINE__);
    }
    m_ProtectorIndex = SFormPlayerIndex();
    if (nVersion >= VERSION_PROTECTOR)
        ReadIndex(buffer, m_ProtectorIndex, __LINE__);
    m_aExtraFormIndices1.RemoveAll();
    m_aExtraFormIndices2.RemoveAll();
    if (nVersion >= VERSION_EXTRA_LISTS)
    {
        ReadIndexList(buffer, m_aExtraFormIndices1, __LINE__);
        ReadIndexList(buffer, m_aExtraFormIndices2, __LINE__);
    }
    if (nVersion >= VERSION_FIGHT_RHYTHM)
    {
        // A negative interval would keep the fight from ever thinking again.
        Require(buffer.GetInt(m_nUpdateInterval) && m_nUpdateInterval >= 0, __LINE__);
        // AddAIForms can send forms to the centre before UpdateForms computes it anew, so a stored
        // NaN or infinity must not get that far.
        for (VECTOR* pCentre : {&m_vCentre, &m_vAICentre, &m_vEnemyCentre})
            Require(buffer.GetVector(*pCentre) && std::isfinite(pCentre->x) && std::isfinite(pCentre->y) &&
                        std::isfinite(pCentre->z),
                    __LINE__);
    }
    // A mismatch here shows that the reads above have drifted from what was written, for example
    // through a wrong version test.
    CHECK_SERIALIZE_MARKER(buffer);
}
