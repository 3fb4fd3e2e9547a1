/*
 * Passes the host's window procedure straight on to SetWindowProcedure, keeping nothing.
 */
#include "engine/scene/WindowEntries.h"

#include "platform/win32/MessageQueue.h"

void VarandelsSetWindowProcedure(WNDPROC pfnProcedure)
{
    SetWindowProcedure(pfnProcedure);
}
