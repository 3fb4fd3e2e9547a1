/*
 * Moves the replay lists between memory and their files at the start and end of a battle. Loading
 * empties the lists, reads the files that the play flags select and merges both interface files
 * into one list ordered by time. Saving splits that list again by its keyboard flag. A save writes
 * only under the base name that an earlier load with a record flag has left in the lists, so the
 * load must come first.
 */
#include "system/core/commands/ReplaySideFiles.h"

#include "system/foundation/Logger.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Appends the items of a side file; reading stops at the first item the file cannot supply.
template <typename ITEM> void ReadSideFile(const CString& sPath, AArray<ITEM>& aItems)
{
    CSLBuffer file(sPath, false, false);
    int nCount = 0;
    if (!file.GetInt(nCount) || nCount < 0)
        return;
    // An item takes at least one bit, so a count above the remaining bits must be false: with 800
    // bits left, 801 is refused. A smaller false count passes here and ends in the catch below.
    if (static_cast<std::uint64_t>(nCount) > file.GetRemainingBits())
    {
        CoreLog(LOG_KERNEL, 0, "Replay: %s claims %d items, more than it holds", sPath.GetString(), nCount);
        return;
    }
    for (int i = 0; i < nCount; ++i)
    {
        ITEM item;
        try
        {
            // The throw comes before Add, so a half-read item is dropped while the items before it
            // stay in the list.
            item.Serialize(file);
        }
        catch (const CString&)
        {
            CoreLog(LOG_KERNEL, 0, "Replay: %s ends after %d of %d items", sPath.GetString(), i, nCount);
            return;
        }
        aItems.Add(item);
    }
}

template <typename ITEM> bool WriteSideFile(const CString& sPath, const std::vector<ITEM>& aItems)
{
    CSLBuffer file(sPath, true, false);
    file.PutInt(static_cast<int>(aItems.size()));
    // Each item is copied because Serialize is not const and the vector is.
    for (ITEM item : aItems)
        item.Serialize(file);
    file.Flush();
    if (file.Succeeded())
        return true;
    CoreLog(LOG_KERNEL, 0, "Replay: %s could not be written", sPath.GetString());
    return false;
}

template <typename ITEM> std::vector<ITEM> ToVector(const AArray<ITEM>& aItems)
{
    return std::vector<ITEM>(aItems.begin(), aItems.end());
}
} // namespace

void LoadReplaySideFiles(SReplayLists& lists, const CString& sBaseName, BYTE nFlags)
{
    lists.m_SystemReplay.RemoveAll();
    lists.m_aCameraReplay.RemoveAll();
    lists.m_aUIReplay.RemoveAll();
    if (sBaseName.IsEmpty())
        return;
    if (nFlags & REPLAY_FLAG_PLAY_SYSTEM)
        lists.m_SystemReplay.ReadText(sBaseName);
    if (nFlags & REPLAY_FLAG_PLAY_CAMERA)
    {
        ReadSideFile(sBaseName + ".cam", lists.m_aCameraReplay);
        ReadSideFile(sBaseName + ".ui_keys", lists.m_aUIReplay);
    }
    if (nFlags & REPLAY_FLAG_PLAY_SYSTEM)
        ReadSideFile(sBaseName + ".ui_mouse", lists.m_aUIReplay);
    // Stable: at equal times the keyboard items, read first, stay before the mouse items.
    std::vector<CUIReplayItem> aSorted = ToVector(lists.m_aUIReplay);
    // Keys at 100 and 300 with mouse items at 100 and 200 come out as key 100, mouse 100, mouse
    // 200, key 300.
    std::stable_sort(aSorted.begin(), aSorted.end(),
                     [](const CUIReplayItem& a, const CUIReplayItem& b) { return a.dwTime < b.dwTime; });
    lists.m_aUIReplay.RemoveAll();
    for (const CUIReplayItem& item : aSorted)
        lists.m_aUIReplay.Add(item);
    if (nFlags & (REPLAY_FLAG_RECORD_SYSTEM | REPLAY_FLAG_RECORD_CAMERA))
        lists.m_sReplayBaseName = sBaseName;
}

bool SaveReplaySideFiles(SReplayLists& lists, BYTE nFlags)
{
    const CString& sBase = lists.m_sReplayBaseName;
    // Without a base name there is nothing to save, which counts as success.
    if (sBase.IsEmpty())
        return true;
    bool bWritten = true;
    // The write stands left of the &&, here and below, so a failed file does not keep the later
    // ones from being written.
    if (nFlags & REPLAY_FLAG_RECORD_SYSTEM)
        bWritten = lists.m_SystemReplay.WriteText(sBase) && bWritten;
    if (nFlags & REPLAY_FLAG_RECORD_CAMERA)
        bWritten = WriteSideFile(sBase + ".cam", ToVector(lists.m_aCameraReplay)) && bWritten;

    std::vector<CUIReplayItem> aKeys;
    for (const CUIReplayItem& item : lists.m_aUIReplay)
        if (item.fKeyboard)
            aKeys.push_back(item);
    if (nFlags & REPLAY_FLAG_RECORD_CAMERA)
        bWritten = WriteSideFile(sBase + ".ui_keys", aKeys) && bWritten;

    // What is left once each keyboard item has taken its first equal entry: the mouse items.
    std::vector<CUIReplayItem> aRest = ToVector(lists.m_aUIReplay);
    for (const CUIReplayItem& key : aKeys)
    {
        // Equality includes fKeyboard, so a key never removes a mouse item; two identical key
        // events remove two entries, one each.
        const auto it = std::find(aRest.begin(), aRest.end(), key);
        if (it != aRest.end())
            aRest.erase(it);
    }
    if (nFlags & REPLAY_FLAG_RECORD_SYSTEM)
        bWritten = WriteSideFile(sBase + ".ui_mouse", aRest) && bWritten;
    return bWritten;
}
