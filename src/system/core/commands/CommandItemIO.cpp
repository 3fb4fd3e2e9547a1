/*
 * Copies, compares and streams a command whose references are held as player, army and form index
 * pairs, object names and positions. Serialize picks Store or Load by the buffer's direction and
 * runs it inside a guard, so both can simply throw on trouble. The stream is two markers around a
 * version number and a fixed sequence of fields with no tags, so Store and Load must name the same
 * fields in the same order. Load also accepts older layouts by filling in what they lack.
 */
#include "system/core/commands/CommandItemIO.h"

#include "system/core/commands/CommandItem.h"
#include "system/core/commands/CommandStream.h"
#include "system/core/commands/CommandTypes.h"

using CommandStream::ReadCount;
using CommandStream::Require;

namespace
{
constexpr const char* kFailureSource = "CommandItemIO";
// Load throws these two numbers as plain ints, and they end up in the failure text after
// kFailureSource. They are fixed labels and do not follow the position of the code.
constexpr int kOpeningMarkerLine = 205;
constexpr int kClosingMarkerLine = 286;

// An index record's two numbers, in the order the record names them.
void PutIndexPair(CSLBuffer& buffer, int nFirst, int nSecond)
{
    buffer.PutInt(nFirst);
    buffer.PutInt(nSecond);
}

void GetIndexPair(CSLBuffer& buffer, int& nFirst, int& nSecond)
{
    Require(buffer.GetInt(nFirst));
    Require(buffer.GetInt(nSecond));
}
} // namespace

CCommandItemIO::CCommandItemIO(const CCommandItemIO& other) { *this = other; }

// A new member must be added here and in operator== by hand, unless CopyPlainCommandFields already
// copies it.
CCommandItemIO& CCommandItemIO::operator=(const CCommandItemIO& other)
{
    if (this == &other)
        return *this;
    nPlayer = other.nPlayer;
    cmdType = other.cmdType;
    idxSourceArmy = other.idxSourceArmy;
    idxTargetArmy = other.idxTargetArmy;
    idxSourceForm = other.idxSourceForm;
    CopyCommandList(aTargetFormIndexes, other.aTargetFormIndexes);
    CopyCommandList(aTargetObjectNames, other.aTargetObjectNames);
    CopyCommandList(aTargetPlacePositions, other.aTargetPlacePositions);
    CopyPlainCommandFields(*this, other);
    nMagicID = other.nMagicID;
    return *this;
}

CString CCommandItemIO::GetTypeName() const { return GetCommandTypeName(cmdType); }

// Floats are compared exactly, without a tolerance. fAutomatic counts too although Store does not
// write it, so an item with it set differs from a fresh one loaded from its stream.
bool CCommandItemIO::operator==(const CCommandItemIO& o) const
{
    return nPlayer == o.nPlayer && cmdType == o.cmdType && idxSourceArmy == o.idxSourceArmy &&
           idxTargetArmy == o.idxTargetArmy && idxSourceForm == o.idxSourceForm &&
           aTargetFormIndexes == o.aTargetFormIndexes && aTargetObjectNames == o.aTargetObjectNames &&
           aTargetPlacePositions == o.aTargetPlacePositions && nPatrolPlaceIndex == o.nPatrolPlaceIndex &&
           nSeconds == o.nSeconds && nVarfal == o.nVarfal && fRunning == o.fRunning && flSpeed == o.flSpeed &&
           fImmediateExecution == o.fImmediateExecution && nMagicID == o.nMagicID &&
           nDeactivateMagicID == o.nDeactivateMagicID && nFormFlag == o.nFormFlag && fTurnOn == o.fTurnOn &&
           nFormType == o.nFormType && nSeregType == o.nSeregType && nSpecialArrangement == o.nSpecialArrangement &&
           posOrient == o.posOrient && vDirection == o.vDirection && sName == o.sName &&
           fSendFormsToPlaceWhenArmyCreated == o.fSendFormsToPlaceWhenArmyCreated && fAutomatic == o.fAutomatic;
}

