#pragma once
// C_ErrorHandler: the engine log holder the game construction makes first. It keeps the log's
// path and accepts every line handed to it, and records none of them: the start-up steps leave
// no trace. Lines a user needs go to the system log instead, from where they arise.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"

#include <cstdio>

class C_ErrorHandler : public CDeviceRestorable
{
public:
    explicit C_ErrorHandler(const CString& sPath) : m_sPath(sPath) {}
    ~C_ErrorHandler() override;

    C_ErrorHandler(const C_ErrorHandler&) = delete;
    C_ErrorHandler& operator=(const C_ErrorHandler&) = delete;

    // Accepts the line and discards it.
    void Log(int, const CString&) {}
    const CString& GetPath() const { return m_sPath; }

private:
    CString m_sPath;
    std::FILE* m_pFile = nullptr; // nothing opens it; closed when it would be open
};

// Null outside the game's construction and tear-down; owned by the presentation.
inline C_ErrorHandler* g_pErrorHandler = nullptr;
