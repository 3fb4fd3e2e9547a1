#pragma once
// CDiplomacyStore: the diplomacy of the strategic game; empty in this system, and it stores
// nothing.

#include "platform/win32/Types.h"
#include "system/campaign/strategy/DStatementArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CDiplomacyStore : public ISerializable
{
public:
    void Serialize(CSLBuffer&) override {}
    bool IsEmpty() const { return m_mapFirst.empty() && m_mapStatements.empty() && m_mapSecond.empty(); }

private:
    std::map<DWORD, DWORD> m_mapFirst;
    std::map<DWORD, CDStatementArray> m_mapStatements;
    std::map<DWORD, DWORD> m_mapSecond;
};
