#include "system/battlenet/FreePlaceMemo.h"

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

std::uint32_t CFreePlaceMemo::RadiusBits(float fRadius)
{
    std::uint32_t uBits = 0;
    std::memcpy(&uBits, &fRadius, sizeof(uBits));
    return uBits;
}

const CFreePlaceMemo::SAnswer* CFreePlaceMemo::Find(int nCentre, float fRadius) const
{
    const std::uint32_t uBits = RadiusBits(fRadius);
    for (const SAnswer& answer : m_aAnswers)
        if (answer.nCentre == nCentre && answer.uRadiusBits == uBits)
            return &answer;
    return nullptr;
}

CFreePlaceMemo::SAnswer& CFreePlaceMemo::Slot(int nCentre, float fRadius)
{
    const std::uint32_t uBits = RadiusBits(fRadius);
    for (SAnswer& answer : m_aAnswers)
        if (answer.nCentre == nCentre && answer.uRadiusBits == uBits)
            return answer;
    SAnswer* pAnswer = nullptr;
    if (static_cast<int>(m_aAnswers.size()) < SLOTS)
    {
        pAnswer = &m_aAnswers.emplace_back();
    }
    else
    {
        pAnswer = &m_aAnswers[static_cast<size_t>(m_nNext)];
        m_nNext = (m_nNext + 1) % SLOTS;
    }
    SAnswer& answer = *pAnswer;
    answer.nCentre = nCentre;
    answer.uRadiusBits = uBits;
    return answer;
}

void CFreePlaceMemo::SetDisc(SAnswer& answer, const std::vector<SDiscOffset>& aDisc)
{
    if (HoldsDisc(answer, aDisc))
        return;
    for (const SAnswer& other : m_aAnswers)
        if (&other != &answer && HoldsDisc(other, aDisc))
        {
            answer.pDisc = other.pDisc;
            answer.pRuns = other.pRuns;
            return;
        }
    answer.pDisc = std::make_shared<const std::vector<SDiscOffset>>(aDisc);
    answer.pRuns = std::make_shared<const std::vector<SDiscRun>>(RunsOf(aDisc));
}

std::vector<CFreePlaceMemo::SDiscRun> CFreePlaceMemo::RunsOf(const std::vector<SDiscOffset>& aDisc)
{
    std::vector<SDiscRun> aRuns;
    for (const SDiscOffset& offset : aDisc)
    {
        if (!aRuns.empty() && offset.nIndex == aRuns.back().nFirst + aRuns.back().nCount)
            ++aRuns.back().nCount;
        else
            aRuns.push_back({offset.nIndex, 1});
    }
    return aRuns;
}
