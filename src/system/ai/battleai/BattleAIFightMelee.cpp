// The fight's melee phase: a threat record for every enemy form, attackers assigned in passes
// of falling thresholds, enemies that bear down on the shooters answered first (by the
// protector while it is unspent), idle forms given targets and attackers switched to clearly
// better ones.

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/BattleAIFightPhaseShared.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <array>
#include <cmath>

using fight_phase::CurrentEnemyForm;
using fight_phase::IsShooterUnit;
using fight_phase::RepresentativeOrThrow;
using fight_phase::SOURCE;

namespace
{
// The first orders: each pass lets the remaining forms take worse pairings.
constexpr std::array<float, 3> FIRST_PASS_THRESHOLDS = {1.0f, -2.0f, -5.0f};
// Scale handed to AssignBestAttacker in the first passes. The danger step passes double this
// weight and the update steps the same one.
constexpr float FIRST_PASS_WEIGHT = 1.0f;
constexpr float DANGER_THRESHOLD = 0.0f;
constexpr float DANGER_WEIGHT = 2.0f;
// A dangerous enemy's attacker is kept unless the new one is at least this much better.
constexpr float DANGER_SWITCH_MARGIN = 2.5f;
constexpr float UPDATE_THRESHOLD = 0.0f;
constexpr float UPDATE_WEIGHT = 1.0f;
// A switch needs this much gain over the present pairing. With a present value of 3.0, a new
// target rated 4.9 is passed over and one rated 5.0 is taken, which keeps forms from swinging
// between targets of nearly equal worth.
constexpr float SWITCH_MARGIN = 2.0f;
constexpr float NO_RECORD = -5.0f;
// Share of the fight range beyond which an idle form is sent forward: at a fight range of 3000
// that is 1000 from the enemy centre.
constexpr float IDLE_DISTANCE_SHARE = 1.0f / 3.0f;
// Protector candidates keep at least this share of their full unit count.
constexpr float PROTECTOR_STRENGTH_SHARE = 0.75f;

// Hands out a pointer into the caller's array, so that attackers can be added to the record in
// place. The pointer must not outlive a change to the array, such as a sort or an added record.
// Null means that the enemy form has no record, which callers treat as a normal case.
SEnemyFormThreat* FindThreat(AArray<SEnemyFormThreat>& aThreats, const CForm* pEnemyForm)
{
    for (SEnemyFormThreat& threat : aThreats)
        if (threat.pEnemyForm == pEnemyForm)
            return &threat;
    return nullptr;
}

// The enemy form's threat that an attacker joins or leaves, or null; an attacker that is no
// form is a fault of the caller's.
SEnemyFormThreat* FindThreatFor(AArray<SEnemyFormThreat>& aThreats, const CForm* pAttacker, const CForm* pEnemyForm)
{
    SEnemyFormThreat* pThreat = FindThreat(aThreats, pEnemyForm);
    // The check comes after the search: a null attacker throws when the enemy has a record, while
    // an enemy without one returns null whatever the attacker is.
    if (pThreat && !pAttacker)
        throw SQBException(SOURCE, __LINE__);
    return pThreat;
}

// Scales a candidate's summed distance to the shooters, where the lowest score wins, so a larger
// factor makes a role less likely. At a sum of 1000, cavalry scores 2000, spearmen 500 and the
// other roles 1000: spearmen win even from almost twice as far away as those others.
float ProtectorDistanceFactor(int nRole)
{
    if (nRole == FIGHT_ROLE_LIGHT_CAVALRY || nRole == FIGHT_ROLE_HEAVY_CAVALRY)
        return 2.0f;
    if (nRole == FIGHT_ROLE_SPEARMEN)
        return 0.5f;
    return 1.0f;
}
} // namespace

