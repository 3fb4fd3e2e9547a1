#pragma once
// CPendingScript: a script type whose behaviour is not written yet. It stores nothing, and its
// first step logs that it is missing and ends it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptFactory.h"
#include "system/scripting/ScriptLog.h"

template <int ID> class CPendingScript : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override
    {
        ScriptLog("%s not built yet", GetScriptName(ID).GetString());
        return false;
    }
    int GetTypeId() const override { return ID; }
};
