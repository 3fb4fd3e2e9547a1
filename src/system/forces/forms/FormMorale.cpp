// A form's morale and vigour, the damage balance, the charge pressure and the rout; the archer
// switches, the built-in abilities, the speed hooks of the moving body and the form's light.

#include "platform/engine/Engine.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/ModifierChains.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/victory/VictoryLocationEvents.h"

#include <algorithm>
#include <cmath>

namespace
{
DWORD FrameTime()
{
    // Without a clock no time passes, so the timed changes of vigour below do not come due.
    CTimeLog* pClock = Clock();
    return pClock ? pClock->GetFrameStep() : 0;
}
} // namespace

// Morale

void CForm::ApplyMoraleChange(int nChange)
{
    // Morale is capped above only. A result of zero or less goes to Rout, which sets it to exactly
    // 0.
    m_nMorale = std::min(m_nMorale + nChange, m_nMaxMorale);
    if (m_nMorale <= 0)
        Rout();
}

void CForm::AddMorale(int nPoints, bool bRaiseEvent)
{
    // The ground changes the points before the event sees them. With bRaiseEvent false the magic
    // handlers are passed over, but the ground still counts.
    int nChange = ApplyGroundModifier(GROUND_MORALE, nPoints, GetCell(), nullptr, this);
    if (bRaiseEvent)
        RaiseMagicEvent(this, nullptr, MAGIC_EVENT_MORALE_CHANGE, 0, 0, &nChange, nullptr);
    ApplyMoraleChange(nChange);
}

void CForm::AddMoralePercent(int nPercent)
{
    // m_fMoraleFactor turns percent into points, with the fraction dropped: 10 percent at a factor
    // of 1.5 is 15 points.
    int nChange = static_cast<int>(static_cast<float>(nPercent) * m_fMoraleFactor);
    nChange = ApplyGroundModifier(GROUND_MORALE, nChange, GetCell(), nullptr, this);
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_MORALE_CHANGE, 0, 0, &nChange, nullptr);
    ApplyMoraleChange(nChange);
}

void CForm::UpdateMorale()
{
    // The pressure has to be worked out anew before it is compared with the share already taken
    // from morale.
    UpdateChargePressure();
    if (m_nChargePressure != m_nChargeApplied)
    {
        // Rising pressure takes morale, falling pressure gives it back.
        m_nMorale += m_nChargeApplied - m_nChargePressure;
        // Remembering what was applied means only the difference is charged. Pressure rising from
        // 20 to 35 costs 15 points, and a later fall to 0 gives the whole 35 back.
        m_nChargeApplied = m_nChargePressure;
    }
    m_nStateTime += FrameTime();
    // A change of 0 is sent through the ground chain, so what comes back is the ground's own
    // contribution for this update.
    const int nGround = GetCell() ? ApplyGroundModifier(GROUND_MORALE, 0, GetCell(), nullptr, this) : 0;
    int nMaximum = m_nMaxMorale;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_MORALE_MAXIMUM, 0, 0, &nMaximum, nullptr);
    // The event works on a copy, and m_nMaxMorale stays as it is. If handlers raise 100 to 110,
    // morale gains 10 in this update and is still capped at 100 below.
    m_nMorale += (nMaximum - m_nMaxMorale) + nGround;
    if (m_nMorale <= 0)
        Rout();
    m_nMorale = std::min(m_nMorale, m_nMaxMorale);
}

// Turns an unfavourable damage balance into a loss of morale. Damage received is weighed against
// damage dealt, and a third of their ratio is lost in percent: 1000 received against 100 dealt is
// a ratio of 10, which costs 3 percent before the cap and the event.
void CForm::ApplyCombatMorale()
{
    const int nMelee = m_nLossTally - m_nLossBase;
    // Leaving here keeps the counters, so the balance goes on building up over later calls until
    // the form has taken more than it dealt.
    if (nMelee <= m_nLossCounter)
        return;
    // A form that dealt nothing is reckoned as having dealt 1. This avoids dividing by zero and
    // makes the ratio equal to the damage received, which the cap below then limits.
    const int nDealt = m_nLossCounter == 0 ? 1 : m_nLossCounter;
    int nLoss = static_cast<int>(static_cast<float>(nMelee) / static_cast<float>(nDealt) * 0.33333334f);
    nLoss = std::min(nLoss, gpConstArray->GetInt(FORM_MAXIMALIS_HARCIMORAL_VESZTESEG_EGY_ALKALOMMAL_SZAZALEK));
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_CASUALTY_MORALE_LOSS, 0, 0, &nLoss, nullptr);
    AddMoralePercent(-nLoss);
    // All three counters start again together, even when the loss came out as 0, as with 200
    // received against 100 dealt.
    m_nLossCounter = m_nLossTally = m_nLossBase = 0;
}

