/*
 * Answers calls for help from an army, a fight or an own location by taking single forms out of
 * other armies and sending them as new ones. Each request works out a need and the enemy's
 * composition, then collects the forms that can arrive in time. If their summed strength is
 * enough, SelectSupporters picks the best valued, FormSupportArmies regroups them and a Send
 * method gives the order. No form moves before the sum has passed, except in an armageddon fight,
 * where whatever was collected goes. Failure has its own outcome per request: retreat or bravery,
 * a waiting plan, a doomed fight, or nothing.
 */
#include "system/ai/battleai/tactics/BATPatternSupport.h"

#include "platform/mfc/String.h"
#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFight.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/ai/battleai/tactics/BATPatternRetreat.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternSupport";
// A need below this counts as none, for an army and for a fight alike.
constexpr float NO_NEED = 0.1f;
// An army worth less than this share of the AI's strength is not worth helping.
constexpr float MIN_STRENGTH_SHARE = 0.05f;
// A support army this far from its target (4000 units) sends its fast forms ahead.
constexpr float FAR_TARGET_SQ = 16000000.0f;

float Distance2D(const VECTOR& a, const VECTOR& b)
{
    return std::sqrt(DistanceSq2D(a, b));
}

float SummedStrength(const AArray<SSupportingFormData>& aCandidates)
{
    float fSum = 0.0f;
    for (const SSupportingFormData& candidate : aCandidates)
        fSum += candidate.fStrength;
    return fSum;
}

int SupportTimeFor(int nUnits)
{
    // The limits are exclusive: a battle with exactly the small battle's unit count already gets
    // the medium time.
    if (nUnits < gpConstArray->GetInt(BATTLEAI_SMALLBATTLE_UNITCOUNT))
        return gpConstArray->GetInt(BATTLEAI_SUPPORTTIME_SMALLBATTLE);
    if (nUnits < gpConstArray->GetInt(BATTLEAI_MEDIUMBATTLE_UNITCOUNT))
        return gpConstArray->GetInt(BATTLEAI_SUPPORTTIME_MEDIUMBATTLE);
    return gpConstArray->GetInt(BATTLEAI_SUPPORTTIME_LARGEBATTLE);
}

void LogCandidate(CLevel0AI* pAI, const SSupportingFormData& data)
{
    // Tested before formatting, because this runs for each form rated and again for each one
    // sorted.
    if (!pAI->IsLogging())
        return;
    CString sLine;
    sLine.Format("Form %d from Sereg %d has arrive time %4.2f and support value %4.2f and strength %4.2f",
                 data.pForm->GetIndex(), data.pSereg->GetID(), static_cast<double>(data.fArriveTime),
                 static_cast<double>(data.fSupportValue), static_cast<double>(data.fStrength));
    pAI->Log(sLine);
}

// The kind and state of the army the form would leave, as a factor on its value: standing and
// idle armies give forms most readily, armies about to take or hold a location least.
float KindFactor(CLevel0AI* pAI, CAISeregBase* pSereg)
{
    // The value being scaled is negative, so a small factor improves it: -2 becomes -1 for a
    // standing or idle army and -6 for one that should keep its forms.
    if (AsStandbySereg(pSereg) || pSereg->IsIdle())
        return 0.5f;
    if (const auto* pAttacker = AsVLAttackerSereg(pSereg))
    {
        // The target index is tested before CanTakeVL is asked, as an attacker may have no target.
        const bool bTaking = pAttacker->IsNearTargetVL() && pAttacker->GetTargetVL() >= 0 &&
                             pAI->CanTakeVL(pAttacker->GetTargetVL(), false);
        return pAttacker->IsOccupying() || bTaking ? 3.0f : 1.0f;
    }
    // A guard whose location is lost is as hard to draw on as an army taking one; a guard still
    // holding its location gives forms a little less readily than a marching attacker.
    if (const auto* pGuard = AsGuardSereg(pSereg))
        return pGuard->IsVLLost() ? 3.0f : 1.5f;
    return 3.0f;
}
} // namespace

