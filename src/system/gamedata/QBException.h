#pragma once
// SQBException: thrown by value where a state that must not occur is met; it says where (the
// throwing source file and line) and carries no message of its own.

#include "platform/mfc/String.h"

struct SQBException
{
    const char* m_pszFile; // a static string from the compiler's file-name macro; never freed
    int m_nLine;

    SQBException(const char* pszFile, int nLine) : m_pszFile(pszFile), m_nLine(nLine) {}

    // "EXCEPTION: <file> line:<line> "
    CString GetText() const;
};

#define THROW_QB_EXCEPTION() throw SQBException(__FILE__, __LINE__)
