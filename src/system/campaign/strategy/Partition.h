#pragma once
// CPartition: a named region of the strategic map: a set of fields with a main field, what the
// map's designer gives the region (texts, unit types, reference bases, a factor table and a
// handful of values), and the region's state in the strategic game (counters, rings of recent
// values, temporary bonuses, facilities, a governing hero, rulers, a royal city, a disease and
// a stronghold). The map file carries the designer's part, one record per partition framed by
// its byte length, read as the file's version gives it; the strategic map's own record carries
// the state as well.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/Ring.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitTypes.h"

#include <array>
#include <map>
#include <memory>

class CCryptedFile;
class CDisease;
class CFacility;
class CHero;
class CHexaField;
class CRoyalCity;
class CRuler;
class CStronghold;

// A reference base of a partition, as the map stores it (32 bits).
enum EPartitionHivatkozasiAlap : DWORD
{
};

class CPartition : public ISerializable
{
public:
    static constexpr BYTE CURRENT_MAP_VERSION = 125;
    static constexpr int GAME_VALUE_COUNT = 59;
    static constexpr int RING_SIZE = 10;

    // The failure numbers of the state record: each marker by its place in the record, and the
    // rings and lists that cannot be read.
    enum EFailure
    {
        FAIL_MARKER_OPENING = 1,
        FAIL_MARKER_FIELDS = 4,
        FAIL_MARKER_FACILITIES = 6,
        FAIL_MARKER_DISEASE = 13,
        FAIL_RINGS_R1_R2 = 16,
        FAIL_MARKER_ROYAL_CITY = 21,
        FAIL_MARKER_HERO = 23,
        FAIL_MARKER_RULERS = 25,
        FAIL_RING_R3 = 26,
        FAIL_MARKER_R3 = 27,
        FAIL_MARKER_VALUES = 29,
        FAIL_RINGS_R4_R5 = 31,
        FAIL_MARKER_STRONGHOLD = 33,
        FAIL_MARKER_G58 = 35,
        FAIL_MARKER_CLOSING = 38,
        FAIL_FACILITY_KIND = 50,
    };

    struct STemporalBonus
    {
        DWORD m_anWords[3] = {};
        bool operator==(const STemporalBonus&) const = default;
    };

    CPartition();
    ~CPartition() override;
    CPartition(const CPartition&) = delete;
    CPartition& operator=(const CPartition&) = delete;

    // Both records at the current map version.
    void Serialize(CSLBuffer& buffer) override { Serialize(buffer, false, CURRENT_MAP_VERSION); }
    // The map-file record, loaded as the map version gives it (storing always writes the
    // current form), then, unless only that is asked for, the state record. The map-file
    // record throws a text for a count past the data; the state record throws
    // "Partition <number> line, PartitionIndex: <index>" or an inner record's text.
    void Serialize(CSLBuffer& buffer, bool bMapFileOnly, BYTE nVersion);
    // A u32 byte length and the map-file record's bytes.
    void SaveToMapFile(CCryptedFile& file, BYTE nVersion);
    // The length and that many bytes; false (logged) when the length runs past the data or the
    // record cannot be read.
    bool LoadFromMapFile(CCryptedFile& file, BYTE nVersion);

    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }

    // Own fields (not owned)
    void ClearFields() { m_aFields.RemoveAll(); }
    // Appends the field unless it is listed; either way it becomes the main field.
    void AddField(CHexaField* pField);
    // -1 when the field is not listed.
    int IndexOfField(const CHexaField* pField) const;
    CHexaField* GetField(int i) const { return m_aFields[i]; }
    int GetFieldCount() const { return m_aFields.GetCount(); }
    CHexaField* GetMainField() const { return m_pMainField; }
    // The own field at the stored main-field position; none when it is not a position there.
    void SetMainFieldFromStoredPosition();
    int GetStoredMainFieldPosition() const { return m_nStoredMainFieldPos; }

    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    int GetIndex() const { return m_nIndex; }
    void SetArea(float fArea) { m_fArea = fArea; }
    float GetArea() const { return m_fArea; }
    DWORD GetColour() const { return m_nColour; }
    void SetStronghold(CStronghold* pStronghold) { m_pStronghold = pStronghold; }
    CStronghold* GetStronghold() const { return m_pStronghold; }
    CStronghold* GetOwnStronghold() const { return m_pOwnStronghold.get(); }
    CDisease* GetDisease() const { return m_pDisease.get(); }
    CRoyalCity* GetRoyalCity() const { return m_pRoyalCity.get(); }
    // Takes ownership of each; null removes.
    void SetDisease(CDisease* pDisease);
    void SetRoyalCity(CRoyalCity* pRoyalCity);
    void SetOwnStronghold(CStronghold* pStronghold);
    CHero* GetGoverningHero() const { return m_pGoverningHero; }
    void SetGoverningHero(CHero* pHero) { m_pGoverningHero = pHero; }
    void SetRulers(CRuler* pOwner, CRuler* pSecond, const AArray<CRuler*>& aRulers);
    const AArray<WORD>& GetPendingRulerIds() const { return m_aPendingRulerIds; }
    WORD GetPendingOwnerRulerId() const { return m_nPendingOwnerRulerId; }
    WORD GetPendingSecondRulerId() const { return m_nPendingSecondRulerId; }
    int GetFacilityCount() const { return m_aFacilities.GetCount(); }
    // None for every kind.
    static CFacility* CreateFacility(ULONG nKind);

    // The designer's values 1 to 9 and lists
    ULONG GetDesignerValue(int n) const { return m_anDesigner[static_cast<size_t>(n)]; }
    void SetDesignerValue(int n, ULONG nValue) { m_anDesigner[static_cast<size_t>(n)] = nValue; }
    AArray<EPartitionHivatkozasiAlap>& GetReferenceBases() { return m_aReferenceBases; }
    AArray<CString>& GetTexts() { return m_aTexts; }
    const CString& GetDescription() const { return m_sDescription; }
    void SetDescription(const CString& sText) { m_sDescription = sText; }
    AArray<int>& GetPendingSecondFields() { return m_aPendingSecondFields; }
    AArray<EGYSEGTIPUS>& GetUnitTypes() { return m_aUnitTypes; }
    AArray<int>& GetDesignerInts() { return m_aDesignerInts; }
    std::map<ULONG, float>& GetFactors() { return m_mapFactors; }

    // The game values 1 to 59, as their 32-bit images (a float as its bits, a bool as 0 or 1).
    DWORD GetGameValue(int g) const { return m_anGame[static_cast<size_t>(g)]; }
    void SetGameValue(int g, DWORD nBits) { m_anGame[static_cast<size_t>(g)] = nBits; }
    // The values of a new partition.
    void ResetValues();

    AArray<STemporalBonus>& GetTemporalBonuses() { return m_aTemporalBonuses; }
    // Rings R1, R2, R4 and R5 by their number.
    CRing<DWORD, RING_SIZE>& GetRing(int n) { return m_aRingsU[RingSlot(n)]; }
    CRing<float, RING_SIZE>& GetFloatRing() { return m_RingR3; }

