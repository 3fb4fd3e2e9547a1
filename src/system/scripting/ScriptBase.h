#pragma once
// IScriptBase: the base of every mission script. The scripting module runs a script's step
// about once a second and deletes the script once its step answers false.

class IScriptBase
{
public:
    virtual ~IScriptBase() = default;

    // One step of the script; false ends it.
    virtual bool Run() { return false; }
    // The script's type identifier; 175 stands for no script.
    virtual int GetTypeId() const { return 175; }
};
