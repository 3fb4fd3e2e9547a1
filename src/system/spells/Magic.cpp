/*
 * Carries a spell from its cast to its end. Start takes two counters from the game clock, collects
 * the payment, enters the spell in the owner's list of active IDs and calls Activate; Tick then
 * counts the periods down, and ReleaseFromOwner takes the entry out again. The owner is an untyped
 * pointer that m_bOwnerIsForm gives its meaning, so the two must be set together. A save stores
 * the owner as an index or a hero's unit type instead of a pointer.
 */
#include "system/spells/Magic.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/UnitTexts.h"
#include "system/spells/victory/VictoryLocationEvents.h"

// A short read fails the load with its line, as a bad marker does.
#define MAGIC_GET(call)                                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        if (!(call))                                                                                         \
            throw static_cast<int>(__LINE__);                                                                \
    } while (0)

namespace
{
// Null when there is no core, so the callers here test it before use.
CTimeLog* GameClock()
{
    return gpCore ? gpCore->GetTimeLog() : nullptr;
}

int LoadingVersion()
{
    return gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
}

// The flag alone decides the cast. A wrong flag would treat a unit as a form, and nothing here
// could detect it.
AArray<unsigned int>* ActiveIdsOf(void* pOwner, bool bOwnerIsForm)
{
    if (!pOwner)
        return nullptr;
    return bOwnerIsForm ? &static_cast<CForm*>(pOwner)->m_aActiveSpellIds
                        : &static_cast<CUnit*>(pOwner)->m_aActiveSpellIds;
}
} // namespace

CMagic::CMagic() = default;

// Counters read from a save belong to the loaded clock as a whole; only counters this spell
// took are given back when it goes.
CMagic::~CMagic()
{
    if (m_bOwnsClocks)
        RemoveClocks();
}

bool CMagic::AffectsForm(CForm*)
{
    return false;
}

bool CMagic::AffectsUnit(CUnit*)
{
    return false;
}

void CMagic::OnEvent(void*, void*, int, int, int, void*, void*) {}

void CMagic::Deactivate() {}

bool CMagic::CanActivateOn(CForm*)
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

bool CMagic::Start(void* pOwner, void* pStoreOwner, bool bOwnerIsForm, CMagicStore* pStore)
{
    // Set again only after the payment, so ReleaseFromOwner does nothing after a start that was
    // refused.
    m_bHoldsOwnerId = false;
    // The counters are taken before it is known whether the cast succeeds, so each refusal below
    // has to give them back.
    RestartClocks();
    m_bOwnerIsForm = bOwnerIsForm;
    m_pOwner = pOwner;
    m_pStore = pStore;
    // A form's spell cannot do without its form. A unit's spell may start with no unit, as long as
    // it costs no mana.
    if (bOwnerIsForm && !pOwner)
    {
        RemoveClocks();
        return false;
    }
    // The run time counts from this cast.
    if (CTimeLog* pClock = GameClock())
        pClock->Reset(static_cast<DWORD>(m_nStartClock));
    // The division drops the remainder: a duration of 10000 with a period of 3000 gives 3 ticks.
    // Other kinds, and a duration of 0, get -1, which Tick takes as no limit.
    if (m_nDuration != 0 &&
        (m_nActivationKind == MAGIC_PERIODIC || m_nActivationKind == MAGIC_PERIODIC_WITH_EVENTS))
    {
        // A zero period would tick without end; the spell then lasts its duration untimed.
        m_nTicksLeft = m_nPeriod != 0 ? static_cast<int>(m_nDuration / m_nPeriod) : -1;
        SetPeriodCountdown(m_nPeriod);
    }
    else
        m_nTicksLeft = -1;
    // Payment comes before the ID entry, the animation and Activate, so a refused cast leaves no
    // trace of them on the owner.
    if (!Pay(pOwner, bOwnerIsForm))
    {
        RemoveClocks();
        return false;
    }
    if (AArray<unsigned int>* pIds = ActiveIdsOf(pOwner, bOwnerIsForm))
    {
        pIds->Add(m_nId);
        m_bHoldsOwnerId = true;
    }
    if (!bOwnerIsForm && pOwner)
        if (IRenderUnit* pRenderUnit = static_cast<CUnit*>(pOwner)->GetRenderUnit())
            pRenderUnit->PlayAnimation(ANIM_ABILITY);
    Activate(pOwner, pStoreOwner);
    // False means that nothing is left to run: here because an instant spell did its work in
    // Activate, further up because the start was refused.
    return m_nActivationKind != MAGIC_INSTANT;
}

