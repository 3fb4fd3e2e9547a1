/*
 * Appends lines to the message list; Printf expands its arguments first and then goes through
 * AddMessage like plain text.
 */
#include "engine/ui/MessageConsole.h"

#include <cstdarg>

void C_MessageConsole::AddMessage(const CString& sText)
{
    m_aLines.emplace_back(sText.GetString());
}

void C_MessageConsole::Printf(const char* pszFormat, ...)
{
    CString sLine;
    va_list args;
    va_start(args, pszFormat);
    sLine.FormatV(pszFormat, args);
    va_end(args);
    AddMessage(sLine);
}
