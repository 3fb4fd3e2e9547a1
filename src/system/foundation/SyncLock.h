#pragma once
// CSyncLock: holds a synchronisation object for exactly the scope it lives in. A null object
// makes a lock that does nothing, so callers need not test for one.

#include "platform/mfc/Semaphore.h"

class CSyncLock
{
public:
    explicit CSyncLock(CSyncObject* pObject) : m_pObject(pObject)
    {
        if (m_pObject)
            m_pObject->Lock(INFINITE);
    }
    ~CSyncLock()
    {
        if (m_pObject)
            m_pObject->Unlock();
    }

    CSyncLock(const CSyncLock&) = delete;
    CSyncLock& operator=(const CSyncLock&) = delete;

private:
    CSyncObject* m_pObject; // not owned
};