void CForm::AddDamageReceived(int nPoints)
{
    // A form without living units gathers no further damage in its tally.
    m_bLiving = m_nLivingUnits > 0;
    if (m_bLiving)
        m_nLossTally += nPoints;
}

// Sums up the threat of the forms charging this one. The strongest visible charger counts in full
// and the other visible ones at 30 percent: values of 50, 20 and 10 give 50 + 6 + 3 = 59. The
// result goes to m_nChargePressure, which UpdateMorale turns into morale.
void CForm::UpdateChargePressure()
{
    int nMain = -1;
    for (int i = 0; i < m_aChargers.GetCount(); ++i)
    {
        SRohamozoInfo& charger = m_aChargers[i];
        CForm* pCharger = GetFormIndexForm(charger.m_Charger);
        bool bCounted = false;
        if (pCharger)
        {
            // The charger is wrapped in a temporary enemy object to ask how well this form sees
            // it; the reach shrinks with that percentage.
            CFormEnemy seen(pCharger);
            const int nReach = static_cast<int>(static_cast<float>(GetShootingDistance()) *
                                                static_cast<float>(seen.GetSightPercent(this)) * 0.01f);
            bCounted = static_cast<int>(C_Halo::GetCellDistance(GetCell(), pCharger->GetCell())) <= nReach;
        }
        // The mark is written for every charger in this first pass, because the second pass relies
        // on it once the strongest is known.
        charger.m_bCounted = bCounted;
        // The comparison is strict, so of two equal chargers the earlier one is the main one, and
        // a value of zero or less never is.
        if (bCounted && charger.m_nValue > 0 && (nMain < 0 || charger.m_nValue > m_aChargers[nMain].m_nValue))
            nMain = i;
    }
    if (nMain < 0)
    {
        m_nChargePressure = 0;
        return;
    }
    int nPressure = m_aChargers[nMain].m_nValue;
    for (int i = 0; i < m_aChargers.GetCount(); ++i)
        if (i != nMain && m_aChargers[i].m_bCounted)
            nPressure += m_aChargers[i].m_nValue * 30 / 100;
    m_nChargePressure = nPressure;
}

// Puts the form to flight and spreads the shock to its player's forms, which can rout in turn
// through the same method. The state check at the top ends this recursion: a form already routed
// only has its morale set to 0.
void CForm::Rout()
{
    m_nMorale = 0;
    if (m_nState == STATE_ROUTED)
        return;
    // The state must change before the loop at the end, which also visits this form; otherwise its
    // own morale of 0 would start the rout over again.
    SetState(STATE_ROUTED);
    SetOutcome(2);
    // The player's count covers the units alive at this moment; those already dead are not routed.
    if (m_pPlayer)
        for (CUnit* pUnit : m_Units)
            if (pUnit && pUnit->IsAlive())
                m_pPlayer->CountRoutedUnit(pUnit->m_Properties.m_eType);
    m_Flags[FLAG_RUN] = true;
    if (CTimeLog* pClock = Clock())
    {
        // The old timer goes before the new number is taken, since afterwards m_tRout no longer
        // refers to it.
        pClock->Remove(m_tRout);
        m_tRout = pClock->GetNewID();
        pClock->Add(m_tRout);
    }
    StopLoopedSounds();
    m_Flags[FLAG_MAY_FIGHT_BACK] = false;
    if (!m_pPlayer)
        return;
    // The rout of one form weighs on every form of its player.
    const int nLoss = gpConstArray->GetInt(FORM_MORALLEVONAS_MASIK_CSAPAT_IRANYITHATATLANNA_VALASAKOR);
    for (int f = 0; f < m_pPlayer->GetFormCount(); ++f)
    {
        CForm* pForm = m_pPlayer->GetForm(f);
        if (!pForm)
            continue;
        // The ground is taken at the cell of the form that suffers the loss, not at that of the
        // routed one, and the event is raised on that form as well.
        int nChange = ApplyGroundModifier(GROUND_MORALE, -nLoss, pForm->GetCell(), nullptr, pForm);
        pForm->RaiseMagicEvent(pForm, nullptr, MAGIC_EVENT_MORALE_CHANGE, 0, 0, &nChange, nullptr);
        pForm->m_nMorale = std::min(pForm->m_nMorale + nChange, pForm->m_nMaxMorale);
        // This is where a rout can spread: a loss of 10 takes a form from 8 to -2, it routs, and
        // its own rout sends the loss to all the forms again.
        if (pForm->m_nMorale < 1)
            pForm->Rout();
    }
}

