/*
 * Keeps commands in a fixed ring of slots, with the keys in a parallel array under the same slot
 * number. Items enter at the tail and leave by key from wherever they sit, and a removal closes
 * the gap so that the live slots stay contiguous from head to tail. Since head equals tail both
 * when the ring is empty and when it is full, the count tells the two apart. Loading goes through
 * the same add path as live commands.
 */
#include "system/core/commands/ChanneledQueue.h"

#include "system/foundation/Logger.h"
#include "system/spells/Magic.h"

#include <cstdint>

// A capacity below 1 becomes 1, so the modulo in Next and the division in LogStatistics never meet
// a zero. The arrays are sized from m_nCapacity, which must therefore stay declared before them.
ChanneledQueue::ChanneledQueue(int nCapacity, CLogger* pLogger, const CString& sName)
    : m_pLogger(pLogger), m_nCapacity(nCapacity > 0 ? nCapacity : 1),
      m_pItems(std::make_unique<CCommandItem[]>(static_cast<size_t>(m_nCapacity))),
      m_pKeys(std::make_unique<ULONG[]>(static_cast<size_t>(m_nCapacity))), m_sName(sName)
{
    if (m_pLogger)
        m_pLogger->Log(LOG_QUEUE, 2, "[ChanneledQueue: %s] Elindult a szolgaltatas.", m_sName.GetString());
}

ChanneledQueue::~ChanneledQueue()
{
    m_pItems.reset();
    m_pKeys.reset();
    if (m_pLogger)
        m_pLogger->Log(LOG_QUEUE, 2, "[ChanneledQueue: %s] Leallt a szolgaltatas.", m_sName.GetString());
}

void ChanneledQueue::LogStatistics() const
{
    // Whole percent, rounded down: 3 items in 8 slots log 37%. Add and PopByKey call this first,
    // so the figure is the fill before their change.
    if (m_pLogger)
        m_pLogger->Log(LOG_QUEUE, 1, "[ChanneledQueue: %s] Statisztika: %d%% (%d elem)", m_sName.GetString(),
                       m_nCount * 100 / m_nCapacity, m_nCount);
}

bool ChanneledQueue::IsLive(int nSlot) const
{
    if (nSlot < 0 || nSlot >= m_nCapacity || m_nCount == 0)
        return false;
    // The distance from the head, wrapped round the ring, must be below the count. With capacity
    // 4, head 3 and count 2, slot 0 gives 1 and is live, while slot 2 gives 3 and is not.
    return (nSlot - m_nHead + m_nCapacity) % m_nCapacity < m_nCount;
}

bool ChanneledQueue::Add(ULONG nKey, const CCommandItem& item)
{
    LogStatistics();
    if (m_nCount == m_nCapacity)
    {
        if (m_pLogger)
            m_pLogger->Log(LOG_QUEUE, 0, "[ChanneledQueue: %s] Egy uj elem hozzaadasa a varakozasi sorhoz nem sikerult.",
                           m_sName.GetString());
        return false;
    }
    m_pItems[m_nTail] = item;
    m_pKeys[m_nTail] = nKey;
    ++m_nCount;
    m_nTail = Next(m_nTail);
    return true;
}

bool ChanneledQueue::PopByKey(ULONG nKey, CCommandItem& item)
{
    LogStatistics();
    for (int i = 0, nSlot = m_nHead; i < m_nCount; ++i, nSlot = Next(nSlot))
    {
        if (m_pKeys[nSlot] != nKey)
            continue;
        // The copy must come before RemoveAt, which may overwrite this slot with the next item.
        item = m_pItems[nSlot];
        RemoveAt(nSlot);
        return true;
    }
    return false;
}

int ChanneledQueue::CountKey(ULONG nKey) const
{
    int nFound = 0;
    for (int i = 0, nSlot = m_nHead; i < m_nCount; ++i, nSlot = Next(nSlot))
        if (m_pKeys[nSlot] == nKey)
            ++nFound;
    return nFound;
}

bool ChanneledQueue::MinKey(ULONG& nKey) const
{
    if (m_nCount == 0)
        return false;
    ULONG nMin = m_pKeys[m_nHead];
    for (int i = 1, nSlot = Next(m_nHead); i < m_nCount; ++i, nSlot = Next(nSlot))
        if (m_pKeys[nSlot] < nMin)
            nMin = m_pKeys[nSlot];
    nKey = nMin;
    return true;
}

void ChanneledQueue::RemoveAt(int nSlot)
{
    if (!IsLive(nSlot))
        return;
    if (nSlot == m_nHead)
    {
        m_nHead = Next(m_nHead);
        --m_nCount;
        return;
    }
    // Capacity 5 with live slots 3, 4 and 0 has its tail at 1. Removing slot 4 copies slot 0 into
    // 4, stops at the tail and moves the tail back to 0. The head case above needs no copying.
    for (int nTo = nSlot, nFrom = Next(nSlot); nFrom != m_nTail; nTo = nFrom, nFrom = Next(nFrom))
    {
        m_pItems[nTo] = m_pItems[nFrom];
        m_pKeys[nTo] = m_pKeys[nFrom];
    }
    --m_nCount;
    m_nTail = (m_nTail == 0) ? m_nCapacity - 1 : m_nTail - 1;
}

void ChanneledQueue::Clear()
{
    // Spell objects of the forgotten items are not deleted here.
    m_nCount = 0;
    m_nHead = 0;
    m_nTail = 0;
}

void ChanneledQueue::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(m_nCount);
        for (int i = 0, nSlot = m_nHead; i < m_nCount; ++i, nSlot = Next(nSlot))
        {
            m_pItems[nSlot].Serialize(buffer);
            buffer.PutULong(m_pKeys[nSlot]);
        }
        return;
    }
    Clear();
    int nStored = 0;
    if (!buffer.GetInt(nStored))
        return;
    // Items added before a failure stay in the queue. A failure inside the item's own Serialize
    // has already deleted its spell there.
    for (int i = 0; i < nStored; ++i)
    {
        CCommandItem item;
        item.Serialize(buffer);
        ULONG nKey = 0;
        // A spell object of an item that does not reach the queue has no other owner.
        if (!buffer.GetULong(nKey))
        {
            delete item.pMagic;
            throw CString("Unexpected exception in ChanneledQueue::Serialize");
        }
        if (!Add(nKey, item))
        {
            delete item.pMagic;
            throw CString("Unexpected exception in ChanneledQueue::Serialize");
        }
    }
}
