#pragma once
// CHeroRecordLink: a form entry's hero-properties record. A battle set-up's entry refers to the
// shared template of its captain's type; a campaign form holds a private copy instead, so that
// a later change of the global templates reaches it only when it is refreshed. Copying a link
// that holds its own copy copies the record, so no two entries share one.

#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/OwnedRecord.h"

#include <cstddef>

class CHeroRecordLink
{
public:
    CHeroRecordLink() = default;
    CHeroRecordLink(std::nullptr_t) {}
    // A reference to a record someone else keeps (a shared template).
    CHeroRecordLink(const CEgysegtulajdonsag* pShared) : m_pRecord(pShared) {}
    CHeroRecordLink(const CHeroRecordLink& other) { CopyFrom(other); }
    CHeroRecordLink& operator=(const CHeroRecordLink& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~CHeroRecordLink() = default;

    // A private copy of the record; null clears the link.
    void SetOwnCopy(const CEgysegtulajdonsag* pRecord)
    {
        m_Own.Reset(pRecord ? new CEgysegtulajdonsag(*pRecord) : nullptr);
        m_pRecord = m_Own.Get();
    }
    // The record as a private copy, when it is a shared reference now.
    void MakeOwn()
    {
        if (m_pRecord && !IsOwn())
            SetOwnCopy(m_pRecord);
    }
    bool IsOwn() const { return m_pRecord && m_pRecord == m_Own.Get(); }

    const CEgysegtulajdonsag* Get() const { return m_pRecord; }
    operator const CEgysegtulajdonsag*() const { return m_pRecord; }
    const CEgysegtulajdonsag* operator->() const { return m_pRecord; }

private:
    void CopyFrom(const CHeroRecordLink& other)
    {
        if (other.IsOwn())
            SetOwnCopy(other.m_pRecord);
        else
        {
            m_Own.Reset(nullptr);
            m_pRecord = other.m_pRecord;
        }
    }

    const CEgysegtulajdonsag* m_pRecord = nullptr;
    COwnedRecord<CEgysegtulajdonsag> m_Own;
};
