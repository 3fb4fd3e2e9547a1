#include "system/scripting/ScriptingModule.h"

#include "system/core/Core.h"
#include "system/core/SimulationOrderScope.h"
#include "system/foundation/Logger.h"
#include "system/foundation/time/TimeLog.h"
#include "system/scripting/ObjectiveStates.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptFactory.h"
#include "system/scripting/scripts/MissionValues.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr const char* MODULE_FAILURE = "Unexpected exception in CScriptingModule::Serialize!";

void ModuleLog(const char* pszFormat, const char* pszKey)
{
    if (CLogger* pLogger = RunningGameLogger())
        pLogger->Log(LOG_SCRIPTING, 0, pszFormat, pszKey);
}

[[noreturn]] void Fail()
{
    throw CString(MODULE_FAILURE);
}
} // namespace

CScriptingModule::CScriptingModule()
{
    RegisterScriptNames();
}

CScriptingModule::~CScriptingModule()
{
    Clear();
}

void CScriptingModule::AddScript(IScriptBase* pScript)
{
    if (!pScript)
        return;
    m_aScripts.Add(pScript);
    ModuleLog("Script %s added", GetScriptName(pScript->GetTypeId()).GetString());
}

void CScriptingModule::DeleteScript(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aScripts.GetCount())
        return;
    IScriptBase* pScript = m_aScripts[nIndex];
    const CString sKey = pScript ? GetScriptName(pScript->GetTypeId()) : CString();
    delete pScript;
    ModuleLog("Script deleted, name: %s", sKey.GetString());
    m_aScripts.RemoveAt(nIndex);
    if (m_aScripts.GetCount() == 0)
        m_nCursor = -1;
}

void CScriptingModule::RunScripts(int nCount)
{
    if (m_aScripts.GetCount() == 0)
        return;
    // Every peer runs its scripts in the same step, so their orders are never sent.
    const CSimulationOrderScope scope;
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
    // A value a mission's scripts set after its win script ended would outlive the battle.
    ResetMissionValues();
}

void CScriptingModule::DeleteAllQuietly()
{
    for (IScriptBase* pScript : m_aScripts)
        delete pScript;
    m_aScripts.RemoveAll();
}

void CScriptingModule::Serialize(CSLBuffer& buffer)
{
    try
    {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    }
    catch (...)
    {
        // A load that fails leaves no half of the stored list behind.
        if (!buffer.IsStoring())
        {
            DeleteAllQuietly();
            m_nCursor = -1;
        }
        Fail();
    }
}

void CScriptingModule::Store(CSLBuffer& buffer)
{
    if (!buffer.PutInt(m_nCursor) || !buffer.PutInt(m_aScripts.GetCount()))
        Fail();
    for (IScriptBase* pScript : m_aScripts)
    {
        if (!buffer.PutULong(static_cast<ULONG>(pScript->GetTypeId())))
            Fail();
        pScript->Serialize(buffer);
    }
    SerializeObjectiveStates(buffer);
}

void CScriptingModule::Load(CSLBuffer& buffer)
{
    int nCursor = -1;
    if (!buffer.GetInt(nCursor))
        Fail();
    DeleteAllQuietly();
    m_nCursor = -1;
    if (gpCore && gpCore->GetSaveVersion() < VERSION_SCRIPT_LIST)
        return;
    int nCount = 0;
    if (!buffer.GetInt(nCount) || nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits())
        Fail();
    // A script made for the load may take a counter in its constructor before its record brings
    // the saved one: the loaded clock forgets those, so it numbers on as the saved battle did.
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    const DWORD nFirstNew = pClock ? pClock->GetNewID() : 0;
    LoadScripts(buffer, nCount);
    if (pClock)
        pClock->ForgetCountersFrom(nFirstNew);
    // After the scripts, whose constructors set the objectives up again.
    if (!gpCore || gpCore->GetSaveVersion() >= VERSION_OBJECTIVE_STATES)
        SerializeObjectiveStates(buffer);
    // A cursor that names no script restarts the rotation.
    m_nCursor = nCursor >= -1 && nCursor < m_aScripts.GetCount() ? nCursor : -1;
}

void CScriptingModule::LoadScripts(CSLBuffer& buffer, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        ULONG nId = 0;
        if (!buffer.GetULong(nId))
            Fail();
        IScriptBase* pScript = CreateScript(static_cast<int>(nId));
        try
        {
            if (!pScript)
                throw 0;
            pScript->Serialize(buffer);
        }
        catch (...)
        {
            delete pScript;
            if (CLogger* pLogger = RunningGameLogger())
                pLogger->Log(LOG_SCRIPTING, 0, "Unexpected exception in script %d", static_cast<int>(nId));
            Fail();
        }
        m_aScripts.Add(pScript);
    }
}