// Shooters are told by category alone here, while CollectShooters also asks for a ranged weapon. A
// form of the shooter category without such a weapon therefore lands in neither list.
void CBattleAIFight::CollectMeleeForms(bool bExcludeBusy, AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
    for (CForm* pForm : m_aAIForms)
    {
        if (IsShooterUnit(RepresentativeOrThrow(pForm, __LINE__)))
            continue;
        // The protector and the two extra groups have duties of their own. Leaving them out keeps
        // the ordinary pairing from sending them elsewhere; ChooseProtector passes false and so
        // sees them too.
        if (bExcludeBusy &&
            (pForm == m_pProtector || m_aExtraForms1.Contains(pForm) || m_aExtraForms2.Contains(pForm)))
            continue;
        aForms.Add(pForm);
    }
    // The stable sort keeps forms of equal value in the order of m_aAIForms, so equal input gives
    // the same list.
    std::stable_sort(aForms.begin(), aForms.end(), &CompareFormFightValue);
}

void CBattleAIFight::BuildThreatList(AArray<SEnemyFormThreat>& aThreats) const
{
    aThreats.RemoveAll();
    for (CForm* pEnemy : m_aEnemyForms)
    {
        SEnemyFormThreat threat;
        threat.pEnemyForm = pEnemy;
        threat.fThreat = GetFormFightValue(pEnemy, true, true);
        aThreats.Add(threat);
    }
    // The order matters to the callers: records are served from the front, so the first ones get
    // first pick of the attackers.
    std::stable_sort(aThreats.begin(), aThreats.end(), &CBattleAIFight::CompareThreats);
}

// Enemy shooters come before all other enemies whatever their threat: a shooter form at 10
// precedes a melee form at 90. Within the same kind the higher threat leads. Equal records return
// false both ways, as the sort requires of its comparison.
bool CBattleAIFight::CompareThreats(const SEnemyFormThreat& first, const SEnemyFormThreat& second)
{
    const bool bFirstShooter = IsShooterUnit(RepresentativeOrThrow(first.pEnemyForm, __LINE__));
    const bool bSecondShooter = IsShooterUnit(RepresentativeOrThrow(second.pEnemyForm, __LINE__));
    if (bFirstShooter != bSecondShooter)
        return bFirstShooter;
    return first.fThreat > second.fThreat;
}

// An enemy threatens the shooters when it is on the keep-range list of at least one of them. The
// shooters are collected anew on each call, and without shooters the answer is false.
bool CBattleAIFight::IsThreateningShooters(CForm* pEnemyForm) const
{
    if (!pEnemyForm)
        throw SQBException(SOURCE, __LINE__);
    AArray<CForm*> aShooters;
    CollectShooters(false, aShooters);
    for (const CForm* pShooter : aShooters)
        if (pShooter->GetKeepRangeList().Contains(pEnemyForm))
            return true;
    return false;
}

void CBattleAIFight::AnalyseMeleeAttacks(AArray<SEnemyFormThreat>& aThreats, AArray<CForm*>& aFreeForms,
                                         AArray<CForm*>& aSwitchable)
{
    // The records must exist before the attackers are sorted in, because AddAttackerToThreat can
    // merely find a record, not create one.
    BuildThreatList(aThreats);
    aFreeForms.RemoveAll();
    aSwitchable.RemoveAll();
    AArray<CForm*> aMelee;
    CollectMeleeForms(true, aMelee);
    for (CForm* pForm : aMelee)
    {
        CForm* pEnemy = CurrentEnemyForm(pForm);
        // A form also counts as free when it has an enemy that is not on the threat list, so it
        // gets a new target in this update.
        if (!pEnemy || !AddAttackerToThreat(aThreats, pForm, pEnemy))
            aFreeForms.Add(pForm);
    }
    Log("Current melee attacks:");
    for (SEnemyFormThreat& threat : aThreats)
    {
        threat.bDangerous = IsThreateningShooters(threat.pEnemyForm);
        // A threat's line names every attacker: made only for a log that takes it.
        if (m_pAI->IsLogging())
            Log(threat.GetText());
    }
    // This needs the danger marks set in the loop above. Attackers of a dangerous enemy stay off
    // the list, so that SwitchAttackers cannot draw them away from the shooters' defence;
    // attackers whose disengage state is 0 stay off it as well.
    for (const SEnemyFormThreat& threat : aThreats)
    {
        if (threat.bDangerous)
            continue;
        for (CForm* pAttacker : threat.aAttackers)
            if (pAttacker->GetDisengageState(nullptr) != 0)
                aSwitchable.Add(pAttacker);
    }
}

