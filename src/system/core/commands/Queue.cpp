/*
 * Keeps values in a ring of fixed size: Push writes at the tail, Pop reads at the head, and both
 * log the fill level first. Head and tail are equal when the ring is empty and when it is full, so
 * the count tells the two apart.
 */
#include "system/core/commands/Queue.h"

#include "system/foundation/Logger.h"

// A capacity below 1 becomes 1, which keeps the divisions by it valid. m_nCapacity must stay
// declared before m_pValues, whose size uses it.
Queue::Queue(int nCapacity, CLogger* pLogger, const CString& sName)
    : m_pLogger(pLogger), m_nCapacity(nCapacity > 0 ? nCapacity : 1),
      m_pValues(std::make_unique<ULONG[]>(static_cast<size_t>(m_nCapacity))), m_sName(sName)
{
    if (m_pLogger)
        m_pLogger->Log(LOG_QUEUE, 2, "[Queue: %s] Elindult a szolgaltatas.", m_sName.GetString());
}

Queue::~Queue()
{
    if (m_pLogger)
        m_pLogger->Log(LOG_QUEUE, 2, "[Queue: %s] Leallt a szolgaltatas.", m_sName.GetString());
}

void Queue::LogStatistics() const
{
    if (m_pLogger)
        m_pLogger->Log(LOG_QUEUE, 1, "[Queue: %s] Statisztika: %d%% (%d elem)", m_sName.GetString(),
                       m_nCount * 100 / m_nCapacity, m_nCount);
}

bool Queue::Push(ULONG nValue)
{
    LogStatistics();
    if (m_nCount == m_nCapacity)
    {
        if (m_pLogger)
            m_pLogger->Log(LOG_QUEUE, 0, "[Queue: %s] Egy uj elem hozzaadasa a varakozasi sorhoz nem sikerult.",
                           m_sName.GetString());
        return false;
    }
    m_pValues[m_nTail] = nValue;
    ++m_nCount;
    // With capacity 4, a tail of 3 wraps to 0.
    m_nTail = (m_nTail + 1) % m_nCapacity;
    return true;
}

bool Queue::Pop(ULONG& nValue)
{
    LogStatistics();
    if (m_nCount == 0)
        return false;
    nValue = m_pValues[m_nHead];
    --m_nCount;
    m_nHead = (m_nHead + 1) % m_nCapacity;
    return true;
}
