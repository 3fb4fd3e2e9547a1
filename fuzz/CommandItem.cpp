// Any bytes as the stream form of a command item and of its index form, raw and packed: a load
// either gives an item or throws its failure text, never reads outside the stream, and an item
// that loaded stores and loads again.
#include "fuzz/FuzzCommandWorld.h"
#include "platform/mfc/String.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/CommandItemIO.h"
#include "system/spells/Magic.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void StoreAndReload(CCommandItem& item, bool bPacked)
{
    CSLMemBuffer store(true, bPacked);
    item.Serialize(store);
    store.Flush();
    CSLMemBuffer load(false, bPacked);
    load.SetData(store.GetData(), store.GetLength());
    CCommandItem again;
    again.Serialize(load); // a stored item always loads; a throw here is a fault
    delete again.pMagic;
}

// Loads the bytes into the object; false when the load threw its failure text.
template <typename T> bool TryLoad(const uint8_t* pData, size_t nSize, bool bPacked, T& object)
{
    CSLMemBuffer buffer(false, bPacked);
    buffer.SetData(pData, static_cast<ULONG>(nSize));
    try
    {
        object.Serialize(buffer);
    }
    catch (const CString&)
    {
        return false;
    }
    return true;
}

void LoadItem(const uint8_t* pData, size_t nSize, bool bPacked)
{
    CCommandItem item;
    if (!TryLoad(pData, nSize, bPacked, item))
    {
        if (item.pMagic)
            std::abort(); // a failed load keeps no spell object
        return;
    }
    StoreAndReload(item, bPacked);
    CCommandItem copy(item);
    CCommandItem fromIndex;
    CCommandItem::FromIndexForm(item.ToIndexForm(), fromIndex);
    delete fromIndex.pMagic;
    delete item.pMagic;
}

void LoadIndexForm(const uint8_t* pData, size_t nSize, bool bPacked)
{
    CCommandItemIO io;
    if (!TryLoad(pData, nSize, bPacked, io))
        return;
    CCommandItem item;
    if (CCommandItem::FromIndexForm(io, item))
        delete item.pMagic;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    EnsureFuzzCommandWorld();
    for (bool bPacked : {false, true})
    {
        LoadItem(pData, nSize, bPacked);
        LoadIndexForm(pData, nSize, bPacked);
    }
    return 0;
}
