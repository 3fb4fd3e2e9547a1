// The player's side of an order: the acknowledgement, the hand-over to the army or form that
// carries it out, and the orders the player carries out itself because they concern several
// forms (uniting, moving together, attacking together), spells and form switches.

#include "system/forces/players/Player.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/PlayerShared.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/FormationLayout.h"
#include "system/spells/Magic.h"
#include "system/spells/MagicStore.h"

#include <cmath>

namespace
{

// One unit, the form's representative, decides for the whole form, so a mixed form counts wholly
// as one kind. A null form or one without a representative is no shooter, and so PlaceFormGroup
// puts it in the front line and SynchronisedAttack prefers it as lead.
bool IsShooterForm(const CForm* pForm)
{
    const CUnit* pRep = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    return pRep && pRep->m_Properties.m_nFightKind == 2;
}

// Rejects null as well as dead and routed forms, so callers can pass list entries unchecked.
// AttackWithForms uses it both for the victim and for picking the attackers of a joint attack.
bool IsUsableForm(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

// Works on its own copy and drops the height, so the result is a direction on the ground. A vector
// of zero length comes back as zero instead of being divided by zero: (3, 4, 7) gives (0.6, 0.8,
// 0), while (0, 0, 7) gives (0, 0, 0).
VECTOR Normalised2D(VECTOR v)
{
    v.z = 0.0f;
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y);
    if (fLength > 0.0f)
        v *= 1.0f / fLength;
    return v;
}

// Types whose acknowledgement is the move sound, and those whose is the attack sound.
bool IsMoveAcknowledged(ULONG nType)
{
    return nType == CT_SEREGMOVE || nType == CT_FORMMOVE || nType == CT_FORMPATROL || nType == CT_MULTIFORMMOVE;
}

// The automatic attack orders, CT_FORMAUTOATTACKFORM and CT_FORMAUTOATTACKOBJECT, are absent from
// the list and therefore stay silent. A new attack type makes no sound until it is added here.
bool IsAttackAcknowledged(ULONG nType)
{
    switch (nType)
    {
    case CT_SEREGATTACKPOS:
    case CT_SEREGATTACKSEREG:
    case CT_SEREGATTACKFORM:
    case CT_FORMATTACKPOS:
    case CT_FORMATTACKFORM:
    case CT_FORMATTACKOBJECT:
    case CT_MULTIFORMATTACKFORM:
    case CT_MULTIFORMATTACKPOS:
        return true;
    default:
        return false;
    }
}

// Which store receives a spell, by its ID.
enum class ESpellStore
{
    None,
    TargetForm,
    Hero,
    Player,
    Enemies
};

// Hands the spell to the store; one that the store does not keep is freed here, since
// nothing else holds it.
void GiveSpell(CMagicStoreHolder& holder, void* pCaster, CMagic* pSpell, bool bByForm)
{
    holder.AddMagic(pCaster, pSpell, bByForm);
    // Whether the store kept the spell is judged by pointer after the add: only this very object
    // in the list counts, not another spell with the same ID.
    const CMagicStore* pStore = holder.GetMagicStore();
    for (int i = 0; i < pStore->GetCount(); ++i)
        if (pStore->GetAt(i) == pSpell)
            return;
    delete pSpell;
}

// Both ends of a range belong to it, and the ranges do not overlap, so the order of the tests does
// not matter. For example 22 goes to the hero, 25 to the target form, 30 to the player and 73 to
// the enemies, while 100 matches nothing and gives None, upon which ActivateMagic frees the spell.
// A new spell ID needs an entry here to have any effect.
ESpellStore StoreForSpell(int nId)
{
    const auto within = [nId](int a, int b) { return nId >= a && nId <= b; };
    if (nId == 10 || within(24, 27) || within(64, 67) || nId == 144 || nId == 145 || nId == 211 || within(213, 222) ||
        within(260, 262) || nId == 300 || within(302, 308))
        return ESpellStore::TargetForm;
    if (within(20, 23) || within(60, 63) || within(271, 274))
        return ESpellStore::Hero;
    if (within(28, 35) || within(68, 71) || within(76, 87) || within(263, 270) || within(275, 282))
        return ESpellStore::Player;
    if (within(72, 75))
        return ESpellStore::Enemies;
    return ESpellStore::None;
}
} // namespace

// Dispatch