bool CBattleAIFight::AddAttackerToThreat(AArray<SEnemyFormThreat>& aThreats, CForm* pAttacker,
                                         CForm* pEnemyForm) const
{
    SEnemyFormThreat* pThreat = FindThreatFor(aThreats, pAttacker, pEnemyForm);
    if (pThreat)
        pThreat->aAttackers.Add(pAttacker);
    return pThreat != nullptr;
}

bool CBattleAIFight::RemoveAttackerFromThreat(AArray<SEnemyFormThreat>& aThreats, CForm* pAttacker,
                                              CForm* pEnemyForm) const
{
    SEnemyFormThreat* pThreat = FindThreatFor(aThreats, pAttacker, pEnemyForm);
    if (pThreat)
        pThreat->aAttackers.Remove(pAttacker);
    return pThreat != nullptr;
}

void CBattleAIFight::GiveFirstAttackOrders(AArray<SEnemyFormThreat>& aThreats)
{
    Log("Giving first attack orders");
    for (SEnemyFormThreat& threat : aThreats)
    {
        if (!threat.pBestAttacker)
            continue;
        AttackForm(threat.pBestAttacker, threat.pEnemyForm);
        if (m_pAI->IsLogging())
            Log(threat.GetText());
        threat.aAttackers.Add(threat.pBestAttacker);
        // Clearing the choice once it is ordered matters because GiveMeleeOrders runs this after
        // each pass on the same records: a leftover choice would be ordered and listed as an
        // attacker again.
        threat.pBestAttacker = nullptr;
        threat.fBestEffectiveness = 0.0f;
    }
}

void CBattleAIFight::ChooseProtector()
{
    AArray<CForm*> aShooters;
    CollectShooters(false, aShooters);
    AArray<CForm*> aMelee;
    CollectMeleeForms(false, aMelee);
    // A protector is set aside from two shooter forms and three melee forms upwards. Below that
    // the method returns early and leaves m_pProtector as it was.
    if (aShooters.GetCount() <= 1 || aMelee.GetCount() <= 2)
        return;
    CForm* pBest = nullptr;
    float fBest = 0.0f;
    for (CForm* pForm : aMelee)
    {
        const CUnit& rep = RepresentativeOrThrow(pForm, __LINE__);
        // Heroes and worn-down forms are passed over. With a full count of 40 the limit is 30: a
        // form of 29 units is skipped, one of 30 may serve.
        if (pForm->GetHero() || static_cast<float>(pForm->GetUnitCount()) <
                                    PROTECTOR_STRENGTH_SHARE * static_cast<float>(rep.m_Properties.m_nSoldiers))
            continue;
        float fScore = 0.0f;
        // Summing the distances to all shooters favours a form that stands centrally among them
        // over one that is close to a single shooter.
        for (const CForm* pShooter : aShooters)
            fScore += std::sqrt(DistanceSq2D(pForm->GetPosition(), pShooter->GetPosition()));
        fScore *= ProtectorDistanceFactor(GetFormFightRole(m_pAI, pForm, nullptr));
        if (!pBest || fScore < fBest)
        {
            pBest = pForm;
            fBest = fScore;
        }
    }
    // When no form qualifies this stores null, so an earlier protector does not stay in place.
    m_pProtector = pBest;
    if (pBest)
    {
        CString sLine;
        sLine.Format("Form %d is chosen as protector", pBest->GetIndex());
        Log(sLine);
    }
}