bool CForm::BreakCamp()
{
    // Camp can be broken only from the camping state, so a second call during the breaking does
    // not restart the timer.
    if (m_nState != STATE_CAMPING)
        return false;
    SetState(STATE_BREAKING_CAMP);
    m_bCampBreakPending = 1;
    if (CTimeLog* pClock = Clock())
        pClock->Reset(m_tCampBreak, gpConstArray->GetUInt(FORM_CAMP_UTAN_FELKESZULESI_IDO_MSEC));
    return true;
}

bool CForm::HasRoutExit() const
{
    // An exit within 0.1 of the world origin on both axes counts as not set.
    return std::fabs(m_vRoutExit.x) >= 0.1f || std::fabs(m_vRoutExit.y) >= 0.1f;
}

// The damage type is a set of bits, so one call can raise both the melee and the missile flag.
// Each has its own timer, which is reset at every further hit.
void CForm::MarkAttacked(DWORD dwSebzesTipus)
{
    CTimeLog* pClock = Clock();
    if (dwSebzesTipus & (SEBZES_MELEE | SEBZES_TRAMPLE))
    {
        SetFlag(FLAG_MELEE_ATTACKED, true);
        if (pClock)
            pClock->Reset(m_tMeleeFlag, gpConstArray->GetUInt(FORM_KOZELHARCI_TAMADAS_FLAG_TORLES_IDEJE_MSEC));
    }
    if (dwSebzesTipus & (SEBZES_MISSILE | SEBZES_PHYSICS))
    {
        SetFlag(FLAG_MISSILE_ATTACKED, true);
        if (pClock)
            pClock->Reset(m_tMissileFlag, gpConstArray->GetUInt(FORM_IJASZ_TAMADAS_FLAG_TORLES_IDEJE_MSEC));
    }
}

// Vigour

int CForm::GetVigourPercent() const
{
    // A form without a ceiling has no vigour to speak of.
    if (m_nMaxVigour == 0)
        return 0;
    // The fraction is dropped: 2 of 3 points is 66 percent.
    return static_cast<int>(static_cast<float>(m_nVigour) / static_cast<float>(m_nMaxVigour) * 100.0f);
}

// Adds the frame's time to m_nStateTime and changes vigour when the interval for the form's state
// is over: a gain after 5 seconds at rest, a loss after 3 running, 10 marching or 10 fighting. The
// counter returns to 0 with each such change. In other states the activity itself changes nothing,
// though the ground still may.
void CForm::UpdateVigour()
{
    const UINT nTime = m_nStateTime + FrameTime();
    m_nStateTime = nTime;
    int nChange = 0;
    const CConstArray& c = *gpConstArray;
    // The test covers a range of states, so it depends on the order in which the states are
    // declared; a state inserted between these two would recover vigour as well.
    if (m_nState >= STATE_FROZEN && m_nState <= STATE_STANDING)
    {
        if (nTime > 5000)
        {
            // Recovery is given in percent of the ceiling and converted to points, whereas the
            // losses below are plain points.
            nChange = static_cast<int>(static_cast<float>(c.GetInt(FORM_MORALHOZZAADAS_ALL_5SEC_OTA)) * m_fVigourPercentUnit);
            m_nStateTime = 0;
        }
    }
    else if (m_nState == STATE_MOVING)
    {
        if (GetFlag(FLAG_RUN))
        {
            if (nTime > 3000)
            {
                nChange = -c.GetInt(FORM_MORALLEVONAS_FUT_3SEC_OTA);
                m_nStateTime = 0;
            }
        }
        else if (nTime > 10000)
        {
            nChange = -c.GetInt(FORM_MORALLEVONAS_MENETEL_10SEC_OTA);
            m_nStateTime = 0;
        }
        // While the form moves this event is raised at every update, also with a change of 0; the
        // fighting event below is raised only when a loss is due.
        RaiseMagicEvent(this, nullptr, MAGIC_EVENT_MARCH_VIGOUR_LOSS, 0, 0, &nChange, nullptr);
    }
    else if (m_nState == STATE_FIGHTING && nTime > 10000)
    {
        nChange = -c.GetInt(FORM_MORALLEVONAS_HARCOL_10SEC_OTA);
        m_nStateTime = 0;
        RaiseMagicEvent(this, nullptr, MAGIC_EVENT_FIGHT_VIGOUR_LOSS, 0, 0, &nChange, nullptr);
    }
    if (GetCell())
    {
        // Form and unit ground modifiers act one after the other, the second on the result of the
        // first, and also when no timed change is due.
        nChange = ApplyGroundModifier(GROUND_FORM_VIGOUR, nChange, GetCell(), nullptr, this);
        nChange = ApplyGroundModifier(GROUND_UNIT_VIGOUR, nChange, GetCell(), GetRepresentativeUnit(), this);
    }
    AddVigour(nChange);
}

