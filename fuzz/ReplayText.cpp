// Any text as a system replay file: the lines become the key=value map the file reader gives
// (comment lines and lines without "=" dropped, line ends cut, a later key wins), the replay
// reads it, and every item it keeps is turned into a command, which never throws.
#include "fuzz/FuzzCommandWorld.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/ReplayIO.h"
#include "system/spells/Magic.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void ReadLines(const uint8_t* pData, size_t nSize, CReplayIO::TextMap& map)
{
    const std::string sText(reinterpret_cast<const char*>(pData), nSize);
    size_t nStart = 0;
    while (nStart < sText.size())
    {
        size_t nEnd = sText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = sText.size();
        std::string sLine = sText.substr(nStart, nEnd - nStart).substr(0, 999);
        nStart = nEnd + 1;
        sLine = sLine.substr(0, sLine.find('\0'));
        while (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        const size_t nEquals = sLine.find('=');
        if (sLine.empty() || sLine[0] == '#' || nEquals == std::string::npos)
            continue;
        map[CString(sLine.substr(0, nEquals))] = CString(sLine.substr(nEquals + 1));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    EnsureFuzzCommandWorld();
    CReplayIO::TextMap map;
    ReadLines(pData, nSize, map);
    CReplayIO replay;
    if (!replay.ReadTextMap(map))
        return 0;
    for (int i = 0; i < replay.GetCount(); ++i)
    {
        CCommandItem item;
        if (CCommandItem::FromIndexForm(replay.GetAt(i).io, item))
            delete item.pMagic;
    }
    CReplayIO::TextMap written;
    replay.BuildTextMap(written);
    CReplayIO again;
    // What the writer writes, the reader reads back whole.
    if (!again.ReadTextMap(written) || again.GetCount() != replay.GetCount())
        std::abort();
    return 0;
}
