#pragma once
// AArray: the program's growable array, with a flag that says whether the elements are known
// to be in ascending order. The sorted searches (FindSorted, FindInsertPos) rely on that flag
// and on the element type's own == and <, which need not look at the same fields: the route
// search orders its nodes by one field and calls two nodes equal by others.

#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
concept SelfSerializing = requires(T& t, CSLBuffer& b) { t.Serialize(b); };

template <typename TYPE, typename ARG_TYPE = TYPE> class AArray
{
public:
    AArray() = default;
    AArray(const AArray& other) : m_aElements(other.m_aElements), m_nCount(other.m_nCount), m_bSorted(other.m_bSorted)
    {
    }
    virtual ~AArray() { RemoveAll(); }

    AArray& operator=(const AArray& other)
    {
        if (this == &other)
            return *this;
        RemoveAll();
        Append(other, true);
        m_bSorted = other.m_bSorted;
        return *this;
    }

    // Exchanges the elements and the sorted flags of two arrays without copying an element.
    void Swap(AArray& other) noexcept
    {
        m_aElements.swap(other.m_aElements);
        std::swap(m_nCount, other.m_nCount);
        std::swap(m_bSorted, other.m_bSorted);
    }

    // Size and access
    int GetCount() const { return m_nCount; }
    TYPE& GetAt(int nPos) { return m_aElements[static_cast<size_t>(nPos)]; }
    const TYPE& GetAt(int nPos) const { return m_aElements[static_cast<size_t>(nPos)]; }
    TYPE& operator[](int nPos) { return GetAt(nPos); }
    const TYPE& operator[](int nPos) const { return GetAt(nPos); }
    bool IsSorted() const { return m_bSorted; }
    TYPE GetAtOrNull(int nPos) const
        requires std::is_pointer_v<TYPE>
    {
        return (nPos < 0 || nPos >= m_nCount) ? nullptr : m_aElements[static_cast<size_t>(nPos)];
    }
    auto begin() { return m_aElements.begin(); }
    auto end() { return m_aElements.end(); }
    auto begin() const { return m_aElements.begin(); }
    auto end() const { return m_aElements.end(); }

    // Adding
    int Add(ARG_TYPE element)
    {
        Push(element);
        return m_nCount - 1;
    }
    int InsertAt(int nPos, ARG_TYPE element)
    {
        Grow(1);
        m_aElements.insert(m_aElements.begin() + nPos, element);
        m_bSorted = (m_nCount == 0);
        ++m_nCount;
        return nPos;
    }
    int AddUnique(ARG_TYPE element) { return Contains(element) ? -1 : Add(element); }
    // Room for that many elements in all, so that adding up to it allocates nothing.
    void Reserve(int nCount)
    {
        if (nCount > 0)
            m_aElements.reserve(static_cast<size_t>(nCount));
    }
    void Append(AArray other, bool bAllowDuplicates)
    {
        if (bAllowDuplicates)
            m_aElements.reserve(static_cast<size_t>(m_nCount + other.m_nCount));
        // Onto an empty array everything is copied, repeats included.
        const bool bWasEmpty = (m_nCount == 0);
        for (const TYPE& element : other.m_aElements)
        {
            if (!bAllowDuplicates && !bWasEmpty && Contains(element))
                continue;
            Push(element);
        }
    }

    // Searching
    int Find(ARG_TYPE element) const
    {
        for (int i = 0; i < m_nCount; ++i)
            if (m_aElements[static_cast<size_t>(i)] == element)
                return i;
        return -1;
    }
    bool Contains(ARG_TYPE element) const { return Find(element) >= 0; }

    // Removing
    void RemoveAt(int nPos)
    {
        m_aElements.erase(m_aElements.begin() + nPos);
        --m_nCount;
        if (m_nCount <= 1)
            m_bSorted = true;
    }
    void Remove(ARG_TYPE element)
    {
        const int nPos = Find(element);
        if (nPos >= 0)
            RemoveAt(nPos);
    }
    void RemoveRange(int a, int b)
    {
        const int nFirst = std::min(a, b);
        const int nLast = std::max(a, b);
        if (nFirst == nLast)
            return;
        m_aElements.erase(m_aElements.begin() + nFirst, m_aElements.begin() + nLast);
        m_nCount -= nLast - nFirst;
        if (m_nCount <= 1)
            m_bSorted = true;
    }
    void RemoveAll()
    {
        std::vector<TYPE>().swap(m_aElements);
        m_nCount = 0;
        m_bSorted = true;
    }

    // Ordering
    void Sort()
    {
        std::sort(m_aElements.begin(), m_aElements.end(), [](const TYPE& a, const TYPE& b) { return a < b; });
        m_bSorted = true;
    }
    void SortUnique()
    {
        Sort();
        if (m_nCount < 2)
            return;
        int nKept = 1;
        for (int i = 1; i < m_nCount; ++i)
        {
            // Each element is compared with its left neighbour as it stood before compaction.
            if (m_aElements[static_cast<size_t>(i)] == m_aElements[static_cast<size_t>(i - 1)])
                continue;
            if (nKept != i)
                m_aElements[static_cast<size_t>(nKept)] = m_aElements[static_cast<size_t>(i)];
            ++nKept;
        }
        while (m_nCount > nKept)
            RemoveAt(m_nCount - 1);
    }
    // Of the elements that order as equal to the element, the first that is == to it; -1 when
    // none is. An array not known to be sorted is searched from the front, and left as it is.
    int FindSorted(ARG_TYPE element) const
    {
        if (!m_bSorted)
            return Find(element);
        const auto itEnd = m_aElements.begin() + m_nCount;
        for (auto it = std::lower_bound(m_aElements.begin(), itEnd, element); it != itEnd && !(element < *it); ++it)
            if (*it == element)
                return static_cast<int>(it - m_aElements.begin());
        return -1;
    }
    // Where the element goes to keep the order: after the elements it is not less than, so that
    // equal ones keep the order they came in. Sorts the array first when it is not known to be.
    int FindInsertPos(ARG_TYPE element)
    {
        if (!m_bSorted)
            Sort();
        const auto itBegin = m_aElements.begin();
        return static_cast<int>(std::upper_bound(itBegin, itBegin + m_nCount, element) - itBegin);
    }
    int InsertSorted(ARG_TYPE element)
    {
        if (!m_bSorted)
            Sort();
        const int nPos = FindInsertPos(element);
        InsertAt(nPos, element);
        m_bSorted = true;
        return nPos;
    }
    int InsertSortedUnique(ARG_TYPE element)
    {
        if (!m_bSorted)
            Sort();
        return FindSorted(element) >= 0 ? -1 : InsertSorted(element);
    }

    // Comparing
    bool operator==(const AArray& other) const
    {
        if (m_nCount != other.m_nCount)
            return false;
        for (int i = 0; i < m_nCount; ++i)
            if (!(m_aElements[static_cast<size_t>(i)] == other.m_aElements[static_cast<size_t>(i)]))
                return false;
        return true;
    }
    bool HasSameElements(const AArray& other) const
    {
        if (m_nCount != other.m_nCount)
            return false;
        for (const TYPE& element : m_aElements)
            if (!other.Contains(element))
                return false;
        return true;
    }

    // Stores or loads the array. The element form follows the element type: owning pointers
    // to persistent classes store themselves, records with their own Serialize store
    // themselves, plain values are stored as blocks of their bytes.
    void Serialize(CSLBuffer& buffer)
    {
        if (buffer.IsStoring())
            Store(buffer);
        else
            LoadElements(buffer);
    }
    // The load of Serialize; false when the stream held fewer elements than its count, so
    // that an owner can refuse the whole record instead of keeping a short array.
    bool Load(CSLBuffer& buffer) { return LoadElements(buffer); }

private:
    using Pointee = std::remove_pointer_t<TYPE>;
    static constexpr bool kOwningPointers = std::is_pointer_v<TYPE> && std::is_base_of_v<ISerializable, Pointee>;
    static constexpr bool kRecords = !std::is_pointer_v<TYPE> && SelfSerializing<TYPE>;

    void Grow(int nMore)
    {
        const size_t nNeeded = static_cast<size_t>(m_nCount + nMore);
        const size_t nCapacity = m_aElements.capacity();
        if (nNeeded > nCapacity)
            m_aElements.reserve(std::max(nCapacity + nCapacity / 2, nNeeded));
    }
    void Push(const TYPE& element)
    {
        Grow(1);
        m_aElements.push_back(element);
        m_bSorted = (m_nCount == 0);
        ++m_nCount;
    }

    void Store(CSLBuffer& buffer)
    {
        if constexpr (kOwningPointers || kRecords)
        {
            buffer.PutInt(m_nCount);
            for (int i = 0; i < m_nCount; ++i)
            {
                if constexpr (kOwningPointers)
                    static_cast<ISerializable*>(m_aElements.at(static_cast<size_t>(i)))->Serialize(buffer);
                else
                    m_aElements.at(static_cast<size_t>(i)).Serialize(buffer);
            }
        }
        else
        {
            static_assert(std::is_trivially_copyable_v<TYPE>, "block form needs elements whose value is their bytes");
            buffer.PutUInt(static_cast<UINT>(m_nCount));
            for (int i = 0; i < m_nCount; ++i)
                buffer.PutBlock(&m_aElements.at(static_cast<size_t>(i)), sizeof(TYPE));
        }
    }

    bool LoadElements(CSLBuffer& buffer)
    {
        RemoveAll();
        UINT nCount = 0;
        if (!buffer.GetUInt(nCount))
            return false;
        // The reservation is what the data left could hold, never what the count claims: a
        // hostile count with a few bits behind it must not reserve memory.
        const std::uint64_t nBytesLeft = buffer.GetRemainingBits() / 8;
        m_aElements.reserve(static_cast<size_t>(std::min<std::uint64_t>(nCount, nBytesLeft / sizeof(TYPE))));
        for (UINT i = 0; i < nCount; ++i)
        {
            // A count that runs past the stream's end stops where the data stops, and so does
            // an element that consumes nothing: a loop on would never end.
            const std::uint64_t nBitsBefore = buffer.GetRemainingBits();
            if (nBitsBefore == 0)
                return false;
            if constexpr (kOwningPointers)
            {
                TYPE pElement = new Pointee();
                Add(pElement);
                static_cast<ISerializable*>(pElement)->Serialize(buffer);
                if (buffer.GetRemainingBits() == nBitsBefore)
                {
                    RemoveAt(m_nCount - 1);
                    delete pElement;
                    return false;
                }
            }
            else if constexpr (kRecords)
            {
                TYPE element{};
                element.Serialize(buffer);
                if (buffer.GetRemainingBits() == nBitsBefore)
                    return false;
                Add(element);
            }
            else
            {
                TYPE element{};
                if (!buffer.GetBlock(&element, sizeof(TYPE)))
                    return false;
                Add(element);
            }
        }
        return true;
    }

    std::vector<TYPE> m_aElements;
    int m_nCount = 0;
    bool m_bSorted = true;
};
