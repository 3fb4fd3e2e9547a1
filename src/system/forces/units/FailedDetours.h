#pragma once
// CFailedDetours: the detour searches that found no free turn, nor the first step towards the
// target free, kept by soldier. A soldier stuck in a crowd asks the same search step after step
// from the same place, and mostly nothing it read has changed: the same places are blocked again.
//
// Such a search has every turn blocked at some place, and the first step, each by one of the few
// soldiers its place tests named or kept (CKeptBlocker notes them). Such a soldier blocks a place
// by his own circles, life, cell, entry in the placement grid and his form's answer alone; more
// soldiers around only block more. So when the same search is asked again, from the same input,
// of a mover whose own part of the place test is as it was, while every noted soldier is as he
// was in all the place test reads of him, and no partner of the mover can free a place, every
// turn is blocked again: the search finds none. A noted soldier who only moved still blocks a
// place he blocked where both his circles still take it in, so the places told blocked are kept
// too. Anything the test does not rest on so (a place blocked by no soldier, a rider, more
// soldiers than are noted) keeps nothing.

#include "system/forces/units/KeptBlocker.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CConstArray;
class CForm;
class CPlayer;
class CUnit;
class C_Halo;

class CFailedDetours
{
public:
    // What the search is asked: the mover's place, the target's point, the catching-up speed,
    // the frame time and the steps a turn must stay free for.
    struct SInput
    {
        float x = 0.0f;
        float y = 0.0f;
        float flTargetX = 0.0f;
        float flTargetY = 0.0f;
        float flSpeed = 0.0f;
        float flDt = 0.0f;
        int nSteps = 0;
    };

    // True only where the mover's search of this input is known to find no turn now, nor the
    // first step towards the target free.
    bool Holds(const CUnit& mover, const SInput& input);
    // Keeps a search of this input that found neither, with the soldiers the kept blocker noted;
    // a search whose blocks rest on anything else keeps nothing.
    void Keep(const CUnit& mover, const SInput& input, const CKeptBlocker& kept);
    // Forgets every search kept, and how the room was used, as a new table.
    void Clear() { *this = CFailedDetours(); }
    // The searches of the soldiers this thread moves. A battle's start forgets them
    // (ForgetThisThreads): none of an earlier battle could hold, the units gone being counted,
    // but its room and its entries are let go with that battle.
    static CFailedDetours& OfThisThread();
    static void ForgetThisThreads() { OfThisThread().Clear(); }
    // How many searches can be kept at once.
    int GetRoom() const { return static_cast<int>(m_aEntries.size()); }

    // No fewer are kept, nor more than one for every so many soldiers of the placement grid; a
    // soldier's search takes one of a set of slots.
    static constexpr int LEAST_ROOM = 16;
    static constexpr int SOLDIERS_A_SLOT = 8;
    // In a battle of more soldiers than this, one for every quarter as many: its crowds keep more
    // soldiers stuck at once, and its fixed tables weigh little for each soldier.
    static constexpr int CROWDED_BATTLE = 2048;
    static constexpr std::size_t WAYS = 2;
    // The room doubles once, over as many stores as it has slots, more stores found both their
    // slots holding others' searches of the last two game times than one in this many: a few
    // soldiers stuck at a time keep little room.
    static constexpr int SLOTS_AN_EVICTION = 8;

private:
    // The mover's side of a search: its input by the bits, and what the place test reads of the
    // mover, the constants, the net and the grid.
    struct SContext
    {
        const CUnit* pMover = nullptr;
        std::uint32_t anInput[7] = {};
        std::uint32_t nMoverFlags = 0;
        std::uint32_t nRadius = 0;
        std::uint32_t nRadiusSq = 0;
        std::uint64_t nUnitsGone = 0;
        const CConstArray* pConstants = nullptr;
        std::uint64_t nConstantsStamp = 0;
        const C_Halo* pNet = nullptr;
        std::uint64_t nCellSerial = 0;
        const void* pMoverCell = nullptr;
        const CForm* pForm = nullptr;
        const CPlayer* pPlayer = nullptr;
    };
    // All the place test reads of one noted soldier, floats by their bits.
    struct SBlocker
    {
        const CUnit* pUnit = nullptr;
        std::uint32_t anRecord[4] = {};
        std::uint32_t nX = 0;
        std::uint32_t nY = 0;
        std::uint32_t nRadius = 0;
        int nEntry = -1;
        const void* pCell = nullptr;
        const CForm* pForm = nullptr;
        const void* pFormCell = nullptr;
        const CPlayer* pListing = nullptr;
        int nFormState = 0;
        std::uint32_t nFlags = 0;
    };
    struct SEntry
    {
        SContext context;
        // The game time the search was last kept or found to hold at.
        std::uint32_t nTime = 0;
        int nBlockers = 0;
        SBlocker aBlockers[CKeptBlocker::NOTED];
        // The places told blocked, where the kept blocker noted them all.
        int nPlaces = -1;
        CKeptBlocker::SPlace aPlaces[CKeptBlocker::PLACES];
    };

    // Of a mover with a form, while there are the core and the constants.
    static void MakeContext(const CUnit& mover, const SInput& input, SContext& context);
    static bool IsContextOf(const CUnit& mover, const SInput& input, const SContext& kept);
    // False where the soldier's form is listed elsewhere or he has none.
    static bool MakeBlocker(const CUnit& unit, SBlocker& blocker);
    // Whether the kept soldier is as he was, or as he was but for where he stands.
    enum class EBlockerNow
    {
        AS_KEPT,
        MOVED_ONLY,
        CHANGED
    };
    static EBlockerNow CompareBlocker(const SBlocker& kept);
    static bool HasPartners(const CUnit& mover);
    std::size_t SlotOf(const CUnit& mover) const;
    // The game time now, noting the time before it.
    std::uint32_t Now();
    // The slot for the mover's search, the room doubled first where others' recent searches
    // would have been put out too often; null where both slots hold others' recent searches.
    SEntry* SlotFor(const CUnit& mover, std::uint32_t nNow);

    std::vector<SEntry> m_aEntries;
    std::uint32_t m_nNow = 0;
    std::uint32_t m_nBefore = 0;
    std::size_t m_nEvictions = 0;
    std::size_t m_nStores = 0;
};
