#pragma once
// CFileException: the class library's file exception. The whole-file stream throws it by value
// when a typed read meets the end of the data; the readers of each format catch it and treat
// the file as failed.

#include "platform/mfc/String.h"

class CFileException
{
public:
    // The class library's causes, by their numbers.
    enum
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14
    };

    explicit CFileException(int nCause = none, long lOsError = -1, const char* pszFileName = nullptr)
        : m_cause(nCause), m_lOsError(lOsError), m_strFileName(pszFileName)
    {
    }

    int m_cause;
    long m_lOsError;
    CString m_strFileName;
};
