#pragma once
// SDefenseNode: one of the troop divider's defence points: where it is, the computer's forms
// standing at it and on their way to it, its thresholds and the nodes it may pull forms from
// (by their place in the divider's node list).

#include "platform/mfc/String.h"
#include "system/forces/players/FormLink.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

struct SDefenseNode
{
    CString sName = "Unknown";
    VECTOR vPosition;
    AArray<CFormLink> aStationed;
    AArray<CFormLink> aMoving;
    // Below this many living soldiers, stationed and moving, the node pulls what others spare.
    int nUploadMax = 0;
    int nStationedMin = 0;
    // The soldiers the node needs this second.
    int nRequirement = 0;
    AArray<int> aNeighbours;
};
