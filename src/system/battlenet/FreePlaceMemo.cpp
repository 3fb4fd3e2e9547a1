/*
 * Remembers answers by centre and radius in a limited number of slots; the answers, their keys and
 * the times of last asking are parallel arrays sharing one slot number. A small memo is searched
 * key by key, a larger one through an open-addressed index with linear probing. At the limit, the
 * slot asked for least lately gives way and its key is noted. If a noted key is wanted again, the
 * memo grows by a slot instead, up to MOST_SLOTS.
 */
#include "system/battlenet/FreePlaceMemo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace
{
// Whether the answer holds this disc. An offset is three ints without padding, so equal discs
// are equal bytes and are compared at once rather than offset by offset.
bool HoldsDisc(const CFreePlaceMemo::SAnswer& answer, const std::vector<CFreePlaceMemo::SDiscOffset>& aDisc)
{
    static_assert(std::has_unique_object_representations_v<CFreePlaceMemo::SDiscOffset>);
    if (!answer.pDisc || answer.pDisc->size() != aDisc.size())
        return false;
    return aDisc.empty() ||
           std::memcmp(answer.pDisc->data(), aDisc.data(), aDisc.size() * sizeof(CFreePlaceMemo::SDiscOffset)) == 0;
}
} // namespace

// Radii match by exact bits, so 0.0 and -0.0 are different keys.
std::uint32_t CFreePlaceMemo::RadiusBits(float fRadius)
{
    std::uint32_t uBits = 0;
    std::memcpy(&uBits, &fRadius, sizeof(uBits));
    return uBits;
}

int CFreePlaceMemo::SlotOf(std::uint64_t uKey) const
{
    if (m_anIndex.empty())
    {
        const auto it = std::find(m_auKeys.begin(), m_auKeys.end(), uKey);
        return it == m_auKeys.end() ? -1 : static_cast<int>(it - m_auKeys.begin());
    }
    const size_t nMask = m_anIndex.size() - 1;
    // The probe ends at a free place, and one exists because EnterKey keeps the index at most half
    // full. The mask works because the size is a power of two.
    for (size_t i = HomeOf(uKey);; i = (i + 1) & nMask)
    {
        const int nSlot = m_anIndex[i];
        if (nSlot < 0 || m_auKeys[static_cast<size_t>(nSlot)] == uKey)
            return nSlot;
    }
}

const CFreePlaceMemo::SAnswer* CFreePlaceMemo::Find(int nCentre, float fRadius)
{
    // Counts misses too. Slot does not advance the count, so an answer entered after a miss
    // carries the stamp of that ask.
    ++m_nAsks;
    const int nSlot = SlotOf(KeyOf(nCentre, RadiusBits(fRadius)));
    if (nSlot < 0)
        return nullptr;
    m_anLastAsked[static_cast<size_t>(nSlot)] = m_nAsks;
    return &m_aAnswers[static_cast<size_t>(nSlot)];
}

CFreePlaceMemo::SAnswer& CFreePlaceMemo::Slot(int nCentre, float fRadius)
{
    const std::uint32_t uBits = RadiusBits(fRadius);
    const std::uint64_t uKey = KeyOf(nCentre, uBits);
    if (const int nKept = SlotOf(uKey); nKept >= 0)
        return m_aAnswers[static_cast<size_t>(nKept)];
    // GaveWayLately is evaluated before FreeSlot can note another key, which might overwrite the
    // very note looked for. A reused slot still holds the previous answer's contents apart from
    // the fields set below.
    const int nSlot = FreeSlot(GaveWayLately(uKey));
    m_auKeys[static_cast<size_t>(nSlot)] = uKey;
    EnterKey(nSlot);
    SAnswer& answer = m_aAnswers[static_cast<size_t>(nSlot)];
    answer.nCentre = nCentre;
    answer.uRadiusBits = uBits;
    m_anLastAsked[static_cast<size_t>(nSlot)] = m_nAsks;
    return answer;
}

int CFreePlaceMemo::FreeSlot(bool bWanted)
{
    const int nCount = SlotCount();
    if (nCount < FIRST_SLOTS || (bWanted && nCount < MOST_SLOTS))
    {
        m_aAnswers.emplace_back();
        m_auKeys.push_back(0);
        m_anLastAsked.push_back(0);
        return nCount;
    }
    // The first of the slots asked for least lately.
    const int nStalest =
        static_cast<int>(std::min_element(m_anLastAsked.begin(), m_anLastAsked.end()) - m_anLastAsked.begin());
    NoteGaveWay(m_auKeys[static_cast<size_t>(nStalest)]);
    // Must run while the slot still has its old key, since the key's home is where the search for
    // its index entry starts.
    TakeOutKey(nStalest);
    return nStalest;
}