void CForm::AddVigour(int nPoints)
{
    // Ability 16 freezes vigour: gains and losses are both dropped before any event is raised.
    if (m_Abilities.Find(16) != m_Abilities.end())
        return;
    RaiseLocationEventForForm(this, LOCATION_EVENT_VIGOUR_CHANGE, 0, 0, &nPoints, nullptr);
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_VIGOUR_CHANGE, 0, 0, &nPoints, nullptr);
    // Handlers may have changed the points by any amount, so the limits from 0 to the ceiling are
    // applied after both events.
    m_nVigour = std::max(0, std::min(m_nVigour + nPoints, m_nMaxVigour));
    // A form too tired to run drops to a march here. The test runs even for a change of 0, so the
    // running flag is cleared again at the next update.
    if (GetVigourPercent() <= gpConstArray->GetInt(FORM_NEM_SZALAD_MORALSZAZALEK_ALATT))
        m_Flags[FLAG_RUN] = false;
}

void CForm::AddVigourPercent(int nPercent)
{
    AddVigour(static_cast<int>(static_cast<float>(nPercent) * m_fVigourPercentUnit));
}

void CForm::RaiseMaxVigourPercent(int nPercent)
{
    // The ceiling grows by the old unit and the unit is then brought into line with it: 200 points
    // with a unit of 2 raised by 10 percent give 220 and 2.2. Current vigour is left alone, so a
    // full form drops to 90 percent.
    m_nMaxVigour += static_cast<int>(static_cast<float>(nPercent) * m_fVigourPercentUnit);
    m_fVigourPercentUnit = static_cast<float>(m_nMaxVigour) * 0.01f;
}

// Archer switches

void CForm::SetFlag14(bool bOn) { SetFlag(FLAG_FIRE_AT_WILL, bOn); }

void CForm::SetFlag16(bool bOn)
{
    const CUnit* pRep = GetRepresentativeUnit();
    // The flag stays as it is, for switching off as well as on, unless the representative's fight
    // kind is 2.
    if (pRep && pRep->m_Properties.m_nFightKind == 2)
        SetFlag(FLAG_KEEP_RANGE, bOn);
}

void CForm::SetFlag15(bool bOn)
{
    const CUnit* pRep = GetRepresentativeUnit();
    if (!pRep || pRep->m_Properties.m_nFightKind != 2)
        return;
    // The ability to switch is asked only when turning the flag on; going back is not held up by
    // it.
    if (bOn && !CanSwitchWeapons())
        return;
    SetFlag(FLAG_MELEE_INSTEAD, bOn);
    // The weapons are handed out anew before a running fight is stopped, so the form already holds
    // them when it gets its next order.
    AssignWeapons(!bOn);
    if (m_nState == STATE_FIGHTING && gpCore)
        gpCore->StopForm(this);
}

// Built-in abilities

void CForm::AddAbility(int nSpellId, bool bAdd, int nLevel)
{
    if (!bAdd)
        return;
    const auto it = m_Abilities.Find(nSpellId);
    if (it == m_Abilities.end())
    {
        m_Abilities[nSpellId] = nLevel;
        return;
    }
    // -1 is unlimited: it replaces a counted level and nothing replaces it.
    if (it->second == -1)
        return;
    // The higher level wins: 3 stays against 2 and gives way to 5. Unlimited needs its own test,
    // since -1 is smaller than any counted level.
    if (nLevel == -1 || nLevel > it->second)
        it->second = nLevel;
}

void CForm::AddAbilityIfRank(int nSpellId, int nRank, int nLevel)
{
    const CUnit* pRep = GetRepresentativeUnit();
    if (pRep && static_cast<int>(pRep->m_Properties.m_nRank) >= nRank)
        AddAbility(nSpellId, true, nLevel);
}

