/*
 * Gives the host a plain C view of two string lists, each walked with a count entry and an index
 * entry.
 */
#include "engine/scene/MessageEntries.h"

#include "engine/scene/HeadlessPresentation.h"
#include "engine/scene/HeadlessScriptPresentation.h"

int VarandelsGetMessageCount()
{
    return static_cast<int>(HeadlessPresentation().GetMessages().size());
}

const char* VarandelsGetMessage(int nIndex)
{
    const auto& aMessages = HeadlessPresentation().GetMessages();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= aMessages.size())
        return nullptr;
    // The pointer leads into the list's own string and no copy is made here, so the caller must
    // not free it.
    return aMessages[static_cast<size_t>(nIndex)].c_str();
}

int VarandelsGetScriptRequestCount()
{
    return static_cast<int>(HeadlessScriptPresentation().GetBattleCore().GetRequests().size());
}

const char* VarandelsGetScriptRequest(int nIndex)
{
    const auto& aRequests = HeadlessScriptPresentation().GetBattleCore().GetRequests();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= aRequests.size())
        return nullptr;
    return aRequests[static_cast<size_t>(nIndex)].c_str();
}
