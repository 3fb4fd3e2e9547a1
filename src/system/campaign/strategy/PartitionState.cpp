// The partition's state record: its fields, facilities, game values, rings, bonuses, hero,
// rulers, royal city, disease and stronghold, between markers.

#include "system/campaign/strategy/Disease.h"
#include "system/campaign/strategy/Facility.h"
#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/strategy/Partition.h"
#include "system/campaign/strategy/RoyalCity.h"
#include "system/campaign/strategy/Ruler.h"
#include "system/campaign/strategy/StrategyStream.h"
#include "system/campaign/strategy/Stronghold.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace
{
// How a game value's 32-bit image is written to the record. Changing the kind of a value in the
// table below changes the record's form for both storing and loading.
enum EValueKind : BYTE
{
    VK_I32,
    VK_U32,
    VK_W32,
    VK_F32,
    VK_BYTE,
    VK_BOOL,
};

// The encoding of each game value, G1 to G59 at their numbers.
constexpr EValueKind VALUE_KINDS[CPartition::GAME_VALUE_COUNT + 1] = {
    VK_I32,                                                                         // unused
    VK_W32, VK_I32, VK_I32, VK_U32,                                                 // G1 - G4
    VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, // G5 - G14
    VK_I32,                                                                         // G15
    VK_U32, VK_U32, VK_U32, VK_U32, VK_U32, VK_U32,                                 // G16 - G21
    VK_BYTE, VK_BOOL,                                                               // G22, G23
    VK_I32, VK_F32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_U32, VK_I32, // G24 - G33
    VK_I32, VK_F32, VK_I32, VK_F32,                                                 // G34 - G37
    VK_I32, VK_I32, VK_I32, VK_I32, VK_I32, VK_I32,                                 // G38 - G43
    VK_U32, VK_F32, VK_F32, VK_F32, VK_I32, VK_F32, VK_U32, VK_F32, VK_F32, VK_U32, // G44 - G53
    VK_I32, VK_BOOL, VK_BOOL,                                                       // G54 - G56
    VK_U32, VK_U32, VK_I32,                                                         // G57 - G59
};

// The game values of the last marked block before and after the colour and the area.
constexpr int VALUES_BEFORE_COLOUR = 43;
// The colour and the area stand between G43 and G44 in the record, so the run from G24 to G56 is
// stored and loaded in two pieces.
constexpr int VALUES_AFTER_AREA = 44;

// Turns the 32-bit image back into its own type before writing. An image of 0x3F800000 goes out as
// the float 1.0 under VK_F32 but as the integer 1065353216 under VK_I32.
void PutValue(CSLBuffer& buffer, EValueKind eKind, DWORD nBits)
{
    switch (eKind)
    {
    case VK_I32:
        buffer.PutInt(static_cast<int>(nBits));
        break;
    case VK_U32:
        buffer.PutUInt(nBits);
        break;
    case VK_W32:
        buffer.PutULong(nBits);
        break;
    case VK_F32:
        buffer.PutFloat(std::bit_cast<float>(nBits));
        break;
    case VK_BYTE:
        buffer.PutByte(static_cast<BYTE>(nBits));
        break;
    case VK_BOOL:
        buffer.PutBool(nBits != 0);
        break;
    }
}

// The reverse of PutValue. Each case hands the read the present value as its start, then stores
// the result as a 32-bit image; a bool becomes exactly 0 or 1.
void GetValue(CSLBuffer& buffer, EValueKind eKind, DWORD& nBits)
{
    switch (eKind)
    {
    case VK_I32:
    {
        int n = static_cast<int>(nBits);
        buffer.GetInt(n);
        nBits = static_cast<DWORD>(n);
        break;
    }
    case VK_U32:
    case VK_W32:
        buffer.GetUInt(nBits);
        break;
    case VK_F32:
    {
        float f = std::bit_cast<float>(nBits);
        buffer.GetFloat(f);
        nBits = std::bit_cast<DWORD>(f);
        break;
    }
    case VK_BYTE:
    {
        BYTE n = static_cast<BYTE>(nBits);
        buffer.GetByte(n);
        nBits = n;
        break;
    }
    case VK_BOOL:
    {
        bool b = nBits != 0;
        buffer.GetBool(b);
        nBits = b ? 1 : 0;
        break;
    }
    }
}

// Writes a marker when storing and checks one when loading, so both directions can name the same
// places. A mismatch means the reads have lost step with the record; the number thrown is made
// into a text by SerializeState.
void Marker(CSLBuffer& buffer, int nFailure)
{
    if (buffer.IsStoring())
        WriteSerializeMarker(buffer);
    else if (!CheckSerializeMarker(buffer))
        throw nFailure;
}

// The id starts as NO_RULER, not as 0, before the read.
WORD GetRulerId(CSLBuffer& buffer)
{
    WORD nId = CRuler::NO_RULER;
    buffer.GetWord(nId);
    return nId;
}
} // namespace