// The support point, arrival time and strength are filled in before Rate runs, since Rate reads
// the time and logs the strength. A null form or army, or an empty list of points, throws.
SSupportingFormData::SSupportingFormData(CLevel0AI* pAI, CAISeregBase* pFrom, CForm* pCandidate, int nSupportTime,
                                         int nEnemyComposition, const AArray<VECTOR>& aSupportPoints)
    : pForm(pCandidate), pSereg(pFrom)
{
    if (!pForm || !pSereg || aSupportPoints.GetCount() == 0)
        throw SQBException(SOURCE, 13);
    float fDistanceSq = 0.0f;
    const int nPoint = FindNearestPoint(pForm->GetPosition(), aSupportPoints, fDistanceSq);
    if (nPoint < 0)
        throw SQBException(SOURCE, 24);
    vSupportPoint = aSupportPoints[nPoint];
    // Uses the form's own speed and vigour, so two forms of one army can arrive at different times
    // and only one of them qualify.
    fArriveTime = CalcFightTime(pForm->GetUnitSpeed(), pForm->GetMaxVigour(), pForm->GetVigour(),
                                Distance2D(pForm->GetPosition(), vSupportPoint));
    fStrength = GetFormStrength(pForm, true, true, nEnemyComposition);
    Rate(pAI, nSupportTime, nEnemyComposition);
}

// Values are negative and the one nearest zero is best. The fight value divides here, so it must
// not be zero; Collect leaves such forms out before they get this far.
void SSupportingFormData::Rate(CLevel0AI* pAI, int nSupportTime, int nEnemyComposition)
{
    const float fHalf = static_cast<float>(nSupportTime) / 2.0f;
    // Arriving at half the support time is ideal, and being early costs half as much as being
    // late. With a support time of 60, arrivals after 40 and after 10 both count as 40, and one
    // after 30 counts as 30.
    const float t = fArriveTime > fHalf ? fArriveTime : fHalf + (fHalf - fArriveTime) / 2.0f;
    // Compares the form's strength against this enemy mix with its plain fight value, so forms
    // suited to the enemy rate better: a time of 40 gives -20 at ratio 2 and -40 at ratio 1.
    const float r = GetFormStrength(pForm, true, true, nEnemyComposition) / GetFormFightValue(pForm, true, true);
    fSupportValue = -(t / r);
    // Doubling a negative value pushes light cavalry towards the end of the choice.
    if (GetFormFightRole(pAI, pForm, nullptr) == FIGHT_ROLE_LIGHT_CAVALRY)
        fSupportValue *= 2.0f;
    fSupportValue *= KindFactor(pAI, pSereg);
    LogCandidate(pAI, *this);
}

// Applicability and the army's request

bool CBATPatternSupport::IsApplicable(CAISeregBase* pSereg)
{
    // Comes before the null check, so a null army throws only when the AI is free to move.
    if (GetAI()->GetStayPut())
        return false;
    if (!pSereg)
        throw SQBException(SOURCE, 116);
    // An army in a fight is not helped on its own, as SupportFight serves the fight as a whole. An
    // army that is itself supporting another may not ask in turn, which prevents chains of
    // support.
    return !pSereg->IsMarkedForDeletion() && pSereg->GetNeed() > NO_NEED && pSereg->GetFightID() == -1 &&
           !pSereg->IsBrave() && !pSereg->GetSupportedSereg();
}

bool CBATPatternSupport::IsTooSmallToHelp(float fStrength) const
{
    const float fOwn = GetAI()->GetOwnStrength();
    // With an AI strength of 1000, an army below 50 is too small. The first test also keeps a
    // strength of zero from dividing.
    return fOwn > 0.0f && fStrength / fOwn < MIN_STRENGTH_SHARE;
}

void CBATPatternSupport::LogNeed(const CAISeregBase* pSereg, float fNeed, const AArray<CForm*>& aEnemies) const
{
    if (!GetAI()->IsLogging())
        return;
    CString sLine;
    sLine.Format("needs support of %4.2f against %s", static_cast<double>(fNeed),
                 FormatFormIds(aEnemies).GetString());
    GetAI()->LogSereg(pSereg->GetID(), sLine);
}

