#pragma once
// COwnedRecord: a record that belongs to exactly one holder. Copying the holder copies the
// record, so no two holders ever delete the same one; replacing or clearing it frees the old
// one. Callers reach the record as through a pointer and never delete it themselves.

#include <cstddef>
#include <memory>

template <typename T> class COwnedRecord
{
public:
    COwnedRecord() = default;
    COwnedRecord(std::nullptr_t) {}
    COwnedRecord(const COwnedRecord& other) : m_pRecord(Copy(other)) {}
    COwnedRecord(COwnedRecord&&) noexcept = default;
    COwnedRecord& operator=(const COwnedRecord& other)
    {
        if (this != &other)
            m_pRecord = Copy(other);
        return *this;
    }
    COwnedRecord& operator=(COwnedRecord&&) noexcept = default;
    COwnedRecord& operator=(std::nullptr_t)
    {
        m_pRecord.reset();
        return *this;
    }
    ~COwnedRecord() = default;

    // Takes the record over; the previous one is freed.
    void Reset(T* pRecord) { m_pRecord.reset(pRecord); }

    T* Get() const { return m_pRecord.get(); }
    T* operator->() const { return m_pRecord.get(); }
    T& operator*() const { return *m_pRecord; }
    explicit operator bool() const { return m_pRecord != nullptr; }
    bool operator==(std::nullptr_t) const { return m_pRecord == nullptr; }

private:
    static std::unique_ptr<T> Copy(const COwnedRecord& other)
    {
        return other.m_pRecord ? std::make_unique<T>(*other.m_pRecord) : nullptr;
    }

    std::unique_ptr<T> m_pRecord;
};
