#pragma once
// Stand-in for the scripting subsystem's script base until it exists: the set-up holder only
// deletes the scripts it holds.

class IScriptBase
{
public:
    virtual ~IScriptBase() = default;
};
