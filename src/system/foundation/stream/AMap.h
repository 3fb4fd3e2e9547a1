#pragma once
// AMap: the program's ordered map, with insertion by subscript and access by position in key
// order.

#include "system/foundation/stream/SaveLoadBuffer.h"

#include <iterator>
#include <map>
#include <type_traits>

template <typename KEY, typename VALUE, typename ARG_TYPE = VALUE> class AMap
{
public:
    using Map = std::map<KEY, VALUE>;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    AMap() = default;
    AMap(const AMap& other) { *this = other; }
    ~AMap() { m_map.clear(); }

    AMap& operator=(const AMap& other)
    {
        if (this == &other)
            return *this;
        m_map.clear();
        for (int i = 0; i < other.GetCount(); ++i)
        {
            KEY key;
            VALUE value;
            other.GetAt(i, key, value);
            (*this)[key] = value;
        }
        return *this;
    }

    // A missing key is inserted first with a value-initialised value.
    VALUE& operator[](const KEY& key) { return m_map[key]; }
    iterator Find(const KEY& key) { return m_map.find(key); }
    const_iterator Find(const KEY& key) const { return m_map.find(key); }
    iterator end() { return m_map.end(); }
    const_iterator end() const { return m_map.end(); }
    // The first entry whose key is not below the key, and an insertion beside such an entry:
    // a walk that sets keys in ascending order finds each place without a search.
    iterator LowerBound(const KEY& key) { return m_map.lower_bound(key); }
    iterator InsertBefore(iterator hint, const KEY& key, const VALUE& value)
    {
        return m_map.emplace_hint(hint, key, value);
    }
    iterator begin() { return m_map.begin(); }
    const_iterator begin() const { return m_map.begin(); }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    void RemoveAll() { m_map.clear(); }
    // The number of entries removed: 0 or 1.
    int RemoveKey(const KEY& key) { return static_cast<int>(m_map.erase(key)); }

    // The entry i places after the first, in ascending key order.
    void GetAt(int i, KEY& key, VALUE& value) const
    {
        if (m_map.empty() || i < 0 || i >= GetCount())
            throw "AMap doesn't contain key";
        const auto it = std::next(m_map.begin(), i);
        key = it->first;
        value = it->second;
    }

    bool FindKeyByValue(const VALUE& value, KEY& key) const
    {
        for (const auto& [k, v] : m_map)
        {
            if (v == value)
            {
                key = k;
                return true;
            }
        }
        return false;
    }

    // Plain keys and values only: each stored as a block of its bytes, in key order.
    void Serialize(CSLBuffer& buffer)
    {
        static_assert(std::is_trivially_copyable_v<KEY> && std::is_trivially_copyable_v<VALUE>,
                      "block form needs keys and values whose value is their bytes");
        if (buffer.IsStoring())
        {
            buffer.PutUInt(static_cast<UINT>(m_map.size()));
            for (const auto& [k, v] : m_map)
            {
                buffer.PutBlock(&k, sizeof(KEY));
                buffer.PutBlock(&v, sizeof(VALUE));
            }
            return;
        }
        m_map.clear();
        UINT nCount = 0;
        if (!buffer.GetUInt(nCount))
            return;
        for (UINT i = 0; i < nCount && buffer.GetRemainingBits() > 0; ++i)
        {
            KEY k{};
            VALUE v{};
            // An entry that cannot be read ends the load: a failed get consumes nothing.
            if (!buffer.GetBlock(&k, sizeof(KEY)) || !buffer.GetBlock(&v, sizeof(VALUE)))
                return;
            (*this)[k] = v;
        }
    }

private:
    Map m_map;
};