bool CBATPatternSupport::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    // A waiting attacker needs help against the defenders of its target, not against enemies near
    // itself, so it takes a separate way. SupportVLAttack casts the army on the strength of this
    // test.
    if (const auto* pAttacker = AsVLAttackerSereg(pSereg); pAttacker && pAttacker->IsWaiting())
        return SupportVLAttack(pSereg);
    const float fNeed = pSereg->GetNeed();
    AArray<CForm*> aEnemies;
    pSereg->GetEnemyFormsInReach(false, aEnemies);
    LogNeed(pSereg, fNeed, aEnemies);
    const float fStrength = pSereg->GetStrength(true, true);
    // Guards skip both tests: they may ask for help however small they are and however much they
    // need.
    if (!AsGuardSereg(pSereg))
    {
        if (IsTooSmallToHelp(fStrength))
        {
            GetAI()->LogSereg(pSereg->GetID(), "is not important enough to get support");
            return Unsupported(pSereg);
        }
        // An army of strength 100 may ask for up to 300.
        if (3.0f * fStrength < fNeed)
        {
            GetAI()->LogSereg(pSereg->GetID(), "wants too much support");
            return Unsupported(pSereg);
        }
    }
    // Cavalry may answer here, unlike for an attack on a location, and the forms have to reach the
    // army's present position.
    const AArray<SSupportingFormData> aCandidates = CollectSupportersForSereg(
        pSereg, GetSupportTime(pSereg), GetFormsComposition(aEnemies), false, pSereg->GetPosition());
    if (IsSupportEnough(aCandidates, fNeed))
    {
        SendSeregSupport(pSereg, aCandidates, fNeed);
        return true;
    }
    GetAI()->LogSereg(pSereg->GetID(), "Not enough supporters nearby");
    return Unsupported(pSereg);
}

bool CBATPatternSupport::Unsupported(CAISeregBase* pSereg)
{
    // An army with supporters on the way must not walk off from them, so it stays and is made
    // brave instead.
    if (pSereg->GetSupporterCount() == 0 && !pSereg->IsBrave())
    {
        GetAI()->LogSereg(pSereg->GetID(), "is forced to retreat");
        // The request has to come first, because the retreat pattern handles armies that have been
        // asked to retreat or already do. Without that pattern the request still stands, but the
        // result is false.
        pSereg->RequestRetreat();
        CBATPatternRetreat* pRetreat = GetSet()->GetRetreatPattern();
        return pRetreat && pRetreat->Handle(pSereg);
    }
    GetAI()->LogSereg(pSereg->GetID(),
                      "is forced to be brave( would retreat, but is brave or has supporters, so it won't )");
    // IsApplicable turns brave armies away, so the army does not ask again while it is brave.
    pSereg->BeBrave();
    return false;
}

// Lack of help does not lead to retreat here: the attacker stays and its target's plan is set to
// wait.
bool CBATPatternSupport::SupportVLAttack(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 291);
    const float fNeed = pSereg->GetNeed();
    const int nVL = static_cast<const CVLTamadoSereg*>(pSereg)->GetTargetVL();
    const CVictoryLocationBase* pLocation = gpCore->GetVictoryLocations().GetAtOrNull(nVL);
    if (!pLocation)
        throw SQBException(SOURCE, 305);
    const VECTOR vLocation = PositionOf(*pLocation);
    AArray<CForm*> aEnemies;
    // The same reach and time that RateVL uses, so the defenders are counted in the same way as
    // when the target was rated.
    if (CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander())
        pCommander->GetCandidateFormsNearPoint(vLocation, gpConstArray->GetInt(BATTLEAI_ARRIVETIME_VLDEFENSE), true,
                                               aEnemies);
    LogNeed(pSereg, fNeed, aEnemies);
    if (IsTooSmallToHelp(pSereg->GetStrength(true, true)))
        GetAI()->LogSereg(pSereg->GetID(), "is not important enough to get support");
    else
    {
        // The long support time applies whatever the army's size. Cavalry armies are left out, and
        // so are guards whose location is lost.
        const AArray<SSupportingFormData> aCandidates =
            CollectSupportersForSereg(pSereg, gpConstArray->GetInt(BATTLEAI_SUPPORTTIME_LARGEBATTLE),
                                      GetFormsComposition(aEnemies), true, vLocation);
        if (IsSupportEnough(aCandidates, fNeed))
        {
            SendSeregSupport(pSereg, aCandidates, fNeed);
            return true;
        }
        GetAI()->LogSereg(pSereg->GetID(), "Not enough supporters nearby");
    }
    // This is still a plan, so ChooseVLTarget keeps other armies from picking the location
    // meanwhile.
    if (nVL < VLPlans().GetCount())
        VLPlans()[nVL].nKind = VLPLAN_WAIT;
    return false;
}

