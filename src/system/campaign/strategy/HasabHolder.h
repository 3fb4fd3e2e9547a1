#pragma once
// CHasabHolder: a keyed store that the strategic core and the battle core carry. No rule adds
// an entry.

#include "platform/win32/Types.h"

#include <map>

class CHasabHolder
{
public:
    virtual ~CHasabHolder() = default;
    int GetHasabCount() const { return static_cast<int>(m_mapHasab.size()); }

private:
    std::map<DWORD, DWORD> m_mapHasab;
};