// Sets the game values only; rings, bonuses and the designer's values are left alone. The
// constructor calls it, and any value not named here starts at 0.
void CPartition::ResetValues()
{
    m_anGame.fill(0);
    m_anGame[4] = 200;
    m_anGame[15] = static_cast<DWORD>(-1);
    m_anGame[18] = 1;
    m_anGame[19] = 20000;
    m_anGame[20] = 10000;
    m_anGame[21] = 100;
    // G51 is a float kept as its bits. Assigning 0.95f directly would convert it to the integer 0.
    m_anGame[51] = std::bit_cast<DWORD>(0.95f);
    m_anGame[53] = 1;
    m_anGame[56] = 1;
    m_anGame[57] = 100;
    m_anGame[58] = 100;
    m_anGame[59] = static_cast<DWORD>(-1);
}

// Both ends are included, and the numbers must lie within 0 to 59, the slots of the table and the
// array.
void CPartition::StoreValues(CSLBuffer& buffer, int nFirst, int nLast) const
{
    for (int g = nFirst; g <= nLast; ++g)
        PutValue(buffer, VALUE_KINDS[g], m_anGame[static_cast<size_t>(g)]);
}

void CPartition::LoadValues(CSLBuffer& buffer, int nFirst, int nLast)
{
    for (int g = nFirst; g <= nLast; ++g)
        GetValue(buffer, VALUE_KINDS[g], m_anGame[static_cast<size_t>(g)]);
}

// Gives failures one form, a text. A disease marker that does not match in partition 4 throws 13
// and ends as "Partition 13 line, PartitionIndex: 4".
void CPartition::SerializeState(CSLBuffer& buffer)
{
    try
    {
        if (buffer.IsStoring())
            StoreState(buffer);
        else
            LoadState(buffer);
    }
    catch (int nNumber)
    {
        CString sText;
        sText.Format("Partition %d line, PartitionIndex: %d", nNumber, m_nIndex);
        throw sText;
    }
    catch (const CString&)
    {
        // Texts of inner records pass unchanged; without this handler the one below would replace
        // them with its general text.
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CPartition::Serialize");
    }
}