void CPlayer::ExecuteCommand(CCommandItem item, bool bClearStack)
{
    // Only orders of the player at this machine are acknowledged; those of the other players run
    // through here silently. A missing core, shell or sound manager merely means no sound.
    if (gpCore && m_nPlayerIndex == gpCore->GetLocalPlayerIndex())
    {
        IShellServices* pShell = GetShellServices();
        CQBSoundManager* pSounds = pShell ? pShell->GetSoundManager() : nullptr;
        if (pSounds && IsMoveAcknowledged(item.cmdType))
            pSounds->PlaySound(item.fRunning ? SOUND_MOVE_RUNNING : SOUND_MOVE);
        else if (pSounds && IsAttackAcknowledged(item.cmdType))
            pSounds->PlaySound(item.fRunning ? SOUND_ATTACK_RUNNING : SOUND_ATTACK);
    }

    // An order moves or regroups only its own player's forces: a forged or stale one that
    // names another side's forms is refused before anything happens.
    const bool bForeignArmy = item.pSourceArmy && item.pSourceArmy->GetPlayer() != this;
    // Only the source army and source form are compared here. The target lists may rightly name
    // enemies, so each handler for several forms checks ownership itself, knowing which entries
    // are its own forces and which are the target.
    const bool bForeignForm = item.pSourceForm && item.pSourceForm->GetPlayer() != this;
    if (bForeignArmy || bForeignForm)
    {
        CoreLog(LOG_KERNEL, 0, "CPlayer::ExecuteCommand: %s of player %d names a force of another player, refused",
                item.GetTypeName().GetString(), m_nPlayerIndex);
        return;
    }

    switch (item.cmdType)
    {
    case CT_SEREGCREATE:
        // The check comes before CreateArmy, because a refusal after it would leave an empty army
        // in the player's list.
        if (!OwnsAll(item.aTargetForms))
        {
            CoreLog(LOG_KERNEL, 0, "CPlayer::ExecuteCommand: %s of player %d names forms of another player, refused",
                    item.GetTypeName().GetString(), m_nPlayerIndex);
            return;
        }
        CreateArmy()->ExecuteCommand(item, __FILE__, __LINE__, bClearStack);
        return;
    case CT_SEREGDESTROY:
        if (CArmy* pArmy = item.pSourceArmy)
        {
            // The army carries out its own dissolution while it still exists, and only then is it
            // deleted. The order's pSourceArmy must not be used after DeleteArmy.
            pArmy->ExecuteCommand(item, __FILE__, __LINE__, bClearStack);
            DeleteArmy(pArmy);
        }
        return;
    case CT_SEREGMOVE:
    case CT_SEREGSTOP:
    case CT_SEREGHOLD:
    case CT_SEREGATTACKPOS:
    case CT_SEREGATTACKSEREG:
    case CT_SEREGATTACKFORM:
    case CT_SEREGREARRANGE:
    case CT_SEREGEXPANDAAR:
        ExecuteArmyCommand(item, bClearStack);
        return;
    case CT_FORMMOVE:
    case CT_FORMSTOP:
    case CT_FORMHOLD:
    case CT_FORMHOLDTIME:
    case CT_FORMATTACKPOS:
    case CT_FORMATTACKFORM:
    case CT_FORMCAMP:
    case CT_FORMPATROL:
    case CT_FORMREARRANGE:
    case CT_FORMAUTOATTACKFORM:
    case CT_FORMATTACKOBJECT:
    case CT_FORMAUTOATTACKOBJECT:
    case CT_FORMVARFALUP:
    case CT_FORMVARFALOSTROM:
        ExecuteFormCommand(item, bClearStack);
        return;
    case CT_FORMUNITE:
        UniteForms(item);
        return;
    case CT_MULTIFORMMOVE:
        MoveForms(item, bClearStack);
        return;
    case CT_MULTIFORMATTACKFORM:
    case CT_MULTIFORMATTACKPOS:
        AttackWithForms(item, bClearStack);
        return;
    case CT_ACTIVATEMAGIC:
    case CT_ACTIVATEFORMMAGIC:
    case CT_DEACTIVATEFORMMAGIC:
        ActivateMagic(item);
        return;
    case CT_SWITCHFORMFLAG:
        SwitchFormFlag(item);
        return;
    default:
        // Dividing and freezing change nothing here; types above the list are nothing.
        return;
    }
}

void CPlayer::ExecuteArmyCommand(const CCommandItem& item, bool bClearStack)
{
    if (item.pSourceArmy)
        item.pSourceArmy->ExecuteCommand(item, __FILE__, __LINE__, bClearStack);
}

void CPlayer::ExecuteFormCommand(const CCommandItem& item, bool bClearStack)
{
    if (item.pSourceForm)
        item.pSourceForm->ExecuteCommand(item, __FILE__, __LINE__, bClearStack, true);
}

// Null entries and an empty list pass, so a true result does not mean that the entries can be
// dereferenced; callers still have to skip the null ones.
bool CPlayer::OwnsAll(const AArray<CForm*>& aForms) const
{
    for (const CForm* pForm : aForms)
        if (pForm && pForm->GetPlayer() != this)
            return false;
    return true;
}

// Uniting

