#pragma once
// What the mission tests share: the human's orders through the command queue, a form wiped out
// by the test, the scripts of the battle's module by type, and the order of log lines and of the
// presentation's requests.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/time/TimeLog.h"
#include "system/scripting/ScriptingModule.h"
#include "tests/support/ScriptBattle.h"

#include <algorithm>
#include <string>
#include <vector>

// The human's order, through the command queue: the form is placed at the point at once, or with
// bMarch it marches there.
inline void SendForm(CScriptBattle& battle, CForm* pForm, const VECTOR& vPoint, bool bMarch = false)
{
    CCommandItem item;
    item.cmdType = CT_FORMMOVE;
    item.pPlayer = pForm->GetPlayer();
    item.pSourceForm = pForm;
    item.aTargetPlaces.Add(battle.Core().GetBattleNet()->GetCell(vPoint));
    item.fImmediateExecution = !bMarch;
    battle.Core().AddCommand(item, __FILE__, __LINE__);
}

inline void KillForm(CForm* pForm)
{
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        if (pForm->GetUnit(i)->IsAlive())
            pForm->GetUnit(i)->Kill();
}

// The lines, in order, each after the one before; the first missing one ("" when all are there).
inline std::string FirstMissing(const std::string& sText, const std::vector<std::string>& aLines)
{
    size_t nAt = 0;
    for (const std::string& sLine : aLines)
    {
        const size_t nFound = sText.find(sLine, nAt);
        if (nFound == std::string::npos)
            return sLine;
        nAt = nFound + sLine.size();
    }
    return "";
}

inline std::string Joined(const std::vector<std::string>& aLines)
{
    std::string sText;
    for (const std::string& sLine : aLines)
        sText += sLine + "\n";
    return sText;
}

inline int CountOf(const std::vector<std::string>& aLines, const std::string& sLine)
{
    return static_cast<int>(std::count(aLines.begin(), aLines.end(), sLine));
}

// How often the message of the text was shown with the scripts' usual time and sound.
inline int Shown(CScriptBattle& battle, int nText)
{
    return CountOf(battle.Presentation().GetBattleCore().GetRequests(),
                   "ShowMessage " + std::to_string(nText) + " 15000 53");
}

// Steps until the scripting module's timer has started again: the scripts have run once more.
inline void RunToNextPass(CScriptBattle& battle)
{
    CTimeLog& clock = *battle.Core().GetTimeLog();
    DWORD nBefore = 0;
    clock.QueryRunTime(CCore::CORE_SCRIPTINGMODULE_SLOT, nBefore);
    for (int i = 0; i < 100; ++i)
    {
        battle.RunFrames(1);
        DWORD nNow = 0;
        clock.QueryRunTime(CCore::CORE_SCRIPTINGMODULE_SLOT, nNow);
        if (nNow < nBefore)
            return;
        nBefore = nNow;
    }
}

// The module's first script of the type; null when it has none (any more).
template <typename T> T* FindScript(CScriptBattle& battle, int nTypeId)
{
    CScriptingModule& module = battle.Core().GetScriptingModule();
    for (int i = 0; i < module.GetScriptCount(); ++i)
        if (module.GetScript(i)->GetTypeId() == nTypeId)
            return static_cast<T*>(module.GetScript(i));
    return nullptr;
}

// The computer players' AIs stop playing, so that a test sees what the scripts alone do with
// their forms (the scripts' forced orders then find no armies).
inline void StopTheComputersAIs(CScriptBattle& battle)
{
    for (int i = 1; i < battle.Core().GetPlayerCount(); ++i)
        if (auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(i)->GetAI()))
            pAI->Shutdown();
}
