#pragma once
// SVarfalData: the record of one castle wall, which the battle save keeps by wall number. The
// form it concerns is stored as its index record; the core relinks the form after a load.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CForm;

struct SVarfalData : public ISerializable
{
    // Three vector blocks, the two values, then the form's index record, remade from pForm
    // when storing. Loading leaves pForm for the relink.
    void Serialize(CSLBuffer& buffer) override;

    VECTOR avPoints[3];
    CForm* pForm = nullptr; // not owned
    SFormPlayerIndex formIndex;
    int nValue1 = 10;
    int nValue2 = 0;
};

// The castle-wall map: the record count, then per record the wall number as a 4-byte block and
// the record. Loading empties the map first and fails on a count the stream cannot hold.
void SerializeVarfalMap(CSLBuffer& buffer, AMap<int, SVarfalData>& map);