// Fights and locations

bool CBATPatternSupport::SupportFight(int nFightId)
{
    const CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    if (GetAI()->GetStayPut() || !pCommander)
        return false;
    return SupportFight(nFightId, pCommander->GetFightSupportNeed(nFightId));
}

// A need below the threshold returns false without dooming the fight; that mark is kept for fights
// that need help and cannot get enough.
bool CBATPatternSupport::SupportFight(int nFightId, float fNeed)
{
    CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    if (GetAI()->GetStayPut() || !pCommander)
        return false;
    if (fNeed < NO_NEED)
        return false;
    // Read in place: nothing below changes the fight's enemies before their last reading.
    const AArray<CForm*>& aEnemies = pCommander->FindFight(nFightId)->GetEnemyForms();
    if (GetAI()->IsLogging())
    {
        CString sLine;
        sLine.Format("Fight %d needs support of %4.2f against %s", nFightId, static_cast<double>(fNeed),
                     FormatFormIds(aEnemies).GetString());
        GetAI()->Log(sLine);
    }
    // The armageddon test adds up every soldier of the battle, and decides only when there are
    // supporters: it is made then, its precondition checked here where it was made before.
    pCommander->CheckArmageddonFight(nFightId);
    const AArray<SSupportingFormData> aCandidates =
        CollectSupportersForFight(nFightId, GetFightSupportTime(nFightId), GetFormsComposition(aEnemies),
                                  pCommander->GetFightCentre(nFightId));
    if (aCandidates.GetCount() > 0)
    {
        const bool bArmageddon = pCommander->IsArmageddonFight(nFightId);
        // An armageddon fight takes all the candidates even when their sum falls short of the
        // need. With no candidates at all it is doomed like any other.
        if (bArmageddon || IsSupportEnough(aCandidates, fNeed))
        {
            SendFightSupport(nFightId, aCandidates, fNeed, bArmageddon);
            return true;
        }
    }
    GetAI()->Log("Can't send support, fight is doomed");
    pCommander->SetFightDoomed(nFightId);
    return false;
}

bool CBATPatternSupport::VLNeedsSupport(int nVL) const
{
    const CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, 176);
    // Only a location the AI's player owns is defended this way.
    if (GetAI()->GetStayPut() || pLocation->GetOwner() != GetAI()->GetPlayer())
        return false;
    // One support order at a time: while the plan says support is under way, no more forms are
    // drawn off.
    if (nVL < VLPlans().GetCount() && VLPlans()[nVL].nKind == VLPLAN_SUPPORT)
        return false;
    const CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    // A single own form inside the radius is enough to leave the location to itself. Without a
    // commander the answer is false, and SupportVL relies on that when it uses the commander
    // unchecked.
    return pCommander && !pCommander->AnyOwnFormWithin(PositionOf(*pLocation), pLocation->GetRadius());
}

bool CBATPatternSupport::SupportVL(int nVL)
{
    if (!VLNeedsSupport(nVL))
        return false;
    const VECTOR vLocation = PositionOf(*gpCore->GetVictoryLocations()[nVL]);
    // The thread's lists, their room kept: every location is asked at every step, and nothing
    // below reads them once the supporters are collected.
    static thread_local AArray<CForm*> aNear;
    GetAI()->GetFightCommander()->GetCandidateFormsNearPoint(
        vLocation, gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_MEDIUMSEREG), false, aNear);
    static thread_local AArray<CForm*> aEnemies;
    aEnemies.RemoveRange(0, aEnemies.GetCount());
    aEnemies.Reserve(aNear.GetCount());
    for (CForm* pForm : aNear)
        // The enemy's shooters do not make a location need help.
        if (!pForm->HasProperty(CForm::FLAG_SHOOTING))
            aEnemies.Add(pForm);
    // With shooters alone nearby, no help is sent.
    if (aEnemies.GetCount() == 0)
        return false;
    // No own army stands there to measure the enemy against, so its strength is taken against a
    // mixed composition and used directly as the need.
    const float fNeed = GetFormsStrength(aEnemies, true, true, FORMS_COMPOSITION_MIXED);
    if (GetAI()->IsLogging())
    {
        CString sLine;
        sLine.Format("VL %d needs support of %4.2f against %s", nVL, static_cast<double>(fNeed),
                     FormatFormIds(aEnemies).GetString());
        GetAI()->Log(sLine);
    }
    const AArray<SSupportingFormData> aCandidates = CollectSupportersForVL(
        gpConstArray->GetInt(BATTLEAI_SUPPORTTIME_MEDIUMBATTLE), GetFormsComposition(aEnemies), vLocation);
    if (IsSupportEnough(aCandidates, fNeed))
    {
        SendVLSupport(nVL, aCandidates, fNeed);
        return true;
    }
    GetAI()->Log("Can't send support");
    return false;
}