void CPlayer::UniteForms(const CCommandItem& item)
{
    // Just the first two forms of the list are united; further entries are ignored.
    if (item.aTargetForms.GetCount() < 2)
        return;
    CForm* pA = item.aTargetForms[0];
    CForm* pB = item.aTargetForms[1];
    if (!pA || !pB)
        return;
    // A form united with itself would move its soldiers into their own list and rout.
    if (pA == pB || pA->GetPlayer() != this || pB->GetPlayer() != this)
    {
        CoreLog(LOG_KERNEL, 0, "CPlayer::UniteForms: forms %d and %d of player %d cannot be united, refused",
                pA->GetIndex(), pB->GetIndex(), m_nPlayerIndex);
        return;
    }
    // Forms that belong to an army are left alone, as are dead ones. These refusals, like those
    // for type and capacity below, are silent, since a form may have died or joined an army
    // between the giving of the order and its frame.
    if (pA->IsDead() || pB->IsDead() || pA->GetArmy() || pB->GetArmy())
        return;
    const CUnit* pRepA = pA->GetRepresentativeUnit();
    const CUnit* pRepB = pB->GetRepresentativeUnit();
    if (!pRepA || !pRepB || pRepA->m_Properties.m_eType != pRepB->m_Properties.m_eType)
        return;
    const SFormationLayout* pRecord = pA->GetTemplate();
    // The limit is the capacity of the first form's layout, as that is the form that UniteWith is
    // called on. With a capacity of 40, forms of 25 and 15 living units may unite, but 25 and 16
    // may not. Dead units do not count.
    if (!pRecord || pA->GetLivingUnitCount() + pB->GetLivingUnitCount() > pRecord->m_nCapacity)
        return;
    pA->UniteWith(pB);
}

// Moving several forms

float CPlayer::GetGroupSpeed(const CCommandItem& item) const
{
    // A single form has nobody to keep pace with, so it keeps its own speed, which the callers
    // pass on as -1.
    if (item.aTargetForms.GetCount() < 2)
        return -1.0f;
    float fSlowest = 0.0f;
    float fFastest = 0.0f;
    bool bAny = false;
    for (const CForm* pForm : item.aTargetForms)
    {
        if (!pForm)
            continue;
        const SFormationLayout* pRecord = pForm->GetTemplate();
        const int nModifier = pRecord ? pRecord->m_nSpeedPercent : 0;
        // The layout's percentage is added to the form's base speed, and running doubles the
        // result. A base of 10 with +20 percent gives 12 walking and 24 running. Without a layout
        // the base speed stands.
        float fSpeed = pForm->GetSpeed() * static_cast<float>(100 + nModifier) * 0.01f;
        if (item.fRunning)
            fSpeed *= 2.0f;
        // The first form found sets both bounds; bAny keeps the initial zeros from being taken for
        // a slowest speed.
        if (!bAny || fSpeed < fSlowest)
            fSlowest = fSpeed;
        if (!bAny || fSpeed > fFastest)
            fFastest = fSpeed;
        bAny = true;
    }
    if (!bAny)
        return -1.0f;
    // Forms of similar speed all take the slowest one, which each of them can keep. With speeds of
    // 10 and 12 and a permitted difference of 3 the group moves at 10; with a permitted difference
    // of 1 the result is -1 and each goes at its own pace. As running doubles the speeds, it
    // doubles the difference compared here too.
    if (fFastest - fSlowest <= gpConstArray->GetFloat(PLAYER_MULTIFORM_SPEED_SYNCHRONIZE_MAX_SPEED_DIFF))
        return fSlowest;
    return -1.0f;
}

