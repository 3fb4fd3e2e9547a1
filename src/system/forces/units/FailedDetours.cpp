#include "system/forces/units/FailedDetours.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/BattleOrder.h"
#include "system/forces/movement/BodyPlace.h"
#include "system/forces/movement/PlacementChecker.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
std::uint32_t BitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// The bits of a soldier's flags the place test reads: alive, on foot, and for his form, its
// life and the two flags the own side's forms are passed over by.
constexpr std::uint32_t ALIVE = 1u;
constexpr std::uint32_t ON_FOOT = 2u;
constexpr std::uint32_t FIGHTING = 4u;
constexpr std::uint32_t FORM_DEAD = 8u;
constexpr std::uint32_t SHOOTING = 16u;
constexpr std::uint32_t MELEE_UNDER_WAY = 32u;

// The player that lists the form where the form says it is listed, by a player listed where he
// says, as the place test finds it first; null where it would look further.
const CPlayer* ListingPlayer(const CForm& form)
{
    const CPlayer* pOwner = form.GetPlayer();
    if (!pOwner || pOwner->GetForm(form.GetIndex()) != &form || gpCore->GetPlayer(pOwner->GetIndex()) != pOwner)
        return nullptr;
    return pOwner;
}

// The grid index of the soldier's entry in the placement grid, or -1: his own note of it while the
// note is current, which mirrors the entry's index, else the grid's look-up. Made part of its
// callers: asked of every kept soldier at every test, out of line it cost a call each time.
[[gnu::always_inline]] inline int EntryIndexOf(const CUnit& unit)
{
    const CPlacementChecker& grid = *gpCore->GetPlacementChecker();
    const CUnit::SPlaceGridNote& note = unit.m_PlaceGridNote;
    if (note.nSerial == grid.GetEntrySerial() && note.key == BattleOrder::KeyOf(&unit))
        return note.nIndex;
    return grid.GetEntryIndex(&unit);
}

// The flags of the mover the place test reads: on foot, and whether his form fights.
std::uint32_t MoverFlags(const CUnit& mover, const CForm& form)
{
    return (mover.IsOnFoot() ? ON_FOOT : 0u) | (form.GetState() == CForm::STATE_FIGHTING ? FIGHTING : 0u);
}

// The flags of a noted soldier the place test reads, his form's where he has one.
std::uint32_t BlockerFlags(const CUnit& unit, const CForm* pForm)
{
    std::uint32_t nFlags = (unit.IsAlive() ? ALIVE : 0u) | (unit.IsOnFoot() ? ON_FOOT : 0u);
    if (pForm)
        nFlags |= (pForm->IsDead() ? FORM_DEAD : 0u) | (pForm->GetFlag(CForm::FLAG_SHOOTING) ? SHOOTING : 0u) |
                  (pForm->GetFlag(CForm::FLAG_MELEE_UNDER_WAY) ? MELEE_UNDER_WAY : 0u);
    return nFlags;
}
} // namespace

CFailedDetours& CFailedDetours::OfThisThread()
{
    thread_local CFailedDetours failed;
    return failed;
}

bool CFailedDetours::Holds(const CUnit& mover, const SInput& input)
{
    if (m_aEntries.empty())
        return false;
    const std::size_t nFirst = SlotOf(mover);
    SEntry& entry = m_aEntries[m_aEntries[nFirst].context.pMover == &mover ? nFirst : nFirst + 1];
    // Mostly a search kept is the mover's last, and another input tells at once. The units gone
    // are told by the context, before any kept soldier is read.
    if (entry.context.pMover != &mover || entry.context.anInput[0] != BitsOf(input.x) ||
        entry.context.anInput[1] != BitsOf(input.y))
        return false;
    if (!IsContextOf(mover, input, entry.context) || HasPartners(mover))
        return false;
    bool bMoved = false;
    for (int i = 0; i < entry.nBlockers; ++i)
    {
        const EBlockerNow eNow = CompareBlocker(entry.aBlockers[i]);
        if (eNow == EBlockerNow::AS_KEPT)
            continue;
        if (entry.nPlaces < 0 || eNow != EBlockerNow::MOVED_ONLY)
            return false;
        bMoved = true;
    }
    if (bMoved)
    {
        CKeptBlocker circles(mover);
        for (int i = 0; i < entry.nBlockers; ++i)
            if (!circles.TakesInPlaces(*entry.aBlockers[i].pUnit, i, entry.aPlaces, entry.nPlaces))
                return false;
    }
    entry.nTime = Now();
    return true;
}

