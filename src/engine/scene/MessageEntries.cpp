#include "engine/scene/MessageEntries.h"

#include "engine/scene/HeadlessPresentation.h"

int VarandelsGetMessageCount()
{
    return static_cast<int>(HeadlessPresentation().GetMessages().size());
}

const char* VarandelsGetMessage(int nIndex)
{
    const auto& aMessages = HeadlessPresentation().GetMessages();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= aMessages.size())
        return nullptr;
    return aMessages[static_cast<size_t>(nIndex)].c_str();
}