// Candidates

int CBATPatternSupport::GetSupportTime(const CAISeregBase* pSereg) const
{
    const CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    // An army in a known fight is timed by the size of the whole fight, otherwise by its own unit
    // count.
    if (pSereg->GetFightID() != -1 && pCommander && pCommander->FindFight(pSereg->GetFightID()))
        return SupportTimeFor(pCommander->GetFightUnitCount(pSereg->GetFightID()));
    return SupportTimeFor(pSereg->GetUnitCount());
}

int CBATPatternSupport::GetFightSupportTime(int nFightId) const
{
    return SupportTimeFor(GetAI()->GetFightCommander()->GetFightUnitCount(nFightId));
}

// Decides for a whole army whether its forms may be drawn on; Collect then rates the forms one by
// one.
bool CBATPatternSupport::MayHelp(const CAISeregBase* pCandidate, const SRequest& request) const
{
    if (pCandidate == request.pRequester || pCandidate->IsMarkedForDeletion())
        return false;
    // Armies giving help, receiving it or fighting are left alone. Otherwise a later request could
    // pull apart support that was sent earlier.
    if (pCandidate->GetSupportedSereg() || pCandidate->GetSupporterCount() > 0 || pCandidate->GetFightID() != -1)
        return false;
    // Applies to fight requests only; the other requests carry -1.
    if (request.nFightId != -1 && pCandidate->IsFightIgnored(request.nFightId))
        return false;
    if (const auto* pAttacker = AsVLAttackerSereg(pCandidate))
    {
        const int nVL = pAttacker->GetTargetVL();
        // An attacker that holds its target or is about to take it would lose the location by
        // giving up forms. One still on the march may be used.
        if (pAttacker->IsOccupying() || (pAttacker->IsNearTargetVL() && nVL >= 0 && GetAI()->CanTakeVL(nVL, false)))
            return false;
    }
    const auto* pGuard = AsGuardSereg(pCandidate);
    // A guard is released only when it is not told to keep its place and its location, if it has
    // one, may be left.
    if (pGuard && (pGuard->IsKeeping() || (pGuard->GetVL() >= 0 && !GetAI()->IsVLLeavable(pGuard->GetVL()))))
        return false;
    if (request.bNoCavalry &&
        (pCandidate->GetComposition() == FORMS_COMPOSITION_CAVALRY || (pGuard && pGuard->IsVLLost())))
        return false;
    return true;
}

AArray<SSupportingFormData> CBATPatternSupport::Collect(const SRequest& request, int nSupportTime,
                                                        int nEnemyComposition, const VECTOR& vPoint) const
{
    // The thread's list of the one point, its room kept: a collection is made at every step.
    static thread_local AArray<VECTOR> aPoints;
    // The list holds one point, so the support point of each candidate collected here is the
    // requested point itself.
    aPoints.RemoveRange(0, aPoints.GetCount());
    aPoints.Add(vPoint);
    AArray<SSupportingFormData> aCandidates;
    for (CAISeregBase* pSereg : Seregs())
    {
        if (!MayHelp(pSereg, request))
            continue;
        AArray<CForm*> aForms;
        pSereg->GetForms(aForms);
        for (CForm* pForm : aForms)
        {
            // Dead and routed forms still listed have no fighting value to rate.
            if (GetFormFightValue(pForm, true, true) <= 0.0f)
                continue;
            SSupportingFormData data(GetAI(), pSereg, pForm, nSupportTime, nEnemyComposition, aPoints);
            // Arriving exactly at the support time is too late: with 60, a form due at 59 counts
            // and one due at 60 does not.
            if (data.fArriveTime < static_cast<float>(nSupportTime))
                aCandidates.Add(data);
        }
    }
    return aCandidates;
}