// The order is taken by value because a missing facing may be filled in below before
// PlaceFormGroup reads it. The group order itself is never handed on: each form receives a
// CT_FORMMOVE of its own with the common speed and running flag.
void CPlayer::MoveForms(CCommandItem item, bool bClearStack)
{
    if (item.aTargetForms.GetCount() == 0 || item.aTargetPlaces.GetCount() == 0 || !item.aTargetPlaces[0])
        return;
    if (!OwnsAll(item.aTargetForms))
    {
        CoreLog(LOG_KERNEL, 0, "CPlayer::MoveForms: the order of player %d names forms of another player, refused",
                m_nPlayerIndex);
        return;
    }
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return;
    const VECTOR vCentre = GetCentre(item.aTargetForms);
    const float fSpeed = GetGroupSpeed(item);
    const VECTOR vPlace = item.aTargetPlaces[0]->GetPosition();

    const auto order = [&](CForm* pForm, MovementVertex* pCell) {
        CCommandItem move = CCommandItem::Make(CT_FORMMOVE, item.pPlayer, pForm);
        move.vDirection = item.vDirection;
        move.fRunning = item.fRunning;
        move.flSpeed = fSpeed;
        move.aTargetPlaces.Add(pCell);
        pForm->ExecuteCommand(move, __FILE__, __LINE__, bClearStack, true);
    };

    // A zero direction means that no facing was ordered. Each form then keeps its offset from the
    // centre: with the centre at (100, 100) and the place at (500, 500), a form at (130, 90) is
    // sent to (530, 490).
    if (item.vDirection.x == 0.0f && item.vDirection.y == 0.0f && item.vDirection.z == 0.0f)
    {
        // The forms keep their places around their centre, unless one of them would leave
        // the net: then they line up facing north instead.
        AArray<MovementVertex*> aCells;
        bool bAllOnNet = true;
        for (CForm* pForm : item.aTargetForms)
        {
            MovementVertex* pCell = nullptr;
            if (pForm)
                pCell = pNet->GetCellAt(vPlace.x + pForm->GetPosition().x - vCentre.x,
                                        vPlace.y + pForm->GetPosition().y - vCentre.y);
            if (pForm && !pCell)
                bAllOnNet = false;
            // A null form adds a null cell, so that aCells stays in step with aTargetForms. No
            // order goes out in this loop, because a later form may still turn out to be off the
            // net, and then all of them must line up instead.
            aCells.Add(pCell);
        }
        if (bAllOnNet)
        {
            for (int i = 0; i < item.aTargetForms.GetCount(); ++i)
                if (item.aTargetForms[i])
                    order(item.aTargetForms[i], aCells[i]);
            return;
        }
        item.vDirection = VECTOR(0.0f, 1.0f, 0.0f);
    }

    const AArray<VECTOR> aPositions = PlaceFormGroup(item);
    for (int i = 0; i < item.aTargetForms.GetCount() && i < aPositions.GetCount(); ++i)
    {
        CForm* pForm = item.aTargetForms[i];
        if (!pForm)
            continue;
        // A form whose slot has no cell gets no order and carries on with what it was doing.
        if (MovementVertex* pCell = pNet->GetCellAt(aPositions[i].x, aPositions[i].y))
            order(pForm, pCell);
    }
}

// Builds up to two lines, the shooters behind the others, and then turns each slot into a cell
// that the form can reach. The result holds one position per entry of aTargetForms, in the same
// order, and MoveForms pairs the two by index. It is empty without a net or a place.
AArray<VECTOR> CPlayer::PlaceFormGroup(const CCommandItem& item)
{
    AArray<VECTOR> aResult;
    C_Halo* pNet = BattleNet();
    if (!pNet || item.aTargetPlaces.GetCount() == 0 || !item.aTargetPlaces[0])
        return aResult;
    MovementVertex* pPlace = item.aTargetPlaces[0];
    const VECTOR vPlace = pPlace->GetPosition();

    AArray<CForm*> aShooters;
    AArray<CForm*> aOthers;
    float fShooterDepth = -1.0f;
    float fOtherDepth = -1.0f;
    for (CForm* pForm : item.aTargetForms)
    {
        if (!pForm)
            continue;
        const float fDepth = pForm->GetDepth();
        if (IsShooterForm(pForm))
        {
            aShooters.Add(pForm);
            fShooterDepth = std::max(fShooterDepth, fDepth);
        }
        else
        {
            aOthers.Add(pForm);
            fOtherDepth = std::max(fOtherDepth, fDepth);
        }
    }

    // The shooters stand behind the others, by half of both depths and a margin.
    VECTOR vBack = Normalised2D(item.vDirection);
    vBack *= -1.0f;
    // The distance runs from the middle of one line to the middle of the other, hence half of each
    // depth. With others 60 deep and shooters 40 deep, the shooters stand 50 + 20 = 70 behind the
    // ordered place. The deepest form of each kind counts.
    const float fBehind = (fOtherDepth + fShooterDepth) * 0.5f + 20.0f;
    VECTOR vShooterPlace = vPlace;
    vShooterPlace.x += vBack.x * fBehind;
    vShooterPlace.y += vBack.y * fBehind;
    MovementVertex* pShooterCell = aShooters.GetCount() > 0 ? pNet->GetCellAt(vShooterPlace.x, vShooterPlace.y) : nullptr;

    AArray<VECTOR> aShooterSlots;
    // When the place behind lies off the net, the shooters join the others in one line. This has
    // to happen before the others are lined up, or the shooters would have no slots and the
    // spacing would ignore their width.
    if (pShooterCell)
        aShooterSlots = LineUpForms(aShooters, pShooterCell, item.vDirection);
    else
        for (CForm* pForm : aShooters)
            aOthers.Add(pForm);
    const AArray<VECTOR> aOtherSlots = LineUpForms(aOthers, pPlace, item.vDirection);

    for (CForm* pForm : item.aTargetForms)
    {
        if (!pForm)
        {
            // A null form still takes an entry, or all positions after it would move to the wrong
            // forms.
            aResult.Add(vPlace);
            continue;
        }
        VECTOR vSlot = vPlace;
        // Without a shooter cell the shooters have been appended to aOthers, so the search goes
        // straight to that list.
        int nAt = pShooterCell ? aShooters.Find(pForm) : -1;
        if (nAt >= 0 && nAt < aShooterSlots.GetCount())
            vSlot = aShooterSlots[nAt];
        else if ((nAt = aOthers.Find(pForm)) >= 0 && nAt < aOtherSlots.GetCount())
            vSlot = aOtherSlots[nAt];
        // A slot off the net falls back to the middle of the shooters' line if there is one, else
        // to the ordered place. If the form can reach nothing from there, the ordered place is
        // used, so every form gets a position.
        MovementVertex* pCell = pNet->GetCellAt(vSlot.x, vSlot.y);
        if (!pCell)
            pCell = pShooterCell ? pShooterCell : pPlace;
        MovementVertex* pAim = pForm->FindReachableTargetCell(pCell);
        if (!pAim)
            pAim = pPlace;
        aResult.Add(pAim->GetPosition());
    }
    return aResult;
}

