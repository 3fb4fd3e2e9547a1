#pragma once
// CDStatementArray: a list of diplomacy statements it does not own; it stores nothing.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CBaseDiplomacyStatement;

class CDStatementArray : public ISerializable
{
public:
    void Serialize(CSLBuffer&) override {}
    int GetCount() const { return m_aStatements.GetCount(); }

private:
    AArray<CBaseDiplomacyStatement*> m_aStatements; // not owned
};
