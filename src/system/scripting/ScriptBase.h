#pragma once
// IScriptBase: the base of every mission script. The scripting module builds on it; so far only
// the battle set-up holder uses it, which deletes the scripts it holds.

class IScriptBase
{
public:
    virtual ~IScriptBase() = default;
};