// The blocker MakeBlocker would make of the kept soldier now, against the one kept, compared as
// it is read. A kept blocker was made whole, so one equal in all but his place is one MakeBlocker
// would make whole again.
CFailedDetours::EBlockerNow CFailedDetours::CompareBlocker(const SBlocker& kept)
{
    const CUnit& unit = *kept.pUnit;
    const CForm* pForm = unit.GetForm();
    const SBodyPlace& place = unit.GetBodyPlace().Get();
    if (pForm != kept.pForm || !pForm || unit.GetCell() != kept.pCell ||
        kept.anRecord[2] != BitsOf(place.fRadius) ||
        kept.anRecord[3] != static_cast<std::uint32_t>(place.nOnFoot) ||
        kept.nRadius != BitsOf(unit.m_Properties.m_fRadius) || kept.nFormState != pForm->GetState() ||
        kept.pFormCell != pForm->GetCell())
        return EBlockerNow::CHANGED;
    if (BlockerFlags(unit, pForm) != kept.nFlags || EntryIndexOf(unit) != kept.nEntry || ListingPlayer(*pForm) != kept.pListing)
        return EBlockerNow::CHANGED;
    const bool bPlaced = kept.anRecord[0] == BitsOf(place.x) && kept.anRecord[1] == BitsOf(place.y) &&
                         kept.nX == BitsOf(unit.GetPosition().x) && kept.nY == BitsOf(unit.GetPosition().y);
    return bPlaced ? EBlockerNow::AS_KEPT : EBlockerNow::MOVED_ONLY;
}

void CFailedDetours::Keep(const CUnit& mover, const SInput& input, const CKeptBlocker& kept)
{
    if (!kept.AreBlocksNoted() || (!kept.KnowsNoPartners() && HasPartners(mover)))
        return;
    if (!gpCore || !gpConstArray || !mover.GetForm())
        return;
    // The slot first: a search that finds no room makes no context, and one that does makes it
    // in place.
    const std::uint32_t nNow = Now();
    SEntry* pEntry = SlotFor(mover, nNow);
    if (!pEntry)
        return;
    SEntry& entry = *pEntry;
    MakeContext(mover, input, entry.context);
    entry.nTime = nNow;
    entry.nBlockers = kept.GetNotedCount();
    for (int i = 0; i < entry.nBlockers; ++i)
        if (!MakeBlocker(*kept.GetNoted(i), entry.aBlockers[i]))
        {
            entry.context.pMover = nullptr;
            return;
        }
    entry.nPlaces = kept.ArePlacesNoted() ? kept.GetPlaceCount() : -1;
    // The whole room is copied by its bytes, in one fixed move in place of a loop over the
    // places: only the noted ones are ever read, the rest never were written.
    if (entry.nPlaces > 0)
        std::memcpy(entry.aPlaces, kept.GetPlaceRoom(), sizeof(entry.aPlaces));
}

void CFailedDetours::MakeContext(const CUnit& mover, const SInput& input, SContext& context)
{
    const CForm* pForm = mover.GetForm();
    context.pMover = &mover;
    context.anInput[0] = BitsOf(input.x);
    context.anInput[1] = BitsOf(input.y);
    context.anInput[2] = BitsOf(input.flTargetX);
    context.anInput[3] = BitsOf(input.flTargetY);
    context.anInput[4] = BitsOf(input.flSpeed);
    context.anInput[5] = BitsOf(input.flDt);
    context.anInput[6] = static_cast<std::uint32_t>(input.nSteps);
    context.nMoverFlags = MoverFlags(mover, *pForm);
    context.nRadius = BitsOf(mover.m_Properties.m_fRadius);
    context.nRadiusSq = BitsOf(mover.m_Properties.m_fRadiusSquared);
    context.nUnitsGone = CUnit::GetGoneCount();
    context.pConstants = gpConstArray;
    context.nConstantsStamp = gpConstArray->GetStamp();
    context.pNet = gpCore->GetBattleNet();
    context.nCellSerial = gpCore->GetPlacementChecker()->GetCellSerial();
    context.pMoverCell = mover.GetCell();
    context.pForm = pForm;
    context.pPlayer = pForm->GetPlayer();
}

// Whether the context MakeContext would make now is the one kept, compared as it is read, so that
// the first field that differs ends the test.
bool CFailedDetours::IsContextOf(const CUnit& mover, const SInput& input, const SContext& kept)
{
    const CForm* pForm = mover.GetForm();
    if (!gpCore || !gpConstArray || !pForm)
        return false;
    return kept.pMover == &mover && kept.anInput[0] == BitsOf(input.x) &&
           kept.anInput[1] == BitsOf(input.y) && kept.anInput[2] == BitsOf(input.flTargetX) &&
           kept.anInput[3] == BitsOf(input.flTargetY) && kept.anInput[4] == BitsOf(input.flSpeed) &&
           kept.anInput[5] == BitsOf(input.flDt) &&
           kept.anInput[6] == static_cast<std::uint32_t>(input.nSteps) && kept.pForm == pForm &&
           kept.pMoverCell == mover.GetCell() && kept.nUnitsGone == CUnit::GetGoneCount() &&
           kept.nCellSerial == gpCore->GetPlacementChecker()->GetCellSerial() &&
           kept.nMoverFlags == MoverFlags(mover, *pForm) &&
           kept.nRadius == BitsOf(mover.m_Properties.m_fRadius) &&
           kept.nRadiusSq == BitsOf(mover.m_Properties.m_fRadiusSquared) && kept.pConstants == gpConstArray &&
           kept.nConstantsStamp == gpConstArray->GetStamp() && kept.pNet == gpCore->GetBattleNet() &&
           kept.pPlayer == pForm->GetPlayer();
}

