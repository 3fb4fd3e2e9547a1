#pragma once
// SBattleGround: one street fight of mission 14: the forms each side has sent to it, the points
// they fight for and the points where each side's new forms appear.

#include "system/forces/players/FormLink.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

struct SBattleGround : public ISerializable
{
    // The points, then the two sides' forms; a load replaces all of them.
    void Serialize(CSLBuffer& buffer) override;

    AArray<CFormLink> aSideAForms;
    AArray<CFormLink> aSideBForms;
    AArray<VECTOR> aFightPoints;
    AArray<VECTOR> aSideASpawns;
    AArray<VECTOR> aSideBSpawns;
};
