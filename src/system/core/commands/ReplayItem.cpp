/*
 * Writes the command before its time; a short stream throws a CString on loading.
 */
#include "system/core/commands/ReplayItem.h"

void CReplayItem::Serialize(CSLBuffer& buffer)
{
    io.Serialize(buffer);
    if (buffer.IsStoring())
        buffer.PutULong(dwStartTime);
    else if (!buffer.GetULong(dwStartTime))
        throw CString("Unexpected exception in CReplayItem::Serialize");
}
