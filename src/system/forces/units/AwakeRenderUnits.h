#pragma once
// CAwakeRenderUnits: the animation pass over one form's soldiers through a kept mask of those
// whose render units were awake. A fallen soldier's render unit comes to rest for good, and the
// pass then reads neither him nor it. A mask stands while the form's list is as it was (no
// unit's form was set, its length is the same) and no render unit was made or woke; a change
// seen in the middle of a walk ends it as the plain walk of the list would. The masks are kept
// by the forms' addresses in fixed storage, so that the battle's heap does not grow.

#include "platform/win32/Types.h"

class CForm;

class CAwakeRenderUnits
{
public:
    // Updates the form's render units that are not at rest, in the list's order, as the
    // animation pass does; whether one it updated has a movement pass.
    static bool Animate(const CForm& form, DWORD nStep);
};
