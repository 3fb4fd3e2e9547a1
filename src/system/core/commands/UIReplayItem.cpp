/*
 * Stores an interface event as nine fields in a fixed order, which the reading chain must repeat
 * exactly.
 */
#include "system/core/commands/UIReplayItem.h"

void CUIReplayItem::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutULong(dwTime);
        buffer.PutBool(fKeyboard);
        buffer.PutWord(wKey);
        buffer.PutBool(fShift);
        buffer.PutBool(fCtrl);
        buffer.PutBool(fAlt);
        buffer.PutInt(nX);
        buffer.PutInt(nY);
        buffer.PutULong(dwEvent);
        return;
    }
    // Stops at the first field the stream cannot supply; the fields before it are already
    // overwritten, so the caller must drop the item.
    const bool bRead = buffer.GetULong(dwTime) && buffer.GetBool(fKeyboard) && buffer.GetWord(wKey) &&
                       buffer.GetBool(fShift) && buffer.GetBool(fCtrl) && buffer.GetBool(fAlt) && buffer.GetInt(nX) &&
                       buffer.GetInt(nY) && buffer.GetULong(dwEvent);
    if (!bRead)
        throw CString("Unexpected exception in CUIReplayItem::Serialize");
}