// Speed hooks of the moving body

void CForm::ApplySpeedModifiers()
{
    // The weather chain works on whole numbers, so the fraction of the speed is lost here: 47.8
    // goes in as 47. Like the hooks below it changes m_fSpeed in place, and calling it twice on
    // the same speed compounds the effect.
    m_fSpeed = static_cast<float>(
        ApplyWeatherModifiers(WEATHER_SPEED, static_cast<int>(m_fSpeed), GetRepresentativeUnit(), this));
}

// Compares the ground here with the ground one step ahead and adjusts m_fSlopeFactor, which is
// kept between calls, so speed builds up or fades over several steps instead of jumping.
void CForm::ApplySlopeSpeed(float fMs)
{
    const VECTOR& vHere = GetPosition();
    // Time is in milliseconds and speed is per second: 50 ms at a speed of 100 is a step of 5.
    const float fTravel = fMs * m_fSpeed * 0.001f;
    VECTOR vAhead = m_Pos.m_vDirection;
    vAhead *= fTravel;
    VECTOR vThere = vHere + vAhead;
    const VECTOR& vTarget = m_TargetPos.m_vPosition;
    const float tx = vTarget.x - vHere.x;
    const float ty = vTarget.y - vHere.y;
    // When the target is no farther than the step, its own position is used, so the slope is not
    // read from ground beyond it.
    const bool bToTarget = FastSqrt(tx * tx + ty * ty) <= fTravel;
    if (bToTarget)
        vThere = vTarget;
    const float dx = vThere.x - vHere.x;
    const float dy = vThere.y - vHere.y;
    const float fDistance = std::sqrt(dx * dx + dy * dy);
    // Too short a step gives no usable slope and would divide by almost nothing; the speed then
    // stays untouched.
    if (fDistance < 0.1f)
        return;
    // The form's own point and its target are where its last snap to the ground read the net,
    // so their heights are mostly the kept ones; every height is the net's by its serial.
    float fHereHeight = 0.0f;
    float fThereHeight = 0.0f;
    if (const C_Halo* pNet = BattleNet())
        StepGroundHeights(*pNet, vThere, bToTarget, fHereHeight, fThereHeight);
    // Downhill is positive: from height 50 to 47 over a distance of 6 the slope is 0.5. With a
    // step constant of 0.02 that raises the factor from 1 to 1.01, and the same slope uphill
    // lowers it to 0.99.
    const float fSlope = (fHereHeight - fThereHeight) / fDistance;
    const CConstArray& c = *gpConstArray;
    const float fStep = c.GetFloat(FORM_LASSULAS_GYORSULAS_45_FOKOS_LEJTON_SZAZALEK);
    if (std::fabs(fSlope) >= c.GetFloat(FORM_MINIMALIS_MEREDEKSEG_A_SEBESSEG_BEFOLYASOLASAHOZ))
        m_fSlopeFactor = m_fSlopeFactor + fStep * fSlope;
    else if (m_fSlopeFactor != 1.0f)
    {
        // Flat ground brings the factor back towards 1 without passing it.
        const float fBack = fStep * c.GetFloat(FORM_EGYENES_TEREPEN_LASSULAS_VAGY_GYORSULAS_ARANYA);
        m_fSlopeFactor = m_fSlopeFactor > 1.0f ? std::max(1.0f, m_fSlopeFactor - fBack)
                                               : std::min(1.0f, m_fSlopeFactor + fBack);
    }
    // std::clamp needs an upper limit not below the lower one, so the larger of the two is passed
    // as the upper.
    if (const CUnit* pRep = GetRepresentativeUnit())
        m_fSlopeFactor = std::clamp(m_fSlopeFactor, pRep->m_Properties.m_fMinSlopeFactor,
                                    std::max(pRep->m_Properties.m_fMinSlopeFactor, pRep->m_Properties.m_fMaxSlopeFactor));
    m_fSpeed = m_fSpeed * m_fSlopeFactor;
}