// The order here is the record's format, and LoadState must follow it step by step. Objects that
// may be absent are preceded by a bool, lists by their count.
void CPartition::StoreState(CSLBuffer& buffer)
{
    Marker(buffer, FAIL_MARKER_OPENING);
    buffer.PutByte(1);
    buffer.PutInt(GetFieldCount());
    for (CHexaField* pField : m_aFields)
        buffer.PutInt(pField->GetIndex());
    Marker(buffer, FAIL_MARKER_FIELDS);
    StoreFacilities(buffer);
    Marker(buffer, FAIL_MARKER_FACILITIES);
    StoreValues(buffer, 1, 14);
    buffer.PutBool(m_pDisease != nullptr);
    if (m_pDisease)
        m_pDisease->Serialize(buffer);
    Marker(buffer, FAIL_MARKER_DISEASE);
    StoreValues(buffer, 15, 15);
    PutBlockList(buffer, m_aTemporalBonuses);
    StoreRing(buffer, m_aRingsU[0]);
    StoreRing(buffer, m_aRingsU[1]);
    StoreValues(buffer, 16, 23);
    buffer.PutBool(m_pRoyalCity != nullptr);
    if (m_pRoyalCity)
        m_pRoyalCity->Serialize(buffer);
    Marker(buffer, FAIL_MARKER_ROYAL_CITY);
    buffer.PutBool(m_pGoverningHero != nullptr);
    // The hero is not owned, so only his unit type is stored, and the load looks him up by it.
    if (m_pGoverningHero)
        buffer.PutULong(m_pGoverningHero->m_Properties.m_eType);
    Marker(buffer, FAIL_MARKER_HERO);
    buffer.PutInt(m_aRulers.GetCount());
    // Rulers go out as ids, here and for the owner and the second ruler further down.
    for (CRuler* pRuler : m_aRulers)
        buffer.PutWord(RulerIdOf(pRuler));
    Marker(buffer, FAIL_MARKER_RULERS);
    StoreRing(buffer, m_RingR3);
    Marker(buffer, FAIL_MARKER_R3);
    StoreValues(buffer, 24, VALUES_BEFORE_COLOUR);
    buffer.PutULong(m_nColour);
    buffer.PutFloat(m_fArea);
    StoreValues(buffer, VALUES_AFTER_AREA, 56);
    Marker(buffer, FAIL_MARKER_VALUES);
    buffer.PutWord(RulerIdOf(m_pOwnerRuler));
    StoreRing(buffer, m_aRingsU[2]);
    StoreRing(buffer, m_aRingsU[3]);
    buffer.PutBool(m_pOwnStronghold != nullptr);
    if (m_pOwnStronghold)
        m_pOwnStronghold->Serialize(buffer);
    Marker(buffer, FAIL_MARKER_STRONGHOLD);
    StoreValues(buffer, 57, 58);
    Marker(buffer, FAIL_MARKER_G58);
    StoreValues(buffer, 59, 59);
    buffer.PutWord(RulerIdOf(m_pSecondRuler));
    Marker(buffer, FAIL_MARKER_CLOSING);
}

// Reads straight into the partition, so a throw part way leaves the values read so far in place
// and the later ones as they were.
void CPartition::LoadState(CSLBuffer& buffer)
{
    Marker(buffer, FAIL_MARKER_OPENING);
    BYTE nFormat = 0;
    buffer.GetByte(nFormat);
    LoadOwnFields(buffer);
    Marker(buffer, FAIL_MARKER_FIELDS);
    LoadFacilities(buffer);
    Marker(buffer, FAIL_MARKER_FACILITIES);
    LoadValues(buffer, 1, 14);
    bool bPresent = false;
    buffer.GetBool(bPresent);
    // A disease stores nothing: the one loaded is drawn anew.
    m_pDisease.reset(bPresent ? new CDisease() : nullptr);
    if (m_pDisease)
        m_pDisease->Serialize(buffer);
    Marker(buffer, FAIL_MARKER_DISEASE);
    LoadValues(buffer, 15, 15);
    GetBlockList(buffer, m_aTemporalBonuses, "Partition temporary bonuses");
    // The first ring is read before the second, and a failure of the first skips the second. Both
    // share one failure number.
    if (!LoadRing(buffer, m_aRingsU[0]) || !LoadRing(buffer, m_aRingsU[1]))
        throw static_cast<int>(FAIL_RINGS_R1_R2);
    LoadValues(buffer, 16, 23);
    bPresent = false;
    buffer.GetBool(bPresent);
    m_pRoyalCity.reset(bPresent ? new CRoyalCity() : nullptr);
    if (m_pRoyalCity)
        m_pRoyalCity->Serialize(buffer);
    Marker(buffer, FAIL_MARKER_ROYAL_CITY);
    bPresent = false;
    buffer.GetBool(bPresent);
    m_pGoverningHero = nullptr;
    if (bPresent)
    {
        ULONG nType = UNIT_TYPE_NONE;
        buffer.GetULong(nType);
        // The hero found belongs to others; the partition only points to him.
        m_pGoverningHero = GetHeroByUnitType(static_cast<int>(nType));
    }
    Marker(buffer, FAIL_MARKER_HERO);
    LoadRulerIds(buffer);
    Marker(buffer, FAIL_MARKER_RULERS);
    if (!LoadRing(buffer, m_RingR3))
        throw static_cast<int>(FAIL_RING_R3);
    Marker(buffer, FAIL_MARKER_R3);
    LoadValues(buffer, 24, VALUES_BEFORE_COLOUR);
    buffer.GetULong(m_nColour);
    buffer.GetFloat(m_fArea);
    LoadValues(buffer, VALUES_AFTER_AREA, 56);
    Marker(buffer, FAIL_MARKER_VALUES);
    // Kept as an id only; the ruler pointers are given through SetRulers.
    m_nPendingOwnerRulerId = GetRulerId(buffer);
    if (!LoadRing(buffer, m_aRingsU[2]) || !LoadRing(buffer, m_aRingsU[3]))
        throw static_cast<int>(FAIL_RINGS_R4_R5);
    bPresent = false;
    buffer.GetBool(bPresent);
    // Removes the old stronghold first. If m_pStronghold pointed to it, or was null like the own
    // one, it is now null and follows the new stronghold below; a pointer to another partition's
    // stronghold is kept.
    SetOwnStronghold(nullptr);
    if (bPresent)
    {
        SetOwnStronghold(new CStronghold());
        m_pOwnStronghold->Serialize(buffer);
    }
    Marker(buffer, FAIL_MARKER_STRONGHOLD);
    LoadValues(buffer, 57, 58);
    Marker(buffer, FAIL_MARKER_G58);
    LoadValues(buffer, 59, 59);
    m_nPendingSecondRulerId = GetRulerId(buffer);
    Marker(buffer, FAIL_MARKER_CLOSING);
    // Not part of the record, so it starts again from 0.
    m_nWorking = 0;
}

