#pragma once
// CCommandItemIO: the index form of a command item, which outlives the objects the item points
// at. Every reference is an index record or a name and every net cell a position, so the
// system replay and the facade's replay archive can keep commands beyond a battle. Its own
// stream form is version 4 and reads versions 2 and 3.

#include "platform/mfc/String.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CCommandItemIO : public ISerializable
{
public:
    static constexpr ULONG VERSION = 4;

    CCommandItemIO() = default;
    CCommandItemIO(const CCommandItemIO& other);
    CCommandItemIO& operator=(const CCommandItemIO& other);
    ~CCommandItemIO() override = default;

    // A failure throws its CString text ("CommandItemIO::205" for the opening marker,
    // "CommandItemIO::286" for the closing one).
    void Serialize(CSLBuffer& buffer) override;

    CString GetTypeName() const;

    bool operator==(const CCommandItemIO& other) const;
    bool operator!=(const CCommandItemIO& other) const { return !(*this == other); }

    int nPlayer = -1;
    ULONG cmdType = 0;
    SArmyPlayerIndex idxSourceArmy;
    SArmyPlayerIndex idxTargetArmy;
    SFormPlayerIndex idxSourceForm;
    AArray<SFormPlayerIndex> aTargetFormIndexes;
    AArray<CString> aTargetObjectNames;
    AArray<VECTOR> aTargetPlacePositions; // per cell its x, y and height
    int nPatrolPlaceIndex = -1;
    int nSeconds = -1;
    int nVarfal = -1;
    bool fRunning = false;
    float flSpeed = 0.0f;
    bool fImmediateExecution = false;
    UINT nMagicID = 0;
    UINT nDeactivateMagicID = 0;
    UINT nFormFlag = 18;
    bool fTurnOn = false;
    UINT nFormType = 0;
    UINT nSeregType = 0;
    UINT nSpecialArrangement = 0;
    SPositionDir posOrient;
    VECTOR vDirection;
    CString sName;
    bool fSendFormsToPlaceWhenArmyCreated = true;
    bool fAutomatic = false; // not in the stream form

private:
    void Store(CSLBuffer& buffer) const;
    void Load(CSLBuffer& buffer);
};