private:
    static size_t RingSlot(int n) { return n < 3 ? static_cast<size_t>(n - 1) : static_cast<size_t>(n - 2); }
    void StoreMapRecord(CSLBuffer& buffer);
    void LoadMapRecord(CSLBuffer& buffer, BYTE nVersion);
    void LoadTexts(CSLBuffer& buffer);
    void SerializeState(CSLBuffer& buffer);
    void StoreState(CSLBuffer& buffer);
    void LoadState(CSLBuffer& buffer);
    void StoreValues(CSLBuffer& buffer, int nFirst, int nLast) const;
    void LoadValues(CSLBuffer& buffer, int nFirst, int nLast);
    void StoreFacilities(CSLBuffer& buffer);
    void LoadFacilities(CSLBuffer& buffer);
    void LoadOwnFields(CSLBuffer& buffer);
    void LoadRulerIds(CSLBuffer& buffer);
    void DeleteFacilities();

    CString m_sName;
    AArray<CHexaField*> m_aFields; // not owned
    CHexaField* m_pMainField = nullptr;
    AArray<CHexaField*> m_aSecondFields; // not owned
    // Designer values D1 to D9 at their numbers; slot 0 unused.
    std::array<ULONG, 10> m_anDesigner{};
    AArray<EPartitionHivatkozasiAlap> m_aReferenceBases;
    AArray<CString> m_aTexts;
    CString m_sDescription;
    int m_nStoredMainFieldPos = -1;
    AArray<int> m_aPendingSecondFields;
    AArray<EGYSEGTIPUS> m_aUnitTypes;
    DWORD m_nColour = 0;
    AArray<int> m_aDesignerInts;
    int m_nIndex = 0;
    float m_fArea = 0.0f;
    // Game values G1 to G59 at their numbers; slot 0 unused.
    std::array<DWORD, GAME_VALUE_COUNT + 1> m_anGame{};
    AArray<STemporalBonus> m_aTemporalBonuses;
    // R1, R2, R4, R5
    std::array<CRing<DWORD, RING_SIZE>, 4> m_aRingsU;
    CRing<float, RING_SIZE> m_RingR3;
    AArray<CFacility*> m_aFacilities;
    CHero* m_pGoverningHero = nullptr; // not owned
    int m_nWorking = 0;
    CRuler* m_pOwnerRuler = nullptr; // not owned
    std::map<ULONG, float> m_mapFactors;
    std::unique_ptr<CDisease> m_pDisease;
    AArray<CRuler*> m_aRulers; // not owned
    std::unique_ptr<CRoyalCity> m_pRoyalCity;
    CRuler* m_pSecondRuler = nullptr; // not owned
    // The stronghold the partition holds, and the one standing on it (the same, unless a
    // stronghold of another partition was attached to one of its fields).
    std::unique_ptr<CStronghold> m_pOwnStronghold;
    CStronghold* m_pStronghold = nullptr;
    AArray<WORD> m_aPendingRulerIds;
    WORD m_nPendingOwnerRulerId = 0;
    WORD m_nPendingSecondRulerId = 0;
};