// Speeds up a form of formation type 0 that moves on its enemy. An enemy form that is itself
// moving gives no bonus, while an enemy without a form does.
void CForm::ApplyChargeSpeed(float fMs)
{
    if (!m_pEnemy || m_nFormationType != 0 || m_nState != STATE_MOVING)
        return;
    CForm* pEnemyForm = m_pEnemy->GetForm();
    if (pEnemyForm && pEnemyForm->GetState() == STATE_MOVING)
        return;
    const MovementVertex* pOwn = GetCell();
    const MovementVertex* pTheirs = m_pEnemy->GetCell();
    if (!pOwn || !pTheirs)
        return;
    const float dx = static_cast<float>(pOwn->x) - static_cast<float>(pTheirs->x);
    const float dy = static_cast<float>(pOwn->y) - static_cast<float>(pTheirs->y);
    const float fDistance = std::sqrt(dx * dx + dy * dy);
    const CConstArray& c = *gpConstArray;
    if (fDistance > c.GetFloat(FORM_ELLENSEG_FELE_GYORSITAS_KEZDOTAVOLSAG))
        return;
    // The bonus is greatest within 200 and fades with distance. With a constant of 0.5 the speed
    // is multiplied by 1.5 at 200 or nearer, by 1.25 at 400 and by 1.1 at 1000. The lower bound
    // also keeps a distance of 0 from dividing.
    m_fSpeed = m_fSpeed * (c.GetFloat(FORM_ELLENSEG_FELE_GYORSITAS_MAX_GYORSITAS_SZORZO) * 200.0f /
                               std::max(fDistance, 200.0f) +
                           1.0f);
}

void CForm::ApplyFatigueSpeed()
{
    // Tiredness does not slow a routed form.
    if (m_nState == STATE_ROUTED)
        return;
    const CConstArray& c = *gpConstArray;
    const int nPer = c.GetInt(UNIT_FARADTSAG_SEBESSEG_CSOKKENTES_ENNYI_SZAZALEKONKENT);
    // Whole steps count: at 65 percent vigour, with a step of 10 and 5 percent for each, 3 steps
    // leave 85 percent of the speed. A step constant of zero turns the slowing off instead of
    // dividing by it.
    const int nSteps = nPer != 0 ? (100 - GetVigourPercent()) / nPer : 0;
    const int nPercent = 100 - c.GetInt(UNIT_FARADTSAG_SEBESSEG_CSOKKENTES_ENNYIVEL) * nSteps;
    m_fSpeed = m_fSpeed * static_cast<float>(nPercent) / 100.0f;
}

// Light

void CForm::SetLight(float fDiffR, float fDiffG, float fDiffB, float fDiffA, float fSpecR, float fSpecG, float fSpecB,
                     float fSpecA, float fRange, float fAttenuation0, float fExtension, bool bShake)
{
    C_Engine* pEngine = Engine();
    if (!pEngine)
        return;
    D3DLIGHT9Ext light;
    // A negative number means the form has no light yet. Otherwise the existing light is read
    // first, so settings not written below, such as the shake when bShake is false, keep their
    // values.
    if (m_nLightId < 0)
        m_nLightId = pEngine->GetNextFreeLightID();
    else
        pEngine->GetLight(m_nLightId, light);
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {fDiffR, fDiffG, fDiffB, fDiffA};
    light.Specular = {fSpecR, fSpecG, fSpecB, fSpecA};
    light.Range = fRange;
    light.Attenuation0 = fAttenuation0;
    light.SetFormLight(fExtension * 0.1f);
    if (bShake)
    {
        constexpr float kShake[D3DLIGHT9Ext::SHAKE_PARAMS] = {80.0f, 50.0f, 40.0f, 70.0f, 30.0f, 10.0f};
        for (int i = 0; i < D3DLIGHT9Ext::SHAKE_PARAMS; ++i)
            light.SetShakeParam(i, kShake[i]);
    }
    const VECTOR& vPos = GetPosition();
    // The height comes from the ground under the form plus a constant, not from the form's own z.
    light.Position = D3DXVECTOR3(vPos.x, vPos.y, NetHeight(vPos.x, vPos.y) + gpConstArray->GetFloat(CSAPATFENY_MAGASSAG));
    pEngine->SetLight(m_nLightId, light);
    pEngine->SetLightEnabled(m_nLightId, true);
}

void CForm::UpdateLight()
{
    C_Engine* pEngine = Engine();
    D3DLIGHT9Ext light;
    // A form that was never given a light leaves here. For the others the light is read, moved and
    // written back whole, so its colour and range survive.
    if (m_nLightId < 0 || !pEngine || !pEngine->GetLight(m_nLightId, light))
        return;
    const VECTOR& vPos = GetPosition();
    light.Position = D3DXVECTOR3(vPos.x, vPos.y, NetHeight(vPos.x, vPos.y) + gpConstArray->GetFloat(CSAPATFENY_MAGASSAG));
    pEngine->SetLight(m_nLightId, light);
}
