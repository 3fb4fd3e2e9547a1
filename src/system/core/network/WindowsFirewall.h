#pragma once
// CWindowsFirewall: lets the running program receive connections before a network game. This
// system has no firewall of the kind to ask, so every step logs what it would have done and
// succeeds; the role change around it works the same either way.

#include "platform/mfc/String.h"

class CWindowsFirewall
{
public:
    CWindowsFirewall() = default;
    ~CWindowsFirewall() = default;
    CWindowsFirewall(const CWindowsFirewall&) = delete;
    CWindowsFirewall& operator=(const CWindowsFirewall&) = delete;

    // True, with enabled set: nothing stands between the program and the network.
    bool IsAuthorized(const CString& sImagePath, bool& bEnabled);
    bool Authorize(const CString& sImagePath, const CString& sName);
    // The running executable under the given name.
    bool AuthorizeThisProgram(const CString& sName);
};
