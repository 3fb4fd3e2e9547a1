#pragma once
// CKeptBlocker: the soldiers who blocked a blocked soldier's latest detour tests, kept so that
// the search's later places within the circle of one of them are answered without the full place
// test.
//
// Nothing the place test reads changes while a search runs. The full test finds a place blocked
// when some unit it counts stands there, names the first of them in key order, and the mover
// then takes a partner's place for free (the one he gives way to, or one giving way to him). A
// kept soldier was counted for a place of some net cell, and his form's answer and his distance
// in the net depend on that cell alone: for another place of the same cell that both his circles
// take in (his place record's, which lets him through to the test, and his own place and
// radius, which decide it), the full test finds the place blocked as well, though perhaps by
// another unit first. Only a partner found first could free it, so the kept answer is given only
// to a mover who gives way to nobody and whom nobody follows. This holds for every soldier a full
// test of the search named, so more than one is kept: the turns go to either side of the
// target's direction in turn, and each side mostly meets its own blocker.

#include "system/battlenet/Halo.h"
#include "system/battlenet/MovementVertex.h"

class CUnit;

class CKeptBlocker
{
public:
    // How many of the latest blockers are kept: one for each side of the target's direction.
    static constexpr int KEPT = 2;

    // How many of the soldiers the search's blocks rest on are noted, and how many of the places
    // they were told to block.
    static constexpr int NOTED = 2;
    static constexpr int PLACES = 12;

    // A place told blocked, by the number of the noted soldier who blocks it. Made with no
    // values: a search makes a kept blocker whatever it tells, and reads only the places noted.
    struct SPlace
    {
        float x;
        float y;
        int nNoted;
    };

    explicit CKeptBlocker(const CUnit& mover) : m_Mover(mover) {}

    // Keeps the unit the full test found blocking (x, y) for the mover, a foot soldier, in place
    // of the one kept longest.
    void Keep(const CUnit* pBlocker, float x, float y);
    // A place found blocked with no soldier named.
    void NoteUnnamedBlock() { m_bNoted = false; }
    // Whether every place the search was told blocked, by the full test or in place, was blocked
    // by one of the noted soldiers: each a foot soldier of a form kept here.
    bool AreBlocksNoted() const { return m_bNoted; }
    // Whether a blocker was kept on the net for a mover with no partner.
    bool KnowsNoPartners() const { return m_ePartners == EPartners::NONE; }
    int GetNotedCount() const { return m_nNoted; }
    const CUnit* GetNoted(int i) const { return m_apNoted[i]; }
    // The places told blocked, each with its noted soldier, while no more were told than are kept.
    bool ArePlacesNoted() const { return m_bNoted && m_bPlacesNoted; }
    int GetPlaceCount() const { return m_nPlaces; }
    const SPlace& GetPlace(int i) const { return m_aPlaces[i]; }
    // All the room for places, the noted ones first: a copy of the whole is one fixed move.
    const SPlace (&GetPlaceRoom() const)[PLACES] { return m_aPlaces; }
    // Whether the soldier's circles, as a blocker kept now has them, take in each of the places
    // of the noted soldier nNoted.
    bool TakesInPlaces(const CUnit& blocker, int nNoted, const SPlace* aPlaces, int nPlaces);
    // True only where the full test finds (x, y) blocked for the mover, noting the place. Asked
    // at every place test of a search, and mostly the answer: in place.
    [[gnu::always_inline]] bool Blocks(float x, float y)
    {
        const SKept* pKept = BlockingSlot(x, y);
        if (!pKept)
            return false;
        NotePlace(x, y, pKept->nNoted);
        return true;
    }

private:
    struct SCircle
    {
        float x = 0.0f;
        float y = 0.0f;
        // The bound on a place's squared distance, summed as the place test sums it.
        float flBound = 0.0f;
        bool TakesIn(float xPlace, float yPlace) const
        {
            const float dx = x - xPlace;
            const float dy = y - yPlace;
            return flBound > dx * dx + dy * dy;
        }
    };

    // One kept blocker: both his circles and the cell of the place he was found at, with his
    // number among the noted. A slot not yet used has bounds of nought, which take in no place.
    struct SKept
    {
        SCircle record;
        SCircle body;
        const SHaloCell* pCell = nullptr;
        int nNoted = 0;

        bool TakesIn(float xPlace, float yPlace) const
        {
            return body.TakesIn(xPlace, yPlace) && record.TakesIn(xPlace, yPlace);
        }
    };

    // The slot whose blocker blocks (x, y) as the full test finds it, or null.
    [[gnu::always_inline]] const SKept* BlockingSlot(float x, float y) const
    {
        // Until a blocker is kept on the net, or with a partner who may free a place, nothing
        // is answered.
        if (m_ePartners != EPartners::NONE)
            return nullptr;
        const SHaloCell* pCell = nullptr;
        for (const SKept& kept : m_aKept)
        {
            if (!kept.TakesIn(x, y))
                continue;
            if (!pCell)
                pCell = m_pNet->GetCellAt(x, y);
            if (kept.pCell == pCell)
                return &kept;
        }
        return nullptr;
    }
    void MeasureMover();
    // Both circles of a foot soldier of a form, as the place test widens them for the mover.
    void MakeCircles(const CUnit& blocker, SKept& kept);
    // The soldier's number among the noted, noted now if there is room; -1 when there is none.
    int Note(const CUnit* pBlocker);
    void NotePlace(float x, float y, int nNoted)
    {
        if (m_nPlaces == PLACES)
            m_bPlacesNoted = false;
        else
            m_aPlaces[m_nPlaces++] = SPlace{x, y, nNoted};
    }

    const CUnit& m_Mover;
    // The battle net, once a blocker is kept on it.
    C_Halo* m_pNet = nullptr;
    SKept m_aKept[KEPT];
    // The slot the next blocker is kept in: the one kept longest.
    int m_nNext = 0;
    // The mover's radius and squared radius as the place test widens circles by them.
    float m_flFactor = 0.0f;
    float m_flAllowance = 0.0f;
    bool m_bMoverMeasured = false;
    bool m_bNoted = true;
    bool m_bPlacesNoted = true;
    int m_nNoted = 0;
    const CUnit* m_apNoted[NOTED] = {};
    int m_nPlaces = 0;
    SPlace m_aPlaces[PLACES];
    // Whether no partner can free a place: asked once, when the first blocker is kept on the net.
    enum class EPartners : unsigned char
    {
        UNKNOWN,
        NONE,
        SOME
    } m_ePartners = EPartners::UNKNOWN;
};
