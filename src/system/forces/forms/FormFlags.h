#pragma once
// CFormFlags: a form's flags by key, read several times per soldier per step. The keys a form
// uses (0 to 31) sit in a plain array with a mask of the keys set; any other key (a save may
// bring one) goes into a short sorted list. A walk visits the keys in ascending order, as the
// saved form has always listed them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CFormFlags
{
public:
    // The flag's value; false for a key never set. A dense key's value is false until the key is
    // added, so the value alone answers. Read at every visual update: made part of every caller,
    // where a constant key leaves one byte's read.
    [[gnu::always_inline]] bool Get(int nKey) const
    {
        if (IsDense(nKey))
            return m_abDense[static_cast<std::size_t>(nKey)];
        return GetOther(nKey);
    }
    // The flag's value to read or set; a missing key is added as false first.
    bool& operator[](int nKey);
    bool Contains(int nKey) const;
    int GetCount() const;
    void RemoveAll();

    // Calls visit(key, value) for every key in ascending order.
    template <typename VISIT> void ForEach(VISIT visit) const
    {
        auto it = m_aOther.begin();
        for (; it != m_aOther.end() && it->first < 0; ++it)
            visit(it->first, it->second);
        for (int nKey = 0; nKey < DENSE_KEYS; ++nKey)
            if ((m_nPresent >> nKey & 1u) != 0)
                visit(nKey, m_abDense[static_cast<std::size_t>(nKey)]);
        for (; it != m_aOther.end(); ++it)
            visit(it->first, it->second);
    }

private:
    static constexpr int DENSE_KEYS = 32;
    using COther = std::vector<std::pair<int, bool>>;

    static bool IsDense(int nKey) { return nKey >= 0 && nKey < DENSE_KEYS; }
    COther::const_iterator FindOther(int nKey) const;
    bool GetOther(int nKey) const;

    std::uint32_t m_nPresent = 0;
    std::array<bool, DENSE_KEYS> m_abDense{};
    COther m_aOther; // sorted by key, none in the dense range
};
