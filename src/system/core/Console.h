#pragma once
// The developer console as the core reaches it: commands are registered by name with a handler
// and run from typed lines or from an options file. The console of the interface implements it;
// the core's own commands are registered by RegisterConsoleHandlers.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

struct SConsoleCommand;

// Takes the descriptor, the arguments and the result text; true when the command succeeded.
using ConsoleHandler = bool (*)(const SConsoleCommand& command, const AArray<CString>& aArgs, CString& sResult);

struct SConsoleCommand
{
    CString sName;
    // The name alone, exactly as registered, is a whole command.
    bool bBare = false;
    ConsoleHandler pHandler = nullptr;
};

class IConsole
{
public:
    virtual ~IConsole() = default;
    // A name already registered is left as it is.
    virtual void RegisterCommand(const SConsoleCommand& command) = 0;
    // Runs one line; with output on the result and the outcome are shown. False when no
    // command takes the line or the command failed.
    virtual bool RunLine(const CString& sLine, bool bOutput) = 0;
};

// Null while no console exists; not owned.
extern IConsole* gpConsole;

// The core's 17 commands, in their fixed order.
void RegisterConsoleHandlers(IConsole& console);
