#pragma once
// CScriptingModule: the running scripts of a battle. It owns them, runs them in a rotating
// order, deletes each one as soon as its step answers false, and stores them with the battle:
// each as its type number and its own state.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class IScriptBase;

class CScriptingModule : public ISerializable
{
public:
    // Saves below this version hold no scripts.
    static constexpr int VERSION_SCRIPT_LIST = 88;
    // From this version the scripts' records are followed by the objectives' states.
    static constexpr int VERSION_OBJECTIVE_STATES = 191;

    CScriptingModule();
    ~CScriptingModule() override;
    CScriptingModule(const CScriptingModule&) = delete;
    CScriptingModule& operator=(const CScriptingModule&) = delete;

    // Takes ownership and logs the script's key; nothing for null.
    void AddScript(IScriptBase* pScript);
    // Nothing outside 0 to count - 1; the scripts behind it move down.
    void DeleteScript(int nIndex);
    // Up to n scripts, starting one place after where the last call stopped; each runs at most
    // once a call, and one that answers false is deleted before the next runs.
    void RunScripts(int nCount);
    void RunAllScripts() { RunScripts(GetScriptCount()); }
    void Clear();

    int GetScriptCount() const { return m_aScripts.GetCount(); }
    IScriptBase* GetScript(int nIndex) const { return m_aScripts.GetAtOrNull(nIndex); }
    bool HasScripts() const { return m_aScripts.GetCount() > 0; }
    int GetCursor() const { return m_nCursor; }

    // The cursor, the count, then each script's number and state. A load replaces the scripts;
    // an entry whose number has no type or whose state cannot be read fails the whole load,
    // since the entries behind it cannot be found. Failures throw the text.
    void Serialize(CSLBuffer& buffer) override;

private:
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);
    void LoadScripts(CSLBuffer& buffer, int nCount);
    void DeleteAllQuietly();

    AArray<IScriptBase*> m_aScripts;
    int m_nCursor = -1;
};