// The list must hold no null forms, since each is dereferenced. The returned slots follow the
// order of aForms.
AArray<VECTOR> CPlayer::LineUpForms(const AArray<CForm*>& aForms, MovementVertex* pPlace, const VECTOR& vFacing) const
{
    AArray<VECTOR> aSlots;
    const int n = aForms.GetCount();
    if (n == 0 || !pPlace)
        return aSlots;
    int nWidest = 0;
    for (const CForm* pForm : aForms)
        nWidest = std::max(nWidest, static_cast<int>(pForm->GetFrontage()));
    // The widest form sets the spacing for all. Both the frontage and the spacing are cut to whole
    // numbers: a frontage of 45.7 counts as 45, and with a factor of 1.5 the spacing is 67.
    int nSpacing = static_cast<int>(static_cast<float>(nWidest) * gpConstArray->GetFloat(FORM_EGYMAS_MELLE_RENDEZES_TAVOLSAGSZORZO));
    if (n == 1)
        nSpacing = 0;
    const float s = static_cast<float>(nSpacing);
    float fAngle = SimMath::atan2(vFacing.y, vFacing.x);
    if (fAngle < 0.0f)
        fAngle += TWO_PI;
    // The line runs across the facing, a quarter turn from it; the angle is brought back below a
    // full turn afterwards.
    fAngle += HALF_PI;
    if (fAngle >= TWO_PI)
        fAngle -= TWO_PI;
    AArray<VECTOR> aCandidates;
    for (int i = 0; i < n; ++i)
    {
        // The slots lie evenly around the place before they are turned. With a spacing of 100,
        // three forms get -100, 0 and 100, and two forms get -50 and 50.
        VECTOR vSlot(static_cast<float>(i) * s - static_cast<float>(n) * s * 0.5f + s * 0.5f, 0.0f, 0.0f);
        RotateAroundZ(vSlot, fAngle);
        vSlot.x += static_cast<float>(pPlace->x);
        vSlot.y += static_cast<float>(pPlace->y);
        aCandidates.Add(vSlot);
    }
    AArray<VECTOR> aFrom;
    for (const CForm* pForm : aForms)
        aFrom.Add(pForm->GetPosition());
    AArray<int> aPairs;
    // The slots are dealt out by the forms' present positions rather than by their order in the
    // list; aPairs[k] is the slot of form k. If no assignment comes about, the slots are used in
    // list order, which still gives each form one of its own.
    if (!AssignByDistance(aFrom, aCandidates, aPairs))
        return aCandidates;
    for (int k = 0; k < n; ++k)
        aSlots.Add(aCandidates[aPairs[k]]);
    return aSlots;
}

// Attacking with several forms

