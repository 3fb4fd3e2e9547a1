#pragma once
// Queue: the client's frame-time queue, a ring of 32-bit values in arrival order. The core
// builds it without a logger and hands it the core's logger when the core is initialised.
// It keeps its own ring rather than the foundation's CRing: CRing holds the last N values of a
// size fixed when compiled and overwrites the oldest, while a queue is sized by its caller,
// hands values out oldest first and refuses one when it is full (a frame time must never be
// lost unseen).

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <memory>

class CLogger;

class Queue
{
public:
    Queue(int nCapacity, CLogger* pLogger, const CString& sName);
    ~Queue();

    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    void SetLogger(CLogger* pLogger) { m_pLogger = pLogger; }

    // False, with the overflow line, when the queue is full.
    bool Push(ULONG nValue);
    // The oldest value; false when the queue is empty.
    bool Pop(ULONG& nValue);

    int GetCapacity() const { return m_nCapacity; }
    int GetCount() const { return m_nCount; }
    int GetHead() const { return m_nHead; }
    int GetTail() const { return m_nTail; }

private:
    void LogStatistics() const;

    CLogger* m_pLogger; // not owned
    int m_nCapacity;
    int m_nCount = 0;
    int m_nHead = 0;
    int m_nTail = 0;
    std::unique_ptr<ULONG[]> m_pValues;
    CString m_sName;
};