// A form pays with a charge of its built-in ability; a unit that casts a mana-costing spell
// pays with its mana.
bool CMagic::Pay(void* pOwner, bool bOwnerIsForm)
{
    if (bOwnerIsForm)
    {
        CForm* pForm = static_cast<CForm*>(pOwner);
        // The map goes from spell ID to charges left. With 3 charges the cast leaves 2; the last
        // charge removes the key, so the next cast finds no entry and is refused, as it is for a
        // stored 0.
        const auto it = pForm->m_Abilities.Find(static_cast<int>(m_nId));
        if (pForm->m_Abilities.GetCount() == 0 || it == pForm->m_Abilities.end() || it->second == 0)
            return false;
        if (it->second >= 2)
            --it->second;
        else if (it->second == 1)
            pForm->m_Abilities.RemoveKey(static_cast<int>(m_nId));
        return true;
    }
    // Comes before the owner test, so a spell without a mana cost needs no unit.
    if (!m_bCostsMana)
        return true;
    if (!pOwner)
        return false;
    CUnit* pUnit = static_cast<CUnit*>(pOwner);
    // The locations may change what this cast costs; the spell's own cost stays as it is.
    int nCost = m_nManaCost;
    // The cost is passed by address, so the event can change the local copy before it is compared
    // and charged.
    RaiseLocationEventForUnit(pUnit, LOCATION_EVENT_MANA_COST, 0, 0, &nCost, nullptr);
    // Mana equal to the cost is enough: 30 against 30 leaves 0. With 29 the cast is refused and
    // nothing is taken.
    if (pUnit->m_Properties.m_nMana < nCost)
        return false;
    pUnit->m_Properties.m_nMana -= nCost;
    return true;
}

bool CMagic::Tick()
{
    // -1 means no limit and must not be counted, or it would run on to -2 and lose that meaning.
    if (m_nTicksLeft != -1)
        --m_nTicksLeft;
    // Update stands first so that it also runs on the last tick, when the count is already 0. A
    // spell started with 3 ticks returns true, true and then false, unless Update ends it sooner
    // by returning false.
    return Update() && m_nTicksLeft != 0;
}

void CMagic::ReleaseFromOwner()
{
    // The flag limits a cast to one removal, so a second call cannot take out the entry of another
    // cast of the same spell.
    if (!m_bHoldsOwnerId)
        return;
    // With no owner pointer, as after a load before the relinking, the flag stays set and a later
    // call can still remove the entry.
    if (AArray<unsigned int>* pIds = ActiveIdsOf(m_pOwner, m_bOwnerIsForm))
    {
        pIds->Remove(m_nId);
        m_bHoldsOwnerId = false;
    }
}

void CMagic::RestartClocks()
{
    CTimeLog* pClock = GameClock();
    if (!pClock)
        return;
    // Removes the former pair first; once the fields are overwritten, nothing here would know
    // those numbers any more.
    RemoveClocks();
    m_nStartClock = static_cast<int>(pClock->GetNewID());
    pClock->Add(static_cast<DWORD>(m_nStartClock));
    m_nPeriodClock = static_cast<int>(pClock->GetNewID());
    // Only a starting value; Start replaces it with the real period for periodic spells.
    pClock->AddCountdown(static_cast<DWORD>(m_nPeriodClock), INITIAL_PERIOD_COUNTDOWN);
    m_bOwnsClocks = true;
}

void CMagic::RemoveClocks()
{
    CTimeLog* pClock = GameClock();
    if (pClock)
    {
        if (m_nStartClock != -1)
            pClock->Remove(static_cast<DWORD>(m_nStartClock));
        if (m_nPeriodClock != -1)
            pClock->Remove(static_cast<DWORD>(m_nPeriodClock));
    }
    // Reset even without a game clock. -1 stands for no counter, so a repeated call removes
    // nothing twice.
    m_nStartClock = -1;
    m_nPeriodClock = -1;
    m_bOwnsClocks = false;
}

unsigned int CMagic::QueryStartClockRunTime() const
{
    // Remains the answer when there is no game clock.
    DWORD nValue = 0;
    if (CTimeLog* pClock = GameClock())
        pClock->QueryRunTime(static_cast<DWORD>(m_nStartClock), nValue);
    return nValue;
}

unsigned int CMagic::QueryPeriodCountdown() const
{
    DWORD nValue = 0;
    if (CTimeLog* pClock = GameClock())
        pClock->QueryRunTime(static_cast<DWORD>(m_nPeriodClock), nValue);
    return nValue;
}

void CMagic::SetPeriodCountdown(unsigned int nValue)
{
    if (CTimeLog* pClock = GameClock())
        pClock->Reset(static_cast<DWORD>(m_nPeriodClock), nValue);
}

// ---------------------------------------------------------------------------------------------
// Stream form