AArray<SSupportingFormData> CBATPatternSupport::CollectSupportersForSereg(CAISeregBase* pSereg, int nSupportTime,
                                                                          int nEnemyComposition, bool bNoCavalry,
                                                                          const VECTOR& vPoint) const
{
    if (!pSereg)
        throw SQBException(SOURCE, 708);
    // Naming the requester keeps an army from being counted among its own supporters.
    return Collect({pSereg, -1, bNoCavalry}, nSupportTime, nEnemyComposition, vPoint);
}

AArray<SSupportingFormData> CBATPatternSupport::CollectSupportersForFight(int nFightId, int nSupportTime,
                                                                          int nEnemyComposition,
                                                                          const VECTOR& vPoint) const
{
    // There is no requesting army here; the fight number lets MayHelp pass over armies that ignore
    // this fight.
    return Collect({nullptr, nFightId, false}, nSupportTime, nEnemyComposition, vPoint);
}

AArray<SSupportingFormData> CBATPatternSupport::CollectSupportersForVL(int nSupportTime, int nEnemyComposition,
                                                                       const VECTOR& vPoint) const
{
    return Collect({nullptr, -1, false}, nSupportTime, nEnemyComposition, vPoint);
}

bool CBATPatternSupport::IsSupportEnough(const AArray<SSupportingFormData>& aCandidates, float fNeed) const
{
    const float fSum = SummedStrength(aCandidates);
    // Candidates worth 100 cover a need below 100, or below 150 under a defensive tactic. An empty
    // list sums to 0 and fails for any need that is not negative.
    return fNeed < fSum || (GetTacticMode() == CBattleAITacticBase::MODE_DEFENSIVE && fNeed < 1.5f * fSum);
}

// Works on its own copy of the candidates, so sorting leaves the caller's list in collection
// order.
AArray<SSupportingFormData> CBATPatternSupport::SelectSupporters(AArray<SSupportingFormData> aCandidates,
                                                                 float fNeed, bool bTakeAll) const
{
    // This order, worst first, only serves the log; the second sort decides who is chosen.
    std::stable_sort(aCandidates.begin(), aCandidates.end(),
                     [](const SSupportingFormData& a, const SSupportingFormData& b)
                     { return a.fSupportValue < b.fSupportValue; });
    for (const SSupportingFormData& candidate : aCandidates)
        LogCandidate(GetAI(), candidate);
    // From the best down; among equal values the earlier candidate goes first.
    std::stable_sort(aCandidates.begin(), aCandidates.end(),
                     [](const SSupportingFormData& a, const SSupportingFormData& b)
                     { return a.fSupportValue > b.fSupportValue; });
    AArray<SSupportingFormData> aChosen;
    float fSum = 0.0f;
    for (const SSupportingFormData& candidate : aCandidates)
    {
        // Added before the sum is tested, so the form that passes the need is included: for a need
        // of 100, strengths of 60, 30, 20 and 50 give the first three. When a defensive tactic
        // accepted a sum below the need, the loop runs to the end and takes them all.
        aChosen.Add(candidate);
        fSum += candidate.fStrength;
        if (!bTakeAll && fSum > fNeed)
            break;
    }
    return aChosen;
}