void CPlayer::AttackWithForms(const CCommandItem& item, bool bClearStack)
{
    const float fMaxGap = gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MAX_KEZDO_TAVOLSAG_CSAPATOK_KOZOTT);
    const float fMinStart = gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MIN_KEZDO_TAVOLSAG_CELPONTTOL);
    const float fSpeed = GetGroupSpeed(item);
    if (item.aTargetForms.GetCount() == 0)
        return;
    MovementVertex* pTarget = nullptr;
    AArray<CForm*> aAttackers;
    const bool bAttackForm = item.cmdType == CT_MULTIFORMATTACKFORM;
    if (bAttackForm)
    {
        // In an attack on a form the first entry of aTargetForms is the victim and the attackers
        // start at 1. In an attack on a place all entries are attackers.
        // RemoveFromMultiFormAttacks relies on the same layout.
        CForm* pVictim = item.aTargetForms[0];
        if (!IsUsableForm(pVictim))
            return;
        pTarget = pVictim->GetCell();
        for (int i = 1; i < item.aTargetForms.GetCount(); ++i)
            aAttackers.Add(item.aTargetForms[i]);
    }
    else
    {
        if (item.aTargetPlaces.GetCount() == 0)
            return;
        pTarget = item.aTargetPlaces[0];
        aAttackers = item.aTargetForms;
    }
    // Only the attackers are checked for ownership, as the victim normally belongs to another
    // side.
    if (!pTarget || !OwnsAll(aAttackers))
    {
        if (pTarget)
            CoreLog(LOG_KERNEL, 0, "CPlayer::AttackWithForms: the order of player %d names forms of another player, refused",
                    m_nPlayerIndex);
        return;
    }

    // The forms attack together only if the target cell lacks the bypass road flag, each attacker
    // is still farther from it than the minimum, and no two attackers are farther apart than the
    // permitted gap. Otherwise each one attacks for itself. A null attacker also rules out the
    // joint attack, which is why the next loop may dereference every entry.
    bool bGroup = (pTarget->flags & MovementVertex::FLAG_BYPASS_ROAD) == 0;
    for (int i = 0; bGroup && i < aAttackers.GetCount(); ++i)
        if (!aAttackers[i] || C_Halo::GetCellDistance(aAttackers[i]->GetCell(), pTarget) <= fMinStart)
            bGroup = false;
    // Every pair counts, not just neighbours: with a permitted gap of 200, three forms in a row
    // 150 apart fail, because the outer two are 300 apart.
    for (int i = 0; bGroup && i < aAttackers.GetCount(); ++i)
        for (int j = 0; bGroup && j < aAttackers.GetCount(); ++j)
            if (i != j && aAttackers[i]->GetDistanceToForm(aAttackers[j]) > fMaxGap)
                bGroup = false;

    if (bGroup)
    {
        AArray<CForm*> aLiving;
        for (CForm* pForm : aAttackers)
            if (IsUsableForm(pForm))
                aLiving.Add(pForm);
        if (aLiving.GetCount() == 0)
            return;
        SynchronisedAttack(item, aLiving, pTarget, bClearStack, fSpeed, !bAttackForm);
        // Only a joint attack on a form is remembered, since its victim can move and
        // ReissueMultiFormAttacks then aims anew. The whole order is kept, victim first.
        if (bAttackForm)
            if (CPlayer* pOwner = aLiving[0]->GetPlayer())
                pOwner->m_aMultiFormAttacks.Add(item);
        return;
    }
    for (CForm* pForm : aAttackers)
    {
        if (!pForm)
            continue;
        CCommandItem single = MakeSingleFormAttack(item, pForm);
        single.flSpeed = fSpeed;
        pForm->ExecuteCommand(single, __FILE__, __LINE__, bClearStack, true);
    }
}

// Translates the group order for one form, which must not be null. The speed is not set here; both
// callers fill in flSpeed afterwards.
CCommandItem CPlayer::MakeSingleFormAttack(const CCommandItem& item, CForm* pForm) const
{
    const bool bAtForm = item.cmdType == CT_MULTIFORMATTACKFORM;
    CCommandItem attack = pForm->OrderToItself(bAtForm ? CT_FORMATTACKFORM : CT_FORMATTACKPOS);
    attack.fRunning = item.fRunning;
    attack.vDirection = item.vDirection;
    if (bAtForm)
    {
        if (item.aTargetForms.GetCount() > 0)
            attack.aTargetForms.Add(item.aTargetForms[0]);
    }
    else if (item.aTargetPlaces.GetCount() > 0)
        attack.aTargetPlaces.Add(item.aTargetPlaces[0]);
    return attack;
}

