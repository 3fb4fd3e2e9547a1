/*
 * Stores, loads and compares one recorded camera state, with the fields in the same fixed order
 * for writing and reading.
 */
#include "system/core/commands/CameraReplayItem.h"

void CCameraReplayItem::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutULong(dwTime);
        for (float fValue : aflValues)
            buffer.PutFloat(fValue);
        for (const VECTOR& v : avVectors)
            buffer.PutVector(v);
        buffer.PutFloat(flExtra);
        return;
    }
    // After the first failed read the && skips the remaining ones, and the item throws once at the
    // end; fields read before that keep their new values.
    bool bRead = buffer.GetULong(dwTime);
    for (float& fValue : aflValues)
        bRead = bRead && buffer.GetFloat(fValue);
    for (VECTOR& v : avVectors)
        bRead = bRead && buffer.GetVector(v);
    bRead = bRead && buffer.GetFloat(flExtra);
    if (!bRead)
        throw CString("Unexpected exception in CCameraReplayItem::Serialize");
}

bool CCameraReplayItem::operator==(const CCameraReplayItem& o) const
{
    if (dwTime != o.dwTime || flExtra != o.flExtra)
        return false;
    // These literal counts must follow the array sizes in the class; the loops in Serialize follow
    // them by themselves.
    for (int i = 0; i < 5; ++i)
        if (aflValues[i] != o.aflValues[i])
            return false;
    for (int i = 0; i < 3; ++i)
        if (!(avVectors[i] == o.avVectors[i]))
            return false;
    return true;
}