// Forms leaving the same army stay together in one new army, so the result has one army per
// source, plus the fast parts split off distant ones. From the first form on, the source armies
// are changed for good.
AArray<CVLTamadoSereg*> CBATPatternSupport::FormSupportArmies(const AArray<SSupportingFormData>& aChosen)
{
    AArray<CVLTamadoSereg*> aArmies;
    AArray<CAISeregBase*> aSources; // the source of each army made here, index for index
    for (const SSupportingFormData& candidate : aChosen)
    {
        // The form leaves its old army before it joins a new one, so it is not listed in both.
        candidate.pSereg->RemoveForm(candidate.pForm);
        // An emptied army is marked and not deleted here, as the candidates and the source list
        // still hold its pointer. MayHelp passes over marked armies.
        if (candidate.pSereg->GetFormCount() == 0)
            candidate.pSereg->MarkForDeletion();
        // A source seen before gives the index of the army already made from it.
        const int nMade = aSources.Find(candidate.pSereg);
        if (nMade >= 0)
        {
            aArmies[nMade]->AddForm(candidate.pForm);
            continue;
        }
        CVLTamadoSereg* pArmy = CreateVLTamadoSeregFromForm(candidate.pForm);
        if (!pArmy)
            throw SQBException(SOURCE, 567);
        C_Halo* pNet = BattleNet();
        // The first form's support point sets the target for the whole army. Without the battle
        // net there is no target cell.
        pArmy->SetTargetCell(pNet ? pNet->GetCell(candidate.vSupportPoint) : nullptr);
        pArmy->UpdatePosition();
        aArmies.Add(pArmy);
        aSources.Add(candidate.pSereg);
    }
    // The count is read anew on each pass, so a fast army added below gets its own turn. The
    // source list does not grow with it, but it is no longer needed by then.
    for (int i = 0; i < aArmies.GetCount(); ++i)
    {
        CVLTamadoSereg* pArmy = aArmies[i];
        // Repeated because forms may have joined since the army was made, and the distance is
        // measured from the updated position.
        pArmy->UpdatePosition();
        if (pArmy->GetDistanceToTarget() < FAR_TARGET_SQ)
            continue;
        if (CVLTamadoSereg* pFast = SplitFastForms(pArmy))
        {
            // The fast part heads for the same cell as the army it came from, and is returned with
            // the others so that the sender gives it an order too.
            pFast->SetTargetCell(pArmy->GetTargetCellOf());
            pFast->UpdatePosition();
            aArmies.Add(pFast);
        }
    }
    return aArmies;
}

// Sending

void CBATPatternSupport::SendSeregSupport(CAISeregBase* pSereg, const AArray<SSupportingFormData>& aCandidates,
                                          float fNeed)
{
    GetAI()->Log("Sending support");
    // Taking everything is not an option for an army's request: the choice stops once the need is
    // passed.
    for (CVLTamadoSereg* pArmy : FormSupportArmies(SelectSupporters(aCandidates, fNeed, false)))
    {
        CString sLine;
        sLine.Format("%d will be supported by sereg %d %s ", pSereg->GetID(), pArmy->GetID(),
                     pArmy->GetFormIdsText().GetString());
        GetAI()->Log(sLine);
        // The link comes before the order to regroup. While it stands, MayHelp does not draw on
        // this army for another request, and IsApplicable does not let it ask for support itself.
        pArmy->SetSupportedSereg(pSereg);
        pArmy->Regroup(false);
    }
}

void CBATPatternSupport::SendFightSupport(int nFightId, const AArray<SSupportingFormData>& aCandidates, float fNeed,
                                          bool bTakeAll)
{
    GetAI()->Log("Sending support");
    // An armageddon fight passes true here, so the need no longer limits the choice.
    for (CVLTamadoSereg* pArmy : FormSupportArmies(SelectSupporters(aCandidates, fNeed, bTakeAll)))
    {
        CString sLine;
        sLine.Format("Fight %d will be supported by sereg %d %s ", nFightId, pArmy->GetID(),
                     pArmy->GetFormIdsText().GetString());
        GetAI()->Log(sLine);
        // Supporters of a fight become part of it instead of being tied to one army, and from then
        // on their own needs are covered by the fight's.
        GetAI()->GetFightCommander()->JoinArmyToFight(nFightId, pArmy);
    }
}

void CBATPatternSupport::SendVLSupport(int nVL, const AArray<SSupportingFormData>& aCandidates, float fNeed)
{
    GetAI()->Log("Sending support");
    for (CVLTamadoSereg* pArmy : FormSupportArmies(SelectSupporters(aCandidates, fNeed, false)))
    {
        CString sLine;
        sLine.Format("VL %d will be supported by sereg %d %s", nVL, pArmy->GetID(),
                     pArmy->GetFormIdsText().GetString());
        GetAI()->Log(sLine);
        // The new armies, fast parts included, are each sent to the location itself, as there is
        // no army there to link them to.
        pArmy->SupportVL(nVL);
    }
}
