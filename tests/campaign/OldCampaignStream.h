/*
 * Writes whole campaign streams field by field, so that tests can load layouts the current code no
 * longer writes. SOldStream chooses the version and the values a test wants to vary,
 * WriteOldStream puts them down in order, and Bytes returns the finished stream. Each version
 * check adds or drops fields at a fixed place, so the order of the writes is the format itself and
 * moving one breaks the reading of all that follows.
 */
#pragma once
// Campaign streams written by hand in the layouts of older versions, for the stream's and the
// save files' tests.

#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/campaign/fractions/FractionType.h"
#include "system/campaign/objectives/Objective.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/gamedata/UnitDataStore.h"

#include <functional>
#include <vector>

// A campaign stream written by hand in the layout of an older version, with empty lists, one
// Normann offer of kind 0 that is also taken on, and what the gates of that version hold.
struct SOldStream
{
    ULONG nVersion = CMissionManager::SAVE_VERSION;
    // Can differ from the current relic count, to imitate a stream with another number of relics.
    int nRelics = CRelic::COUNT;
    int nMission = 3;
    int nStart = 0;
    ULONG nServed = FRACTION_LORRAINE;
    ULONG nDifficulty = 0;
    int nTakenKind = 0;
    int nOfferKind = 0;
    int nOwnedRelic = 1;
    // Called after the relics' carriers and before the owned relics; may add to the stream.
    std::function<void(CSLBuffer&)> writeCarrierOfRelic0;
    std::function<void(CSLBuffer&)> writeCaptains;
    // Used from version 18 on. Without it a count of 0 is written, so a function set here has to
    // write its own count.
    std::function<void(CSLBuffer&)> writeRoster;
    // When false the stream stops right after the captains, without their end mark.
    bool bEndMark = true;
    bool bBadMarker = false;
};

// Version 0 writes the kind and a bool, version 1 the kind, the bool and a state, and later
// versions the kind and the state without the bool. Offers and taken objectives share this record.
inline void WriteObjectiveRecord(CSLBuffer& b, ULONG nVersion, int nKind)
{
    b.PutULong(static_cast<ULONG>(nKind));
    if (nVersion <= 1)
        b.PutBool(true);
    if (nVersion >= 1)
        b.PutULong(CObjective::STATE_ACCOMPLISHED);
    if (nVersion >= 13)
    {
        b.PutULong(FRACTION_NORMANN);
        b.PutInt(5);
    }
    if (nVersion >= 21)
        b.PutULong(2);
}

inline void WriteOldStream(CSLBuffer& b, const SOldStream& s)
{
    const ULONG v = s.nVersion;
    b.PutULong(s.bBadMarker ? 0x12345678 : 0xAAFEEFBB);
    if (v < 5)
        b.PutULong(0);
    b.PutInt(500);
    b.PutByte(4);
    b.PutBool(false);
    b.PutInt(s.nRelics);
    // The function for relic 0 replaces the flag, so it must write the whole carrier entry, flag
    // included. The other relics get false, for no carrier.
    for (int i = 0; i < s.nRelics; ++i)
        if (i == 0 && s.writeCarrierOfRelic0)
            s.writeCarrierOfRelic0(b);
        else
            b.PutBool(false);
    b.PutInt(1);
    b.PutInt(s.nOwnedRelic);
    WriteSerializeMarker(b);
    b.PutUInt(0);
    b.PutInt(0);
    b.PutInt(0);
    WriteSerializeMarker(b);
    if (s.writeCaptains)
        s.writeCaptains(b);
    if (!s.bEndMark)
        return;
    b.PutULong(CMissionManager::CAPTAINS_END_MARK);
    WriteSerializeMarker(b);
    b.PutInt(0);
    CUnitDataStore().Serialize(b);
    b.PutInt(s.nMission);
    WriteSerializeMarker(b);
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
    {
        b.PutByte(3);
        if (v >= 3)
            b.PutByte(5);
        if (v >= 12)
        {
            // One pair of band and mission, written as raw blocks of 1 and 4 bytes after their
            // count.
            const BYTE nBand = 2;
            const int nBandMission = 1;
            b.PutUInt(1);
            b.PutBlock(&nBand, 1);
            b.PutBlock(&nBandMission, 4);
        }
    }
    WriteSerializeMarker(b);
    b.PutInt(1);
    b.PutULong(FRACTION_NORMANN);
    b.PutInt(1);
    WriteObjectiveRecord(b, v, s.nOfferKind);
    WriteSerializeMarker(b);
    b.PutInt(1);
    WriteObjectiveRecord(b, v, s.nTakenKind);
    WriteSerializeMarker(b);
    b.PutInt(0);
    b.PutBool(false);
    WriteSerializeMarker(b);
    b.PutBool(false);
    if (v >= 4)
    {
        b.PutInt(0);
        b.PutULong(s.nServed);
    }
    WriteSerializeMarker(b);
    if (v >= 7)
        b.PutInt(0);
    if (v >= 8)
        b.PutULong(0x80);
    if (v >= 9)
        CNoticeHandler().Serialize(b);
    if (v >= 10)
    {
        b.PutInt(2);
        b.PutULong(1);
    }
    if (v >= 11)
    {
        b.PutByte(7);
        b.PutByte(1);
        b.PutInt(0);
    }
    if (v >= 14)
        b.PutInt(33);
    if (v >= 15)
    {
        b.PutBool(true);
        b.PutInt(0);
        b.PutInt(0);
    }
    if (v >= 17)
    {
        b.PutInt(s.nStart);
        b.PutULong(2);
    }
    if (v >= 18)
    {
        if (s.writeRoster)
            s.writeRoster(b);
        else
            b.PutInt(0);
    }
    if (v >= 19)
        b.PutULong(s.nDifficulty);
    if (v >= 20)
    {
        b.PutInt(1);
        b.PutInt(9);
    }
    // The closing marker exists from version 7 on and comes after all later additions. Older
    // streams end with the marker before the version 7 fields.
    if (v >= 7)
        WriteSerializeMarker(b);
}

// Flushes before copying, since the local buffer is gone once the function returns.
inline std::vector<BYTE> Bytes(const SOldStream& s)
{
    CSLMemBuffer b(true, true);
    WriteOldStream(b, s);
    b.Flush();
    return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
}
