#include "system/foundation/stream/IndexRecords.h"

namespace
{
// Stores or loads each field with PutInt / GetInt in order; no marker of its own.
template <typename... INTS> void SerializeInts(CSLBuffer& buffer, INTS&... fields)
{
    if (buffer.IsStoring())
        (buffer.PutInt(fields), ...);
    else
        (buffer.GetInt(fields), ...);
}
} // namespace

void SFormPlayerIndex::Serialize(CSLBuffer& buffer) { SerializeInts(buffer, m_nForm, m_nPlayer); }

void SArmyPlayerIndex::Serialize(CSLBuffer& buffer) { SerializeInts(buffer, m_nArmy, m_nPlayer); }

void SUnitFormPlayerIndex::Serialize(CSLBuffer& buffer) { SerializeInts(buffer, m_nUnit, m_nForm, m_nPlayer); }

void SSeregOwnerIndex::Serialize(CSLBuffer& buffer)
{
    int nOwner = m_nOwner;
    SerializeInts(buffer, m_nNumber, nOwner);
    m_nOwner = static_cast<WORD>(nOwner);
}
