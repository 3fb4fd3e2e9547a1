#pragma once
// CKeptBlocker: the soldier who blocked one of a blocked soldier's detour tests, kept so that
// the search's later places within his circle are answered without the full place test.
//
// Nothing the place test reads changes while a search runs. The full test finds a place blocked
// when some unit it counts stands there, names the first of them in key order, and the mover
// then takes a partner's place for free (the one he gives way to, or one giving way to him). The
// kept soldier was counted for a place of some net cell, and his form's answer and his distance
// in the net depend on that cell alone: for another place of the same cell that both his circles
// take in (his place record's, which lets him through to the test, and his own place and
// radius, which decide it), the full test finds the place blocked as well, though perhaps by
// another unit first. Only a partner found first could free it, so the kept answer is given only
// to a mover who gives way to nobody and whom nobody follows.

#include "system/battlenet/MovementVertex.h"

class CUnit;

class CKeptBlocker
{
public:
    explicit CKeptBlocker(const CUnit& mover) : m_Mover(mover) {}

    // Keeps the unit the full test found blocking (x, y) for the mover, a foot soldier.
    void Keep(const CUnit* pBlocker, float x, float y);
    // True only where the full test finds (x, y) blocked for the mover.
    bool Blocks(float x, float y);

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

    void MeasureMover();

    const CUnit& m_Mover;
    const CUnit* m_pBlocker = nullptr;
    SCircle m_Record;
    SCircle m_Body;
    // The place the blocker was found at, and its cell once looked up.
    float m_x = 0.0f;
    float m_y = 0.0f;
    const SHaloCell* m_pCell = nullptr;
    bool m_bCellKnown = false;
    // The mover's radius and squared radius as the place test widens circles by them.
    float m_flFactor = 0.0f;
    float m_flAllowance = 0.0f;
    bool m_bMoverMeasured = false;
    // Whether no partner can free a place: asked once, when a kept answer is first wanted.
    enum class EPartners : unsigned char
    {
        UNKNOWN,
        NONE,
        SOME
    } m_ePartners = EPartners::UNKNOWN;
};
