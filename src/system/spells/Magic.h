#pragma once
// CMagic: the base of every spell, hero ability effect, form ability, relic power and upgrade
// of a battle. A spell never reaches into the game by itself: game code raises numbered magic
// events through the spell stores (MagicEvents.h), and a spell answers them by changing the
// values behind the event's pointers. The base carries the life cycle every spell shares:
// starting and paying, the timed end, the periodic ticks, and the stream form.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CForm;
class CUnit;
class CMagicStore;

// How a spell lives once it is started.
enum EMagicActivation
{
    MAGIC_INSTANT = 0,             // acts in Activate and is not kept
    MAGIC_LASTING = 1,             // kept until removed or its store is cleared
    MAGIC_TIMED = 2,               // kept until its run time passes its duration
    MAGIC_PERIODIC = 3,            // Update every period; receives no events
    MAGIC_PERIODIC_WITH_EVENTS = 4 // Update every period; receives events
};

class CMagic : public ISerializable
{
public:
    // The first save-format version whose spells say whether a unit owner is a hero.
    static constexpr int VERSION_HERO_OWNER = 163;
    // Initial value of the period countdown until the first period is set.
    static constexpr unsigned int INITIAL_PERIOD_COUNTDOWN = 10;

    CMagic();
    // Gives back the clock counters the spell took itself.
    ~CMagic() override;

    CMagic(const CMagic&) = delete;
    CMagic& operator=(const CMagic&) = delete;

    // Virtual operations, in the order every spell class shares
    void Serialize(CSLBuffer& buffer) override;
    virtual bool AffectsForm(CForm* pForm);
    virtual bool AffectsUnit(CUnit* pUnit);
    // object: a form, unit or player as the code says; pValue1 a pointer or an integer;
    // pOut1 and pOut2 point at the values the spell may change, typed by the code.
    virtual void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                         void* pOut2);
    // Called once when the spell starts; the caller does not use the result.
    virtual bool Activate(void* pOwner, void* pStoreOwner) = 0;
    // One period of a periodic spell; false ends it.
    virtual bool Update() = 0;
    virtual void Deactivate();
    // Whether the spell may be cast for that form (asked by the battle screens and the AI).
    virtual bool CanActivateOn(CForm* pForm);

    // Accessors
    int GetActivationKind() const { return m_nActivationKind; }
    int GetTargetType() const { return m_nTargetType; }
    CString GetName() const { return m_sName; }
    unsigned int GetId() const { return m_nId; }
    unsigned int GetDuration() const { return m_nDuration; }
    unsigned int GetPeriod() const { return m_nPeriod; }
    int GetStartClock() const { return m_nStartClock; }
    int GetPeriodClock() const { return m_nPeriodClock; }
    int GetTicksLeft() const { return m_nTicksLeft; }
    int GetRange() const { return m_nRange; }
    int GetManaCost() const { return m_nManaCost; }
    bool IsFormOwned() const { return m_bOwnerIsForm; }
    bool IsSwitchable() const { return m_bSwitchable; }
    bool IsActive() const { return m_bActive; }
    bool CostsMana() const { return m_bCostsMana; }
    unsigned int GetCooldown() const { return m_nCooldown; }
    CMagicStore* GetStore() const { return m_pStore; }
    void* GetOwner() const { return m_pOwner; }
    // The owner's index records as a load read them, for relinking after the whole battle.
    const SFormPlayerIndex& GetFormIndex() const { return m_FormIndex; }
    const SUnitFormPlayerIndex& GetUnitIndex() const { return m_UnitIndex; }
    // Relinks a loaded spell to its owner (a form or a unit, as IsFormOwned says).
    void SetOwner(void* pOwner) { m_pOwner = pOwner; }
    // The store is named once; later calls leave it.
    void SetStore(CMagicStore* pStore)
    {
        if (!m_pStore)
            m_pStore = pStore;
    }

    // Life cycle
    // Begins the spell for its owner; true when the store keeps it.
    bool Start(void* pOwner, void* pStoreOwner, bool bOwnerIsForm, CMagicStore* pStore);
    // One period of a periodic spell; false ends it.
    bool Tick();
    // Takes the spell's ID once out of its owner's list of active spell IDs, and only when this
    // spell put it there (or came from a save, where the owner stored it), so a spell that never
    // started cannot take away the entry of another running spell.
    void ReleaseFromOwner();
    // Two fresh game-time counters in place of the old ones.
    void RestartClocks();
    // A loaded spell linked into the battle: the counters it read from the save are the running
    // clock's now, and it gives them back when it goes.
    void TakeLoadedClocks() { m_bOwnsClocks = m_nStartClock != -1 || m_nPeriodClock != -1; }

protected:
    // The two game-time counters of the core's clock, read as the store needs them.
    unsigned int QueryStartClockRunTime() const;
    unsigned int QueryPeriodCountdown() const;
    void SetPeriodCountdown(unsigned int nValue);
    friend class CMagicStore;

    SFormPlayerIndex m_FormIndex;
    SUnitFormPlayerIndex m_UnitIndex;
    void* m_pOwner = nullptr; // the form or unit the spell was started for; not owned
    int m_nActivationKind = MAGIC_INSTANT;
    int m_nTargetType = 9;
    CString m_sName;
    unsigned int m_nId = 0;
    unsigned int m_nReserved = 65535;
    int m_nRange = 0;
    int m_nManaCost = 0;
    CMagicStore* m_pStore = nullptr; // not owned
    unsigned int m_nCooldown = 0;    // ms; not saved
    bool m_bOwnerIsForm = false;
    bool m_bSwitchable = false;
    bool m_bActive = true;
    bool m_bCostsMana = true;
    int m_nStartClock = -1;
    int m_nPeriodClock = -1;
    int m_nTicksLeft = 0;
    unsigned int m_nDuration = 0;   // ms
    unsigned int m_nPeriod = 0;     // ms
    AArray<int> m_aEffectInstances; // not saved

private:
    bool Pay(void* pOwner, bool bOwnerIsForm);
    void RemoveClocks();
    void SerializeOwner(CSLBuffer& buffer);

    bool m_bHoldsOwnerId = false; // the owner's list holds an entry for this spell
    int m_nHeroUnitType = -1;     // a loaded hero owner's unit type, kept until it is found
    bool m_bOwnsClocks = false;   // the counters were taken by this spell, not read from a save
};

// A new spell of the class of that ID, built by its constructor only; null for an ID of no
// class. The caller owns the result. The classes are listed with the registry.
CMagic* CreateSpellById(unsigned int nSpellId);