void CFreePlaceMemo::EnterKey(int nSlot)
{
    const size_t nCount = m_auKeys.size();
    if (nCount <= static_cast<size_t>(FIRST_SLOTS))
        return;
    // A rebuild enters all keys, the new one included, so the slot's key must be written before
    // this call. With 33 keys the size becomes 256 (132 rounded up to a power of two), which lasts
    // until the 129th key.
    if (2 * nCount > m_anIndex.size())
    {
        m_anIndex.assign(std::bit_ceil(4 * nCount), -1);
        const size_t nMask = m_anIndex.size() - 1;
        for (size_t n = 0; n < nCount; ++n)
        {
            size_t i = HomeOf(m_auKeys[n]);
            while (m_anIndex[i] >= 0)
                i = (i + 1) & nMask;
            m_anIndex[i] = static_cast<int>(n);
        }
        return;
    }
    const size_t nMask = m_anIndex.size() - 1;
    size_t i = HomeOf(m_auKeys[static_cast<size_t>(nSlot)]);
    while (m_anIndex[i] >= 0)
        i = (i + 1) & nMask;
    m_anIndex[i] = nSlot;
}

void CFreePlaceMemo::TakeOutKey(int nSlot)
{
    if (m_anIndex.empty())
        return;
    const size_t nMask = m_anIndex.size() - 1;
    size_t i = HomeOf(m_auKeys[static_cast<size_t>(nSlot)]);
    while (m_anIndex[i] != nSlot)
        i = (i + 1) & nMask;
    // The later entries of the run move back into the gap unless their own home lies after it,
    // so that every key is still reached from its home without a free place between.
    for (size_t j = i;;)
    {
        m_anIndex[i] = -1;
        for (;;)
        {
            j = (j + 1) & nMask;
            if (m_anIndex[j] < 0)
                return;
            const size_t k = HomeOf(m_auKeys[static_cast<size_t>(m_anIndex[j])]);
            // An entry stays if its home lies cyclically after the gap i and no later than its
            // place j. With 8 places, gap 6 and an entry at 1, home 7 stays but home 6 moves into
            // the gap.
            const bool bStays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!bStays)
                break;
        }
        m_anIndex[i] = m_anIndex[j];
        i = j;
    }
}

// Hashes are compared, not keys; a collision could only make the memo grow sooner, never give a
// wrong answer.
bool CFreePlaceMemo::GaveWayLately(std::uint64_t uKey) const
{
    return std::find(m_auGaveWay.begin(), m_auGaveWay.end(), HashOf(uKey)) != m_auGaveWay.end();
}

void CFreePlaceMemo::NoteGaveWay(std::uint64_t uKey)
{
    // Up to 16 notes per slot are appended, 128 for 8 slots; after that they are overwritten in a
    // ring. When the memo grows, appending resumes.
    if (m_auGaveWay.size() < 16 * m_aAnswers.size())
    {
        m_auGaveWay.push_back(HashOf(uKey));
        return;
    }
    m_auGaveWay[m_nGaveWayNext] = HashOf(uKey);
    m_nGaveWayNext = (m_nGaveWayNext + 1) % m_auGaveWay.size();
}

// Answers with equal discs share one copy of the disc and its reads. The two pointers are replaced
// together, so the reads always belong to the disc, and shared ownership keeps both alive when
// another answer lets go of them.
void CFreePlaceMemo::SetDisc(SAnswer& answer, const std::vector<SDiscOffset>& aDisc)
{
    if (HoldsDisc(answer, aDisc))
        return;
    for (const SAnswer& other : m_aAnswers)
        if (&other != &answer && HoldsDisc(other, aDisc))
        {
            answer.pDisc = other.pDisc;
            answer.pReads = other.pReads;
            return;
        }
    answer.pDisc = std::make_shared<const std::vector<SDiscOffset>>(aDisc);
    answer.pReads = std::make_shared<const SDiscReads>(ReadsOf(aDisc));
}

CFreePlaceMemo::SDiscReads CFreePlaceMemo::ReadsOf(const std::vector<SDiscOffset>& aDisc)
{
    SDiscReads reads;
    const auto Cut = [&reads](int nFirst, int nCount) {
        if (nCount >= 16)
        {
            int i = 0;
            for (; i + 16 <= nCount; i += 16)
                reads.aSixteens.push_back(nFirst + i);
            // The last piece is moved back to end with the run, so it may overlap the one before
            // but never reaches past the run. A run of 21 from 100 gives sixteens at 100 and 105.
            if (i < nCount)
                reads.aSixteens.push_back(nFirst + nCount - 16);
            return;
        }
        std::vector<int>& aPieces = nCount >= 8   ? reads.aEights
                                    : nCount >= 4 ? reads.aFours
                                    : nCount >= 2 ? reads.aTwos
                                                  : reads.aOnes;
        // The run is shorter than twice this piece, so two pieces cover it: 13 from 100 gives
        // eights at 100 and 105, and 3 gives twos at 100 and 101.
        const int nPiece = nCount >= 8 ? 8 : nCount >= 4 ? 4 : nCount >= 2 ? 2 : 1;
        aPieces.push_back(nFirst);
        if (nCount > nPiece)
            aPieces.push_back(nFirst + nCount - nPiece);
    };
    for (size_t i = 0; i < aDisc.size();)
    {
        size_t j = i + 1;
        // Only neighbours in the disc's own order are joined, so the same offsets in another order
        // may be cut into more, smaller pieces.
        while (j < aDisc.size() && aDisc[j].nIndex == aDisc[j - 1].nIndex + 1)
            ++j;
        Cut(aDisc[i].nIndex, static_cast<int>(j - i));
        i = j;
    }
    return reads;
}
