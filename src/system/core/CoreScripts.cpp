// The core's side of the mission scripts: the scripts a battle set-up names, and what the
// scripts show on the battle screen.

#include "system/core/Core.h"

#include "system/core/ScriptPresentation.h"
#include "system/gamedata/MapData.h"
#include "system/scripting/ScriptFactory.h"

IScriptPresentation* gpScriptPresentation = nullptr;

void CCore::AddSetupScripts(const CMapData& setup)
{
    for (const CString& sKey : setup.m_aScriptNames)
        m_ScriptingModule.AddScript(CreateScriptByName(sKey));
}

void CCore::ShowMessage(int nText, int nShowMs, int nSound)
{
    if (gpScriptPresentation)
        gpScriptPresentation->ShowMessage(nText, nShowMs, nSound);
}

void CCore::QueueNotice(int nTitleText, int nBodyText, int nPicture)
{
    if (gpScriptPresentation)
        gpScriptPresentation->QueueNotice(nTitleText, nBodyText, nPicture);
}