void CBattleAIFight::GiveMeleeOrders()
{
    AArray<SEnemyFormThreat> aThreats;
    BuildThreatList(aThreats);
    // This has to come before the candidates are collected, since CollectMeleeForms(true) leaves
    // out the form that m_pProtector names at that moment.
    if (m_pAI->GetAIFlag3())
        ChooseProtector();
    AArray<CForm*> aCandidates;
    CollectMeleeForms(true, aCandidates);
    CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    for (float fThreshold : FIRST_PASS_THRESHOLDS)
    {
        if (aCandidates.GetCount() == 0)
            break;
        for (SEnemyFormThreat& threat : aThreats)
            commander.AssignBestAttacker(true, threat, fThreshold, FIRST_PASS_WEIGHT, aCandidates);
        // Orders go out after the whole pass, once every record has had its turn at the
        // candidates, and before the next, lower threshold is tried.
        GiveFirstAttackOrders(aThreats);
    }
}

// Answers one dangerous enemy: the protector goes if there still is one, otherwise the best of the
// candidates. The lists are changed along the way because GiveFreeFormTargets and SwitchAttackers
// use them later in the same update.
void CBattleAIFight::AnswerDangerousEnemy(SEnemyFormThreat& threat, AArray<CForm*>& aFreeForms,
                                          AArray<CForm*>& aSwitchable, AArray<CForm*>& aCandidates)
{
    CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    CForm* pCurrent = nullptr;
    float fCurrent = 0.0f;
    if (threat.aAttackers.GetCount() == 0)
    {
        CString sLine;
        sLine.Format("Dangerous enemy( %d ) detected", threat.pEnemyForm->GetIndex());
        Log(sLine);
    }
    else
    {
        // The first attacker stands for all of them: it is the one measured against the newcomer
        // and the one released in a switch.
        pCurrent = threat.aAttackers[0];
        fCurrent = commander.GetAttackEffectiveness(false, pCurrent, threat, DANGER_WEIGHT);
    }
    if (m_pProtector)
    {
        Log("Protector takes in action");
        AttackForm(m_pProtector, threat.pEnemyForm);
        threat.aAttackers.Add(m_pProtector);
        // Clearing the member spends the protector, so the next dangerous enemy gets an ordinary
        // attacker. From the next update on CollectMeleeForms(true) no longer holds the form back
        // as protector.
        m_pProtector = nullptr;
        return;
    }
    commander.AssignBestAttacker(false, threat, DANGER_THRESHOLD, DANGER_WEIGHT, aCandidates);
    if (!threat.pBestAttacker)
    {
        if (threat.aAttackers.GetCount() == 0)
            Log("Dangerous enemy is not handled!");
        return;
    }
    if (pCurrent && threat.fBestEffectiveness + DANGER_SWITCH_MARGIN < fCurrent)
        return;
    if (pCurrent)
    {
        Log("Dangerous enemy attacker switched");
        threat.aAttackers.Remove(pCurrent);
        // The released form joins the free ones, so GiveFreeFormTargets finds it a new target in
        // this same update instead of leaving it idle.
        aFreeForms.Add(pCurrent);
    }
    OrderBestAttacker(threat);
    threat.aAttackers.Add(threat.pBestAttacker);
    aFreeForms.Remove(threat.pBestAttacker);
    // Off both lists, the chosen form cannot be given a different target by the two steps that
    // follow in UpdateMelee.
    aSwitchable.Remove(threat.pBestAttacker);
}