void CMagic::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("Magic", "CMagic::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           // The sequence between the two markers is the save format. The reading
                           // half below must follow it step by step, so a field added to one half
                           // belongs at the same place in the other.
                           WriteSerializeMarker(buffer);
                           buffer.PutUInt(static_cast<UINT>(m_nActivationKind));
                           buffer.PutUInt(static_cast<UINT>(m_nTargetType));
                           buffer.PutString(m_sName);
                           buffer.PutUInt(m_nId);
                           buffer.PutUInt(m_nReserved);
                           buffer.PutInt(m_nRange);
                           buffer.PutInt(m_nManaCost);
                           // Has to be stored ahead of the owner record, because SerializeOwner
                           // branches on it when reading.
                           buffer.PutBool(m_bOwnerIsForm);
                           buffer.PutBool(m_bSwitchable);
                           buffer.PutBool(m_bActive);
                           buffer.PutBool(m_bCostsMana);
                           buffer.PutInt(m_nTicksLeft);
                           buffer.PutUInt(m_nDuration);
                           buffer.PutUInt(m_nPeriod);
                           // A missing counter's -1 is stored as 4294967295, and the cast after
                           // reading makes it -1 again.
                           buffer.PutUInt(static_cast<UINT>(m_nStartClock));
                           buffer.PutUInt(static_cast<UINT>(m_nPeriodClock));
                           SerializeOwner(buffer);
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       CHECK_SERIALIZE_MARKER(buffer);
                       // Unsigned locals, since the signed fields cannot be bound to the UINT
                       // references the buffer reads into.
                       UINT nKind = 0;
                       UINT nTarget = 0;
                       UINT nStartClock = 0;
                       UINT nPeriodClock = 0;
                       MAGIC_GET(buffer.GetUInt(nKind));
                       MAGIC_GET(buffer.GetUInt(nTarget));
                       MAGIC_GET(buffer.GetString(m_sName));
                       MAGIC_GET(buffer.GetUInt(m_nId));
                       MAGIC_GET(buffer.GetUInt(m_nReserved));
                       MAGIC_GET(buffer.GetInt(m_nRange));
                       MAGIC_GET(buffer.GetInt(m_nManaCost));
                       MAGIC_GET(buffer.GetBool(m_bOwnerIsForm));
                       MAGIC_GET(buffer.GetBool(m_bSwitchable));
                       MAGIC_GET(buffer.GetBool(m_bActive));
                       MAGIC_GET(buffer.GetBool(m_bCostsMana));
                       MAGIC_GET(buffer.GetInt(m_nTicksLeft));
                       MAGIC_GET(buffer.GetUInt(m_nDuration));
                       MAGIC_GET(buffer.GetUInt(m_nPeriod));
                       MAGIC_GET(buffer.GetUInt(nStartClock));
                       MAGIC_GET(buffer.GetUInt(nPeriodClock));
                       m_nActivationKind = static_cast<int>(nKind);
                       m_nTargetType = static_cast<int>(nTarget);
                       m_bOwnsClocks = false;
                       m_nStartClock = static_cast<int>(nStartClock);
                       m_nPeriodClock = static_cast<int>(nPeriodClock);
                       SerializeOwner(buffer);
                       CHECK_SERIALIZE_MARKER(buffer);
                   });
}

// The owner travels as an index record and is relinked after the whole battle is loaded; a
// hero is found at once by its unit type, since heroes live outside the battle.
void CMagic::SerializeOwner(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        if (m_bOwnerIsForm)
        {
            // An owner not yet relinked has no pointer; the index read by the load is then written
            // back, so saving again at that moment does not lose it.
            SFormPlayerIndex index =
                m_pOwner ? MakeFormPlayerIndex(static_cast<CForm*>(m_pOwner)) : m_FormIndex;
            index.Serialize(buffer);
            return;
        }
        CUnit* pUnit = static_cast<CUnit*>(m_pOwner);
        CHero* pHero = dynamic_cast<CHero*>(pUnit);
        // Without a pointer, a remembered unit type still marks the owner as a hero. The dynamic
        // cast of a null unit gives null, so both tests hold in that case.
        const bool bHero = pHero != nullptr || (!pUnit && m_nHeroUnitType >= 0);
        buffer.PutBool(bHero);
        if (bHero)
        {
            buffer.PutUInt(pHero ? static_cast<UINT>(pHero->m_Properties.m_eType)
                                 : static_cast<UINT>(m_nHeroUnitType));
            return;
        }
        SUnitFormPlayerIndex index = pUnit ? MakeUnitFormPlayerIndex(pUnit) : m_UnitIndex;
        index.Serialize(buffer);
        return;
    }
    // A form or an ordinary unit stays null after this function; only its index is known until the
    // relinking.
    m_pOwner = nullptr;
    m_nHeroUnitType = -1;
    // The owner's own save holds the entry of this spell in its active-ID list.
    m_bHoldsOwnerId = true;
    if (m_bOwnerIsForm)
    {
        m_FormIndex.Serialize(buffer);
        return;
    }
    bool bHero = false;
    // An older save has no such flag. bHero stays false and the record is read as a unit index.
    if (LoadingVersion() >= VERSION_HERO_OWNER)
        MAGIC_GET(buffer.GetBool(bHero));
    if (bHero)
    {
        UINT nType = 0;
        MAGIC_GET(buffer.GetUInt(nType));
        m_nHeroUnitType = static_cast<int>(nType);
        // Converted to CUnit* before it becomes an untyped pointer, because it is cast back from
        // there to CUnit*. Storing the hero's pointer directly would be wrong if the two addresses
        // differ.
        m_pOwner = static_cast<CUnit*>(GetHeroByUnitType(m_nHeroUnitType));
        return;
    }
    m_UnitIndex.Serialize(buffer);
}
