#pragma once
// CScriptingModule: the running scripts of a battle. It owns them, runs them in a rotating
// order, and deletes each one as soon as its step answers false.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class IScriptBase;

class CScriptingModule
{
public:
    CScriptingModule() = default;
    ~CScriptingModule() { Clear(); }
    CScriptingModule(const CScriptingModule&) = delete;
    CScriptingModule& operator=(const CScriptingModule&) = delete;

    // Takes ownership; nothing for null.
    void AddScript(IScriptBase* pScript);
    // Nothing outside 0 to count - 1; the scripts behind it move down.
    void DeleteScript(int nIndex);
    // Up to n scripts, starting one place after where the last call stopped.
    void RunScripts(int nCount);
    void RunAllScripts() { RunScripts(GetScriptCount()); }
    void Clear();

    int GetScriptCount() const { return m_aScripts.GetCount(); }
    // The turn and each script's type identifier. Scripts are not made from their identifiers
    // yet, so a load keeps the running scripts and fails unless they are the stored ones.
    void Serialize(CSLBuffer& buffer);
    bool HasScripts() const { return m_aScripts.GetCount() > 0; }

private:
    AArray<IScriptBase*> m_aScripts;
    int m_nCursor = -1;
};
