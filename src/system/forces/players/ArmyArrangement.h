#pragma once
// The geometry of an army's arrangement: where each form's slot lies around the army's centre.
// Slots are laid out in the army's own frame (+x to the army's left, +y behind it) and then
// turned to its facing. Pure functions over the forms' sizes, kinds and positions, so the army
// and its tests share one layout.

#include "system/foundation/math/Vector.h"

namespace ArmyArrangement
{
// The slot tables' size, and so the most forms an army may lead.
constexpr int MAX_FORMS = 16;

// Arrangement kinds.
constexpr unsigned KIND_LINES = 0;
constexpr unsigned KIND_RING = 1;
constexpr unsigned KIND_SEMICIRCLE = 2;
constexpr unsigned KIND_CURRENT = 3;
constexpr unsigned KIND_GRID_10x2 = 4;
constexpr unsigned KIND_GRID_6x3 = 5;
constexpr unsigned KIND_COUNT = 6;

// Unit-type kinds a layout tells apart.
constexpr int UNIT_KIND_MOUNTED = 0;
constexpr int UNIT_KIND_FOOT = 1;
constexpr int UNIT_KIND_MISSILE = 2;

// Slot modes.
constexpr unsigned SLOT_MODE_BY_DISTANCE = 0;
constexpr unsigned SLOT_MODE_SHOOTERS_FRONT = 2;

struct SFormInfo
{
    int nSize = 0;      // the form's current formation radius
    int nUnitKind = 1;  // mounted, foot or missile
    int nUnitClass = 0; // 3 and 4 mark shooters
    VECTOR vPosition;
};

struct SSpacing
{
    float fXSpace = 1.1f;
    float fYSpace = 1.0f;
    float fLineSizeFactor = 1.4f;       // widens a form's place in the lines
    float fSemicircleSizeFactor = 1.4f; // widens the semicircle's radius and steps
};

// Lays out the own-frame slots of nForms forms (at most MAX_FORMS) by kind. Slots a kind does
// not reach keep their old values. A grid may drop a shooters-front slot mode that has no
// shooter to serve. False for an unknown kind, which leaves everything as it was.
bool LayOutSlots(unsigned nKind, const SFormInfo* pForms, int nForms, const VECTOR& vArmyPosition,
                 const VECTOR& vFacing, const SSpacing& spacing, unsigned& nSlotMode, VECTOR* aSlotOffset);

// Forms of each unit kind (mounted, foot, missile in turn) exchange their own-frame slots so
// that the summed ground distance from where they stand (as offsets from the army's position)
// to their slots is least. Forms of other kinds, and a kind the pairing refuses, keep theirs.
void AssignSlotsByDistance(const SFormInfo* pForms, int nForms, const VECTOR& vArmyPosition,
                           VECTOR* aSlotOffset);

// The angle that turns the own frame to the facing.
float FacingTurnAngle(const VECTOR& vFacing);
// aTurned[i] := aSlotOffset[i] turned to the facing, for i < nForms.
void TurnSlotOffsets(const VECTOR* aSlotOffset, VECTOR* aTurned, int nForms, const VECTOR& vFacing);
// The army's radius: the farthest slot's length (truncated) plus that form's size; 0 without forms.
int ComputeRadius(const SFormInfo* pForms, const VECTOR* aSlotOffset, int nForms);
} // namespace ArmyArrangement
