#include "system/gamedata/QBException.h"

CString SQBException::GetText() const
{
    CString sText;
    sText.Format("EXCEPTION: %s line:%d ", m_pszFile ? m_pszFile : "", m_nLine);
    return sText;
}
