#pragma once
// CInfoPanelItem: one notice of the strategic info panel: a title, a text and a value.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

class CInfoPanelItem
{
public:
    CString m_sTitle;
    CString m_sText;
    DWORD m_nValue = 0;
};