// Gives each free form the target the commander chooses for it; one without a worthwhile target
// walks to the enemy centre, provided it is idle and far away.
void CBattleAIFight::GiveFreeFormTargets(AArray<SEnemyFormThreat>& aThreats, const AArray<CForm*>& aFreeForms)
{
    const CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    const float fIdleDistance = GetFightRange() * IDLE_DISTANCE_SHARE;
    for (CForm* pForm : aFreeForms)
    {
        const SEnemyFormThreat choice =
            commander.ChooseThreatForForm(pForm, false, UPDATE_THRESHOLD, UPDATE_WEIGHT, aThreats);
        if (choice.pEnemyForm && choice.pBestAttacker)
        {
            OrderBestAttacker(choice);
            // Recording the attacker at once lets the forms later in the loop, and SwitchAttackers
            // after it, be judged against the current pairings.
            AddAttackerToThreat(aThreats, pForm, choice.pEnemyForm);
            continue;
        }
        // Forms that are moving or busy otherwise keep their order; repeating the move in each
        // update would restart it for nothing.
        const bool bIdle = pForm->GetState() == CForm::STATE_STANDING || pForm->GetState() == CForm::STATE_HOLDING;
        if (bIdle && std::sqrt(DistanceSq2D(pForm->GetPosition(), m_vEnemyCentre)) > fIdleDistance)
            MoveForm(pForm, m_vEnemyCentre, false);
    }
}

void CBattleAIFight::SwitchAttackers(AArray<SEnemyFormThreat>& aThreats, const AArray<CForm*>& aSwitchable)
{
    const CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    for (CForm* pForm : aSwitchable)
    {
        // A switchable form was listed because it attacks someone, so having no enemy here means
        // that the lists and the forms disagree.
        CForm* pEnemy = CurrentEnemyForm(pForm);
        if (!pEnemy)
            throw SQBException(SOURCE, __LINE__);
        const SEnemyFormThreat* pOld = FindThreat(aThreats, pEnemy);
        const float fCurrent =
            pOld ? commander.GetAttackEffectiveness(false, pForm, *pOld, UPDATE_WEIGHT) : NO_RECORD;
        const SEnemyFormThreat choice =
            commander.ChooseThreatForForm(pForm, false, UPDATE_THRESHOLD, UPDATE_WEIGHT, aThreats);
        if (!choice.pEnemyForm || !choice.pBestAttacker || choice.fBestEffectiveness < fCurrent + SWITCH_MARGIN ||
            choice.pEnemyForm == pEnemy)
            continue;
        // The records are changed before the order is given, so the following forms are rated
        // against the new pairing. An attacker whose old enemy has no record throws.
        if (!RemoveAttackerFromThreat(aThreats, pForm, pEnemy))
            throw SQBException(SOURCE, __LINE__);
        AddAttackerToThreat(aThreats, pForm, choice.pEnemyForm);
        OrderBestAttacker(choice);
    }
}

void CBattleAIFight::UpdateMelee()
{
    AArray<SEnemyFormThreat> aThreats;
    AArray<CForm*> aFreeForms;
    AArray<CForm*> aSwitchable;
    AnalyseMeleeAttacks(aThreats, aFreeForms, aSwitchable);
    // Candidates against dangerous enemies are the free forms together with the attackers that may
    // be switched.
    AArray<CForm*> aCandidates = aFreeForms;
    for (CForm* pForm : aSwitchable)
        aCandidates.Add(pForm);
    bool bDanger = false;
    for (SEnemyFormThreat& threat : aThreats)
    {
        if (!threat.bDangerous)
            continue;
        bDanger = true;
        AnswerDangerousEnemy(threat, aFreeForms, aSwitchable, aCandidates);
    }
    const int nRefresh = gpConstArray->GetInt(BATTLEAI_FIGHT_REFRESHTIME);
    // Danger halves the time to the next update, in whole numbers: a refresh time of 5 becomes 2.
    m_nUpdateInterval = bDanger ? nRefresh / 2 : nRefresh;
    // Free forms are served before the switches, so a switch is weighed with the new attackers
    // already on record.
    GiveFreeFormTargets(aThreats, aFreeForms);
    SwitchAttackers(aThreats, aSwitchable);
}
