/*
 * Holds the alarm flag that mission 03's scripts share and turns an integer error into a thrown
 * CString, so code 7 from class "A" arrives as "A::7".
 */
#include "system/scripting/scripts/mission03/Mission03Values.h"

#include "platform/mfc/String.h"

bool gbMission03GlobalAlarm = false;

namespace Mission03
{
void ThrowAsText(const char* pszClass, int nCode)
{
    CString sText;
    sText.Format("%s::%d", pszClass, nCode);
    throw sText;
}
} // namespace Mission03
