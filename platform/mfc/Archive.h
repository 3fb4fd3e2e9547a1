#pragma once
// CArchive: the class library's binary archive, here over an in-memory file. The host keeps
// replay items in one; the game stores and loads memory streams through it.

#include "platform/win32/Types.h"

#include <cstddef>
#include <vector>

// A growable block of bytes read and written at a position.
class CMemFile
{
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<BYTE> data) : m_aData(std::move(data)) {}

    UINT Read(void* pBuffer, UINT nCount);
    void Write(const void* pBuffer, UINT nCount);
    void SeekToBegin() { m_nPosition = 0; }
    size_t GetLength() const { return m_aData.size(); }
    const std::vector<BYTE>& GetData() const { return m_aData; }

private:
    std::vector<BYTE> m_aData;
    size_t m_nPosition = 0;
};

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1
    };

    CArchive(CMemFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}

    bool IsStoring() const { return m_nMode == store; }
    bool IsLoading() const { return m_nMode == load; }

    // Read gives the number of bytes read, short at the end of the file.
    UINT Read(void* pBuffer, UINT nCount) { return IsLoading() ? m_pFile->Read(pBuffer, nCount) : 0; }
    void Write(const void* pBuffer, UINT nCount)
    {
        if (IsStoring())
            m_pFile->Write(pBuffer, nCount);
    }
    CMemFile* GetFile() const { return m_pFile; }

private:
    CMemFile* m_pFile;
    UINT m_nMode;
};
