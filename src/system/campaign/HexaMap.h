#pragma once
// The strategic map's hexagonal fields, as far as the map side needs them: the fields by
// index, which the hexagonal field net hands to the partitions and resolves stored references
// through. The campaign builds the rest of the strategic map on top.

#include "system/foundation/stream/AArray.h"

#include <memory>
#include <vector>

class CHexaField
{
public:
    explicit CHexaField(int nIndex = 0) : m_nIndex(nIndex) {}
    int GetIndex() const { return m_nIndex; }

private:
    int m_nIndex = 0;
};

class CHexaMap
{
public:
    int GetFieldCount() const { return static_cast<int>(m_aFields.size()); }
    // Null outside 0 to count - 1.
    CHexaField* GetField(int i) const
    {
        return (i < 0 || i >= GetFieldCount()) ? nullptr : m_aFields[static_cast<size_t>(i)].get();
    }
    // Appends a field with the next index.
    CHexaField* AddField()
    {
        m_aFields.push_back(std::make_unique<CHexaField>(GetFieldCount()));
        return m_aFields.back().get();
    }

private:
    std::vector<std::unique_ptr<CHexaField>> m_aFields;
};

// The campaign's map, made by the game construction and deleted by its tear-down; null
// outside a constructed game.
inline CHexaMap* gpHexaMap = nullptr;
