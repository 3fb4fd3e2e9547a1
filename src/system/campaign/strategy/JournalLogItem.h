#pragma once
// CJournalLogItem: one entry of a hero's journal, a text and a value.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CJournalLogItem : public ISerializable
{
public:
    CJournalLogItem() = default;
    CJournalLogItem(const CString& sText, UINT nValue) : m_sText(sText), m_nValue(nValue) {}

    // The text, then the value (u32).
    void Serialize(CSLBuffer& buffer) override;
    const CString& GetText() const { return m_sText; }
    UINT GetValue() const { return m_nValue; }

private:
    CString m_sText;
    UINT m_nValue = 0;
};