bool CFailedDetours::MakeBlocker(const CUnit& unit, SBlocker& blocker)
{
    const SBodyPlace& place = unit.GetBodyPlace().Get();
    blocker.pUnit = &unit;
    blocker.anRecord[0] = BitsOf(place.x);
    blocker.anRecord[1] = BitsOf(place.y);
    blocker.anRecord[2] = BitsOf(place.fRadius);
    blocker.anRecord[3] = static_cast<std::uint32_t>(place.nOnFoot);
    blocker.nX = BitsOf(unit.GetPosition().x);
    blocker.nY = BitsOf(unit.GetPosition().y);
    blocker.nRadius = BitsOf(unit.m_Properties.m_fRadius);
    blocker.nEntry = EntryIndexOf(unit);
    blocker.pCell = unit.GetCell();
    const CForm* pForm = unit.GetForm();
    blocker.pForm = pForm;
    if (pForm)
    {
        blocker.pFormCell = pForm->GetCell();
        blocker.pListing = ListingPlayer(*pForm);
        blocker.nFormState = pForm->GetState();
    }
    blocker.nFlags = BlockerFlags(unit, pForm);
    // A form listed elsewhere is found by a look through every player's forms, which is not
    // kept: the soldier tells nothing then.
    return pForm && blocker.pListing;
}

// A partner's place is the mover's for free, where the place test names the partner first.
bool CFailedDetours::HasPartners(const CUnit& mover)
{
    return mover.GetGivingWayTo() || mover.MayHaveFollowers();
}

// The first of the two slots the soldier's search may take, by his ground place record, whose
// address follows the order soldiers are made in: the soldiers of one form take sets side by side.
std::size_t CFailedDetours::SlotOf(const CUnit& mover) const
{
    const auto nRecord = reinterpret_cast<std::uintptr_t>(&mover.GetBodyPlace().Get()) / sizeof(SBodyPlace);
    return WAYS * (static_cast<std::size_t>(nRecord) & (m_aEntries.size() / WAYS - 1));
}

std::uint32_t CFailedDetours::Now()
{
    const CTimeLog* pClock = gpCore->GetTimeLog();
    const std::uint32_t nTime = pClock ? pClock->GetGameTime() : 0;
    if (nTime != m_nNow)
    {
        m_nBefore = m_nNow;
        m_nNow = nTime;
    }
    return nTime;
}

CFailedDetours::SEntry* CFailedDetours::SlotFor(const CUnit& mover, std::uint32_t nNow)
{
    if (m_aEntries.empty())
        m_aEntries.assign(LEAST_ROOM, SEntry{});
    // The evictions are counted over the last stores as many as the slots.
    if (++m_nStores > m_aEntries.size())
    {
        m_nStores = 0;
        m_nEvictions = 0;
    }
    const std::size_t nFirst = SlotOf(mover);
    const auto isRecent = [&](const SEntry& entry) { return entry.nTime == nNow || entry.nTime == m_nBefore; };
    // The mover's own slot, else one that holds no recent search. Searches of the last two game
    // times stay: where more soldiers are stuck at once than there is room, those kept go on
    // holding step after step, where putting out the one kept longer ago would let each
    // soldier's search be put out before it is asked again.
    for (std::size_t i = nFirst; i < nFirst + WAYS; ++i)
        if (m_aEntries[i].context.pMover == &mover)
            return &m_aEntries[i];
    for (std::size_t i = nFirst; i < nFirst + WAYS; ++i)
        if (!m_aEntries[i].context.pMover || !isRecent(m_aEntries[i]))
            return &m_aEntries[i];
    const auto nSoldiers = static_cast<std::size_t>(std::max(0, gpCore->GetPlacementChecker()->GetEntryCount()));
    const int nPerSlot = nSoldiers > static_cast<std::size_t>(CROWDED_BATTLE) ? SOLDIERS_A_SLOT / 4 : SOLDIERS_A_SLOT;
    const std::size_t nMost = std::bit_floor(nSoldiers / static_cast<std::size_t>(nPerSlot));
    const std::size_t nRoom = m_aEntries.size();
    if (++m_nEvictions * static_cast<std::size_t>(SLOTS_AN_EVICTION) <= nRoom || 2 * nRoom > nMost)
        return nullptr;
    m_nEvictions = 0;
    m_nStores = 0;
    m_aEntries.assign(2 * nRoom, SEntry{});
    return &m_aEntries[SlotOf(mover)];
}
