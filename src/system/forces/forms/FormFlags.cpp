/*
 * Splits each lookup on IsDense: a dense key costs a bit test, another key a binary search in
 * FindOther. Asking through operator[] adds a missing key, which GetCount and ForEach then
 * include, while Get and Contains change nothing.
 */
#include "system/forces/forms/FormFlags.h"

#include <algorithm>
#include <bit>

bool& CFormFlags::operator[](int nKey)
{
    if (IsDense(nKey))
    {
        const std::uint32_t nBit = 1u << nKey;
        if ((m_nPresent & nBit) == 0)
        {
            m_nPresent |= nBit;
            m_abDense[static_cast<std::size_t>(nKey)] = false;
        }
        return m_abDense[static_cast<std::size_t>(nKey)];
    }
    const auto found = FindOther(nKey);
    auto it = m_aOther.begin() + (found - m_aOther.cbegin());
    // With keys 40 and 60 stored, 50 lands on 60 and is inserted before it, which keeps the list
    // sorted. A later insertion can invalidate the reference returned here.
    if (it == m_aOther.end() || it->first != nKey)
        it = m_aOther.insert(it, {nKey, false});
    return it->second;
}

bool CFormFlags::Contains(int nKey) const
{
    if (IsDense(nKey))
        return (m_nPresent >> nKey & 1u) != 0;
    const auto it = FindOther(nKey);
    return it != m_aOther.end() && it->first == nKey;
}

bool CFormFlags::GetOther(int nKey) const
{
    const auto it = FindOther(nKey);
    return it != m_aOther.end() && it->first == nKey && it->second;
}

int CFormFlags::GetCount() const { return std::popcount(m_nPresent) + static_cast<int>(m_aOther.size()); }

void CFormFlags::RemoveAll()
{
    m_nPresent = 0;
    // Get reads this array without the mask, so clearing the mask alone would leave old values
    // showing.
    m_abDense.fill(false);
    m_aOther.clear();
}

CFormFlags::COther::const_iterator CFormFlags::FindOther(int nKey) const
{
    return std::lower_bound(m_aOther.begin(), m_aOther.end(), nKey,
                            [](const std::pair<int, bool>& entry, int nWanted) { return entry.first < nWanted; });
}
