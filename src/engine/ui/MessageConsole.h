#pragma once
// C_MessageConsole: the on-screen list of message lines of a battle, which mission scripts and
// the game write to. Headless nothing is drawn: the lines are kept, oldest first, for whoever
// reads them.

#include "platform/mfc/String.h"

#include <string>
#include <vector>

class C_MessageConsole
{
public:
    void AddMessage(const CString& sText);
    // A line formatted as printf formats it.
    void Printf(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    const std::vector<std::string>& GetLines() const { return m_aLines; }
    void Clear() { m_aLines.clear(); }

private:
    std::vector<std::string> m_aLines;
};