void CCommandItemIO::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(kFailureSource, "CCommandItemIO::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

// Changing the order or width of a field breaks streams already written. A new field needs a
// higher VERSION and a matching branch in Load.
void CCommandItemIO::Store(CSLBuffer& buffer) const
{
    WriteSerializeMarker(buffer);
    buffer.PutULong(VERSION);
    CommandStream::PutTypeAndMotion(buffer, *this);
    CommandStream::PutFormationAndPlace(buffer, *this);
    buffer.PutULong(nMagicID);
    buffer.PutULong(nDeactivateMagicID);
    buffer.PutBool(fSendFormsToPlaceWhenArmyCreated);
    buffer.PutULong(nFormFlag);
    buffer.PutBool(fTurnOn);
    buffer.PutInt(nPlayer);
    PutIndexPair(buffer, idxSourceArmy.m_nArmy, idxSourceArmy.m_nPlayer);
    PutIndexPair(buffer, idxTargetArmy.m_nArmy, idxTargetArmy.m_nPlayer);
    PutIndexPair(buffer, idxSourceForm.m_nForm, idxSourceForm.m_nPlayer);
    // Each list is preceded by its count, because Load has no other way to tell where the entries
    // end.
    buffer.PutInt(aTargetFormIndexes.GetCount());
    for (const SFormPlayerIndex& idx : aTargetFormIndexes)
        PutIndexPair(buffer, idx.m_nForm, idx.m_nPlayer);
    buffer.PutInt(aTargetObjectNames.GetCount());
    for (const CString& sObjectName : aTargetObjectNames)
        buffer.PutString(sObjectName);
    buffer.PutInt(aTargetPlacePositions.GetCount());
    for (const VECTOR& v : aTargetPlacePositions)
    {
        buffer.PutFloat(v.x);
        buffer.PutFloat(v.y);
        buffer.PutFloat(v.z);
    }
    WriteSerializeMarker(buffer);
}

// Fields are overwritten as they are read, so a throw halfway leaves the item partly loaded.
// fAutomatic keeps the value it had before.
void CCommandItemIO::Load(CSLBuffer& buffer)
{
    if (!CheckSerializeMarker(buffer))
        throw kOpeningMarkerLine;
    ULONG nVersion = 0;
    Require(buffer.GetULong(nVersion));
    // A newer layout could hold fields unknown here, which would shift everything after them, so
    // it ends the load.
    Require(nVersion <= VERSION);
    CommandStream::GetTypeAndMotion(buffer, *this);
    CommandStream::GetFormationAndPlace(buffer, *this);
    Require(buffer.GetULong(nMagicID));
    Require(buffer.GetULong(nDeactivateMagicID));
    Require(buffer.GetBool(fSendFormsToPlaceWhenArmyCreated));
    // Set before the version test because the item may have been used before: a version 3 stream
    // has neither field and must not leave old values standing.
    nFormFlag = CCommandItem::NO_FORM_FLAG;
    fTurnOn = false;
    if (nVersion >= 4)
    {
        Require(buffer.GetULong(nFormFlag));
        Require(buffer.GetBool(fTurnOn));
    }
    Require(buffer.GetInt(nPlayer));
    GetIndexPair(buffer, idxSourceArmy.m_nArmy, idxSourceArmy.m_nPlayer);
    GetIndexPair(buffer, idxTargetArmy.m_nArmy, idxTargetArmy.m_nPlayer);
    GetIndexPair(buffer, idxSourceForm.m_nForm, idxSourceForm.m_nPlayer);

    // The lists are emptied first, since Add would otherwise append to what an earlier load or
    // copy left.
    aTargetFormIndexes.RemoveAll();
    const int nForms = ReadCount(buffer);
    for (int i = 0; i < nForms; ++i)
    {
        SFormPlayerIndex idx;
        GetIndexPair(buffer, idx.m_nForm, idx.m_nPlayer);
        aTargetFormIndexes.Add(idx);
    }
    // Emptied outside the version test, so a version 2 stream, which has no names, gives an empty
    // list.
    aTargetObjectNames.RemoveAll();
    if (nVersion >= 3)
    {
        const int nNames = ReadCount(buffer);
        for (int i = 0; i < nNames; ++i)
        {
            CString sObjectName;
            Require(buffer.GetString(sObjectName));
            aTargetObjectNames.Add(sObjectName);
        }
    }
    aTargetPlacePositions.RemoveAll();
    const int nPlaces = ReadCount(buffer);
    for (int i = 0; i < nPlaces; ++i)
    {
        VECTOR v;
        Require(buffer.GetFloat(v.x));
        Require(buffer.GetFloat(v.y));
        Require(buffer.GetFloat(v.z));
        aTargetPlacePositions.Add(v);
    }
    // If the fields were read out of step, the marker is not found here and the load fails instead
    // of returning shifted values.
    if (!CheckSerializeMarker(buffer))
        throw kClosingMarkerLine;
}
