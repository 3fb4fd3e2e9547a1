#pragma once
// CEventInfo: the read side of an event notice that the battle screen lists (storyline or
// diplomacy), and how long such a notice stays.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

class CEventInfo
{
public:
    static constexpr UINT KIND_STORYLINE = 0;
    static constexpr UINT KIND_DIPLOMACY = 1;

    CEventInfo(UINT nId, UINT nKind, const CString& sCaption, const CString& sDetailTitle,
               const CString& sDetailText, int nDetailNumber)
        : m_nId(nId), m_nKind(nKind), m_sCaption(sCaption), m_sDetailTitle(sDetailTitle),
          m_sDetailText(sDetailText), m_nDetailNumber(nDetailNumber)
    {
    }

    UINT GetId() const { return m_nId; }
    UINT GetKind() const { return m_nKind; }
    CString GetCaption() const { return m_sCaption; }
    CString GetDetailTitle() const { return m_sDetailTitle; }
    CString GetDetailText() const { return m_sDetailText; }
    int GetDetailNumber() const { return m_nDetailNumber; }

private:
    UINT m_nId;
    UINT m_nKind;
    CString m_sCaption;
    CString m_sDetailTitle;
    CString m_sDetailText;
    int m_nDetailNumber;
};

// Milliseconds a notice of the kind stays: the storyline and diplomacy constants; 0 otherwise.
UINT GetEventNoticeTime(UINT nKind);