void CPlayer::SynchronisedAttack(const CCommandItem& item, const AArray<CForm*>& aAttackers, MovementVertex* pTarget,
                                 bool bClearStack, float flSpeed, bool bAttackPlace)
{
    // The lead: a form that is not a shooter before any shooter, then the nearest, the
    // first of equal ones.
    CForm* pLead = nullptr;
    bool bLeadShooter = false;
    float fLeadDistance = 0.0f;
    for (CForm* pForm : aAttackers)
    {
        const bool bShooter = IsShooterForm(pForm);
        const float d = C_Halo::GetCellDistance(pForm->GetCell(), pTarget);
        if (bShooter && pLead && !bLeadShooter)
            continue;
        // A non-shooter takes the lead from a shooter even when it is farther away. With a shooter
        // at 50, a non-shooter at 80, another at 60 and a shooter at 10, in that order, the lead
        // passes from the first to the second to the third, and the last is skipped.
        if (!pLead || d < fLeadDistance || (bLeadShooter && !bShooter))
        {
            pLead = pForm;
            bLeadShooter = bShooter;
            fLeadDistance = d;
        }
    }
    if (!pLead)
        return;

    const VECTOR vTarget = pTarget->GetPosition();
    // The approach point lies on the line from the target to the lead, at a fixed distance from
    // the target. With the target at (0, 0), the lead at (300, 400) and a distance of 100 it is
    // (60, 80).
    VECTOR v = pLead->GetPosition() - vTarget;
    v = Normalised2D(v);
    VECTOR vApproach = vTarget;
    vApproach.x += v.x * gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MEGKOZELITESI_TAVOLSAG);
    vApproach.y += v.y * gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MEGKOZELITESI_TAVOLSAG);

    C_Halo* pNet = BattleNet();
    for (CForm* pForm : aAttackers)
    {
        VECTOR vPoint = vApproach;
        // The others keep their offset from the lead, so the group arrives in the arrangement it
        // has now. If the lead goes to (500, 0), a form standing 80 to its right goes to (580, 0).
        if (pForm != pLead)
            vPoint += pForm->GetPosition() - pLead->GetPosition();
        const bool bApproach = AdjustApproachPoint(pForm, pTarget, vPoint);
        CCommandItem attack = MakeSingleFormAttack(item, pForm);
        attack.flSpeed = flSpeed;
        MovementVertex* pCell = bApproach && pNet ? pNet->GetCellAt(vPoint.x, vPoint.y) : nullptr;
        // Without a usable approach point or a cell at it, the form attacks directly.
        if (!pCell)
        {
            pForm->ExecuteCommand(attack, __FILE__, __LINE__, bClearStack, true);
            continue;
        }
        // The attack waits behind the walk to the approach point.
        pForm->ExecuteCommand(attack, __FILE__, __LINE__, bClearStack, false);
        // The walk is copied from the attack to share its speed and running flag. In an attack on
        // a place it is itself an attack on the approach cell. It carries no facing; the ordered
        // one stays with the attack.
        CCommandItem walk = attack;
        walk.pPlayer = pForm->GetPlayer();
        walk.cmdType = bAttackPlace ? CT_FORMATTACKPOS : CT_FORMMOVE;
        walk.pSourceForm = pForm;
        walk.aTargetPlaces.RemoveAll();
        walk.aTargetPlaces.Add(pCell);
        walk.vDirection = VECTOR();
        // The clear flag must be false here: the older orders were already dealt with when the
        // attack was given, and clearing again would throw out that waiting attack.
        pForm->ExecuteCommand(walk, __FILE__, __LINE__, false, true);
    }
}

// Moves vPoint in place and drops its height. True means that the form should walk to the point
// first. False means that it stands on the point already or would have to step past itself, and
// the caller then ignores vPoint.
bool CPlayer::AdjustApproachPoint(CForm* pForm, MovementVertex* pTarget, VECTOR& vPoint) const
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    const SWeaponDesc* pWeapon = pRep ? pRep->GetCurrentWeapon() : nullptr;
    const float fFactor = gpConstArray->GetFloat(UNIT_MULTIFORMATTACK_IJASZ_FEGYVERRANGE_SZORZO_MOZGASHOZ);
    const float fRangeSq = pWeapon ? pWeapon->m_fRangeSquared : 0.0f;
    // Compared in squares, so no root is needed: a factor of 0.8 and a range of 500 give 0.64 *
    // 250000 = 160000, a distance of 400. Without a weapon the limit is 0, and the point is
    // accepted unmoved.
    const float fLimit = fFactor * fFactor * fRangeSq;
    const VECTOR vTarget(static_cast<float>(pTarget->x), static_cast<float>(pTarget->y), 0.0f);
    vPoint.z = 0.0f;
    VECTOR vFormPos = pForm->GetPosition();
    vFormPos.z = 0.0f;
    VECTOR vStep = vFormPos - vPoint;
    if (vStep.x == 0.0f && vStep.y == 0.0f)
        return false;
    vStep = Normalised2D(vStep);
    // Steps are 100 long. With a limit of 400, a point 150 from the target and the form 1000 away
    // on the same line, the point moves to 250, 350 and 450 and stops there.
    vStep *= 100.0f;
    // Stepping towards the form stops once the point lies beyond its weapon's reach of the
    // target; one step more than that would carry the point past the form itself.
    for (int nGuard = 0; nGuard < 100000; ++nGuard)
    {
        const float dx = vPoint.x - vTarget.x;
        const float dy = vPoint.y - vTarget.y;
        if (dx * dx + dy * dy >= fLimit)
            return true;
        const VECTOR vNext = vPoint + vStep;
        const float fAngle = WrapAngle(AngleBetween2D(vPoint.x - vFormPos.x, vPoint.y - vFormPos.y, vNext.x - vFormPos.x,
                                                      vNext.y - vFormPos.y));
        // Seen from the form, the point stays in the same direction until a step carries it past
        // the form; then the direction flips by half a turn.
        if (std::fabs(fAngle) > 0.1f)
            return false;
        vPoint = vNext;
    }
    return false;
}

