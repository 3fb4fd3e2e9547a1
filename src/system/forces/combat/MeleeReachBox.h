#pragma once
// CMeleeReachBoxes: ground boxes around the living soldiers of forms, for the melee target
// search of another form's soldiers. A soldier moves only in his own steps, so while one form's
// soldiers take their fight steps the soldiers of every other form stand where they stood: the
// boxes made at the pass's first search of a form hold for all the pass's searches, and the
// soldiers of a box the searcher's reach cannot touch need not be read.

#include <vector>

class CForm;
class CUnit;
struct VECTOR;

class CMeleeReachBoxes
{
public:
    // The entries of a form's list one box holds, a run of the list.
    static constexpr int RUN_LENGTH = 8;

    // Marks the fight step of one soldier. A pass ends when a soldier of another form steps,
    // when a soldier steps a second time, or when the stepping form's formation or list, or
    // anyone's form or slot, changed; searches outside a fight step use no box.
    class CFightStepScope
    {
    public:
        explicit CFightStepScope(const CUnit& unit);
        ~CFightStepScope();
        CFightStepScope(const CFightStepScope&) = delete;
        CFightStepScope& operator=(const CFightStepScope&) = delete;
    };

    struct SBox
    {
        bool bEmpty = true;
        float fMinX = 0.0f;
        float fMinY = 0.0f;
        float fMaxX = 0.0f;
        float fMaxY = 0.0f;
        float fMaxRadius = 0.0f;

        // True when the reach test of no soldier of the box can pass from the point with the
        // (non-negative) reach: a test that passes when the squared ground distance is at most
        // r * r + 2 * r * reach + reach * reach for the soldier's radius r.
        bool IsOutOfReach(const VECTOR& vPoint, float flReach) const;
    };

    // A form's boxes: one round all its living soldiers, one for each run of its list.
    struct SFormBoxes
    {
        SBox all;
        std::vector<SBox> runs; // run n holds entries n * RUN_LENGTH onwards
    };

    // The form's boxes for the fight step under way, made at the pass's first search; null
    // outside a fight step, for the stepping form itself, for a negative reach, or when a
    // soldier's place or radius rules boxes out (not finite, a negative radius).
    static const SFormBoxes* Find(const CForm& form, float flReach);
};
