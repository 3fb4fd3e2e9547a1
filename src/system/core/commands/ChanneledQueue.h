#pragma once
// ChanneledQueue: the core's command queue, a ring of command items keyed by execution frame.
// All slots are built once with the queue; afterwards items are only copied in and out, so a
// command costs no allocation beyond its own lists and name. The live items are the count
// slots from the head onward, in the order they were added except where a removal closed a gap.
// Not a CRing: that overwrites its oldest value and keeps a size fixed when compiled, while a
// command must be refused rather than dropped when the queue is full, items leave from the
// middle, and the slots, head and tail are part of the queue's saved and checked state.

#include "platform/mfc/String.h"
#include "system/core/commands/CommandItem.h"

#include <memory>

class CLogger;

class ChanneledQueue
{
public:
    ChanneledQueue(int nCapacity, CLogger* pLogger, const CString& sName);
    ChanneledQueue(int nCapacity, const CString& sName) : ChanneledQueue(nCapacity, nullptr, sName) {}
    ~ChanneledQueue();

    ChanneledQueue(const ChanneledQueue&) = delete;
    ChanneledQueue& operator=(const ChanneledQueue&) = delete;

    void SetLogger(CLogger* pLogger) { m_pLogger = pLogger; }

    // False, with the overflow line, when the queue is full; the queue is then unchanged.
    bool Add(ULONG nKey, const CCommandItem& item);
    // The oldest item with the key is copied out and removed; false when there is none.
    bool PopByKey(ULONG nKey, CCommandItem& item);
    int CountKey(ULONG nKey) const;
    // The smallest key of the live items; false when the queue is empty.
    bool MinKey(ULONG& nKey) const;
    // Removes the live item in the slot; the later items move one slot back.
    void RemoveAt(int nSlot);
    // Forgets every item; the slots keep their old contents until overwritten.
    void Clear();
    // The count, then each live item from the oldest with its key. Loading refills the queue
    // from slot 0; a corrupt item ends the load with its failure text.
    void Serialize(CSLBuffer& buffer);

    // State
    int GetCapacity() const { return m_nCapacity; }
    int GetCount() const { return m_nCount; }
    int GetHead() const { return m_nHead; }
    int GetTail() const { return m_nTail; }
    const CCommandItem& GetItemAt(int nSlot) const { return m_pItems[nSlot]; }
    ULONG GetKeyAt(int nSlot) const { return m_pKeys[nSlot]; }
    const CString& GetName() const { return m_sName; }

private:
    int Next(int nSlot) const { return (nSlot + 1) % m_nCapacity; }
    bool IsLive(int nSlot) const;
    void LogStatistics() const;

    CLogger* m_pLogger; // not owned
    int m_nCapacity;
    int m_nCount = 0;
    int m_nHead = 0;
    int m_nTail = 0;
    std::unique_ptr<CCommandItem[]> m_pItems;
    std::unique_ptr<ULONG[]> m_pKeys;
    CString m_sName;
};