void CPlayer::ReissueMultiFormAttacks()
{
    // The list is copied and emptied first, because AttackWithForms appends to it each attack that
    // is still carried out jointly. An attack whose victim is dead or routed, or whose forms no
    // longer meet the conditions for a joint one, thereby drops out of the list.
    const AArray<CCommandItem> aAttacks = m_aMultiFormAttacks;
    m_aMultiFormAttacks.RemoveAll();
    for (const CCommandItem& item : aAttacks)
        AttackWithForms(item, true);
}

void CPlayer::RemoveFromMultiFormAttacks(CForm* pForm)
{
    for (int i = 0; i < m_aMultiFormAttacks.GetCount();)
    {
        AArray<CForm*>& aForms = m_aMultiFormAttacks[i].aTargetForms;
        const int nAt = aForms.GetCount() > 0 ? aForms.Find(pForm) : -1;
        // The first entry is the victim, and without it the whole attack is pointless. After a
        // removal the next attack slides into position i, so i must not advance.
        if (nAt == 0)
        {
            m_aMultiFormAttacks.RemoveAt(i);
            continue;
        }
        if (nAt > 0)
        {
            aForms.RemoveAt(nAt);
            // One entry left means the victim alone. From {V, A, B}, taking out A leaves {V, B}
            // and the attack stays; taking out B as well ends it.
            if (aForms.GetCount() <= 1)
            {
                m_aMultiFormAttacks.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
}

// Spells and switches

void CPlayer::ActivateMagic(const CCommandItem& item)
{
    CForm* pSource = item.pSourceForm;
    if (!pSource)
        return;
    // Switching off works by ID alone and needs no spell object, so it is handled before the test
    // of pMagic.
    if (item.cmdType == CT_DEACTIVATEFORMMAGIC)
    {
        pSource->RemoveMagic(item.nDeactivateMagicID);
        pSource->m_aActiveSpellIds.Remove(item.nDeactivateMagicID);
        return;
    }
    CMagic* pSpell = item.pMagic;
    if (!pSpell)
        return;
    const bool bByForm = item.cmdType == CT_ACTIVATEFORMMAGIC;
    // The caster is the form itself or its hero, depending on the order type.
    void* pCaster = bByForm ? static_cast<void*>(pSource) : static_cast<void*>(pSource->GetHero());
    // Casts of active spells that are not switchable set the time of the last cast and are noted
    // with the form. This comes before the spell is handed over, since GiveSpell may free it.
    if (pSpell->IsActive() && !pSpell->IsSwitchable())
    {
        m_dwTimeOfLastSpellCast = gpCore && gpCore->GetTimeLog() ? gpCore->GetTimeLog()->GetGameTime() : 0;
        pSource->RecordSpellUse(static_cast<int>(pSpell->GetId()));
    }
    // In this switch a return means that the spell has been handed over, and a break leads to the
    // delete at the end. A case that hands the spell over must therefore return.
    switch (StoreForSpell(static_cast<int>(pSpell->GetId())))
    {
    case ESpellStore::TargetForm:
        if (item.aTargetForms.GetCount() > 0 && item.aTargetForms[0])
        {
            GiveSpell(*item.aTargetForms[0], pCaster, pSpell, bByForm);
            return;
        }
        break;
    case ESpellStore::Hero:
        if (CHero* pHero = pSource->GetHero())
        {
            GiveSpell(*pHero, pCaster, pSpell, bByForm);
            return;
        }
        break;
    case ESpellStore::Player:
        GiveSpell(*this, pCaster, pSpell, bByForm);
        return;
    case ESpellStore::Enemies:
        if (m_aEnemies.GetCount() > 0)
        {
            for (int i = 0; i < m_aEnemies.GetCount(); ++i)
            {
                CMagic* pCopy = i == 0 ? pSpell : CreateSpellById(pSpell->GetId());
                if (pCopy)
                    GiveSpell(*m_aEnemies[i], pCaster, pCopy, bByForm);
            }
            return;
        }
        break;
    case ESpellStore::None:
        break;
    }
    // No store took the spell: nothing else will free it.
    delete pSpell;
}

// Each known flag goes to its own setter with the state from the order; an unknown flag leaves the
// form unchanged.
void CPlayer::SwitchFormFlag(const CCommandItem& item)
{
    CForm* pForm = item.pSourceForm;
    if (!pForm)
        return;
    switch (item.nFormFlag)
    {
    case CForm::FLAG_FIRE_AT_WILL:
        pForm->SetFlag14(item.fTurnOn);
        break;
    case CForm::FLAG_MELEE_INSTEAD:
        pForm->SetFlag15(item.fTurnOn);
        break;
    case CForm::FLAG_KEEP_RANGE:
        pForm->SetFlag16(item.fTurnOn);
        break;
    default:
        break;
    }
}