// Indices without a field of the strategic map add nothing.
void CPartition::LoadOwnFields(CSLBuffer& buffer)
{
    // The stored indices are looked up in the strategic map, whose fields must therefore exist
    // before this runs. Without a map each index is still read, which keeps the record in step,
    // but no field is listed. The main field is not set here.
    m_aFields.RemoveAll();
    int nCount = 0;
    buffer.GetInt(nCount);
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "Partition fields");
    for (int i = 0; i < nCount; ++i)
    {
        int nIndex = -1;
        buffer.GetInt(nIndex);
        if (CHexaField* pField = gpHexaMap ? gpHexaMap->GetField(nIndex) : nullptr)
            m_aFields.Add(pField);
    }
}

void CPartition::StoreFacilities(CSLBuffer& buffer)
{
    buffer.PutInt(m_aFacilities.GetCount());
    for (CFacility* pFacility : m_aFacilities)
    {
        // The kind comes before the facility's own record because the load needs it to choose what
        // to create.
        buffer.PutULong(pFacility->GetKind());
        pFacility->Serialize(buffer);
    }
}

void CPartition::LoadFacilities(CSLBuffer& buffer)
{
    // The facilities from before the load are owned and would otherwise stay in front of the
    // loaded ones.
    DeleteFacilities();
    int nCount = 0;
    buffer.GetInt(nCount);
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "Partition facilities");
    for (int i = 0; i < nCount; ++i)
    {
        ULONG nKind = 0;
        buffer.GetULong(nKind);
        // No kind has a class, and a facility's record carries no length to skip it by.
        CFacility* pFacility = CreateFacility(nKind);
        // Ends the load of the whole state record, with 50 as the number in the text. As
        // CreateFacility returns null for every kind, only a count of zero or less gets past this
        // method.
        if (!pFacility)
            throw static_cast<int>(FAIL_FACILITY_KIND);
        pFacility->Serialize(buffer);
        // The index is taken before the facility is added, so it equals its place in the list: the
        // first gets 0.
        pFacility->SetIndex(m_aFacilities.GetCount());
        pFacility->SetPartition(this);
        m_aFacilities.Add(pFacility);
    }
}

// Rulers stay as their ids: no ruler exists to resolve them to.
void CPartition::LoadRulerIds(CSLBuffer& buffer)
{
    // Both lists are emptied: the old pointers no longer match the record, and ids of an earlier
    // load must not mix with the new ones.
    m_aRulers.RemoveAll();
    m_aPendingRulerIds.RemoveAll();
    int nCount = 0;
    buffer.GetInt(nCount);
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "Partition rulers");
    for (int i = 0; i < nCount; ++i)
        m_aPendingRulerIds.Add(GetRulerId(buffer));
}
