#pragma once
// CFreePlaceMemo: the last answers of the net's free-place searches, each with what it rested
// on: the disc it laid, the net's size, and the cells whose blocked ground failed the
// candidates before the answer. A search asked again round the same cell with the same radius
// is answered from here once the net shows every one of those cells still blocked and the
// answer's disc still open, which is exactly when a fresh search would give the same cell.
// While the net's ground serial stays only the blocked ground is read again; after a change
// of the serial the disc is laid afresh and compared with the kept one.

#include <cstdint>
#include <memory>
#include <vector>

class CFreePlaceMemo
{
public:
    // A cell of a search's disc: its index, column and row from the disc's centre.
    struct SDiscOffset
    {
        int nIndex;
        int nColumn;
        int nRow;

        bool operator==(const SDiscOffset& other) const = default;
    };
    // A disc's cells as the pieces a kept answer's test reads, each by its first cell's index
    // from the disc's centre: each run of consecutive indexes (a row of the disc) cut into
    // sixteens, its last sixteen ending at its end, since cells read twice change nothing; a run
    // shorter than sixteen as two eights, fours or twos, or one cell, overlapping likewise.
    // Every piece lies in its run, so the pieces hold exactly the disc's cells.
    struct SDiscReads
    {
        std::vector<int> aSixteens;
        std::vector<int> aEights;
        std::vector<int> aFours;
        std::vector<int> aTwos;
        std::vector<int> aOnes;
    };

    struct SAnswer
    {
        int nCentre = -1;
        std::uint32_t uRadiusBits = 0;
        // The net's ground serial when the answer was found or last confirmed: while it stays,
        // the disc, the net's size and the cells' places are those the answer was found on.
        std::uint32_t uSerial = 0;
        int nWidth = 0;
        int nHeight = 0;
        // Shared by the slots whose searches laid the same disc.
        std::shared_ptr<const std::vector<SDiscOffset>> pDisc;
        // The disc's cells as the pieces its test reads, made and shared with it.
        std::shared_ptr<const SDiscReads> pReads;
        // A cell index for blocked disc ground (blocked ground or outside the active
        // rectangle), or the complement (~index) of a candidate that was itself blocked ground.
        std::vector<int> aBlocked;
        int nPlace = -1; // the answer's cell index; -1 when no place was found
    };

    // The slots every memo may fill. Past them a new centre and radius takes the slot asked for
    // least lately, unless its own slot gave way lately: then the searches in turn are more than
    // the slots (every moving form asks round its own target), and a slot is added, up to the
    // most. A stream of searches each asked once adds none.
    static constexpr int FIRST_SLOTS = 32;
    static constexpr int MOST_SLOTS = 1024;

    // The answer kept for the centre and radius, or null; counts as an ask.
    const SAnswer* Find(int nCentre, float fRadius);
    // The slot to fill for the centre and radius: its own when kept, else a new or a stale one.
    SAnswer& Slot(int nCentre, float fRadius);
    int SlotCount() const { return static_cast<int>(m_aAnswers.size()); }
    // Gives the slot the disc, shared with another slot that holds an equal one.
    void SetDisc(SAnswer& answer, const std::vector<SDiscOffset>& aDisc);
    static bool HasDisc(const SAnswer& answer, const std::vector<SDiscOffset>& aDisc)
    {
        return answer.pDisc && *answer.pDisc == aDisc;
    }

private:
    static std::uint32_t RadiusBits(float fRadius);
    static std::uint64_t KeyOf(int nCentre, std::uint32_t uRadiusBits)
    {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(nCentre)) << 32 | uRadiusBits;
    }
    static SDiscReads ReadsOf(const std::vector<SDiscOffset>& aDisc);
    // A slot for a new centre and radius: added, or the stalest one emptied of its key.
    int FreeSlot(bool bWanted);
    bool GaveWayLately(std::uint64_t uKey) const;
    void NoteGaveWay(std::uint64_t uKey);

    int SlotOf(std::uint64_t uKey) const;
    // The key index past the first slots: the slot's key entered, or taken out (the slot keeps
    // it); entering makes the index anew, twice as large, when it is half full.
    void EnterKey(int nSlot);
    void TakeOutKey(int nSlot);
    size_t HomeOf(std::uint64_t uKey) const { return HashOf(uKey) & (m_anIndex.size() - 1); }

    std::vector<SAnswer> m_aAnswers;
    // Every slot's centre and radius as one word, slot by slot: read through at every ask while
    // the slots are the first ones.
    std::vector<std::uint64_t> m_auKeys;
    // Past the first slots, the slots by their keys: open addressing, probed in turn from the
    // key's hash, -1 for a free place; a power of two long. Empty while the slots are the
    // first ones, so that a small memo takes no room for it.
    std::vector<int> m_anIndex;
    // Each slot's count of asks when it was last asked for or filled, slot by slot, so that the
    // stalest is found in one pass over them.
    std::vector<std::uint64_t> m_anLastAsked;
    std::uint64_t m_nAsks = 0;
    // The keys' hashes of the last slots that gave way, sixteen times as many as there are
    // slots, in a ring whose oldest is at m_nGaveWayNext once it is full. Two keys of one hash
    // at most add a slot too many.
    static std::uint32_t HashOf(std::uint64_t uKey)
    {
        return static_cast<std::uint32_t>((uKey * 0x9E3779B97F4A7C15ULL) >> 32);
    }
    std::vector<std::uint32_t> m_auGaveWay;
    size_t m_nGaveWayNext = 0;
};
