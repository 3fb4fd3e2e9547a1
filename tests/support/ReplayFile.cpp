/*
 * Serializes a one-item replay into a memory buffer, flushes it, then archives it into a memory
 * file rewound so that reading starts at its beginning.
 */
#include "tests/support/ReplayFile.h"

#include "system/core/commands/ReplayIO.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

CMemFile ReplayFile(ULONG nLastMs)
{
    CReplayIO replay;
    CReplayItem item;
    item.dwStartTime = nLastMs;
    replay.Add(item);
    CSLMemBuffer stream(true, false);
    replay.Serialize(stream);
    stream.Flush();
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    stream.SerializeArchive(ar);
    file.SeekToBegin();
    return file;
}
