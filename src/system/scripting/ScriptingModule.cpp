#include "system/scripting/ScriptingModule.h"

#include "system/scripting/ScriptBase.h"

void CScriptingModule::AddScript(IScriptBase* pScript)
{
    if (pScript)
        m_aScripts.Add(pScript);
}

void CScriptingModule::DeleteScript(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aScripts.GetCount())
        return;
    delete m_aScripts[nIndex];
    m_aScripts.RemoveAt(nIndex);
    if (m_aScripts.GetCount() == 0)
        m_nCursor = -1;
}

void CScriptingModule::RunScripts(int nCount)
{
    if (m_aScripts.GetCount() == 0)
        return;
    const unsigned int nToRun =
        std::min(static_cast<unsigned int>(nCount), static_cast<unsigned int>(m_aScripts.GetCount()));
    m_nCursor = (m_nCursor + 1) % m_aScripts.GetCount();
    for (unsigned int i = 0; i < nToRun; ++i)
    {
        m_nCursor %= m_aScripts.GetCount();
        if (m_aScripts[m_nCursor]->Run())
            ++m_nCursor;
        else
            DeleteScript(m_nCursor);
        if (m_aScripts.GetCount() == 0)
        {
            m_nCursor = -1;
            return;
        }
        m_nCursor %= m_aScripts.GetCount();
    }
}

void CScriptingModule::Clear()
{
    while (m_aScripts.GetCount() > 0)
        DeleteScript(0);
    m_nCursor = -1;
}

void CScriptingModule::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "CScriptingModule::Serialize", [&] {
        if (buffer.IsStoring())
        {
            bool bOk = buffer.PutInt(m_nCursor) && buffer.PutInt(m_aScripts.GetCount());
            for (const IScriptBase* pScript : m_aScripts)
                bOk = bOk && buffer.PutInt(pScript->GetTypeId());
            if (!bOk)
                throw 0;
            return;
        }
        int nCursor = -1;
        int nCount = 0;
        if (!buffer.GetInt(nCursor) || !buffer.GetInt(nCount) || nCount != m_aScripts.GetCount() || nCursor < -1)
            throw 0;
        for (const IScriptBase* pScript : m_aScripts)
        {
            int nId = 0;
            if (!buffer.GetInt(nId) || nId != pScript->GetTypeId())
                throw 0;
        }
        m_nCursor = nCursor;
    });
}
