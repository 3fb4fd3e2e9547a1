// The main job until the host program exists: starts the foundation as the game does (game
// shell, core, constant table, rule tables), reads the demo battle set-up from the data folder
// (the working directory), stores every form entry through a save stream and reads it back.

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/Logger.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/MapData.h"
#include "system/gamedata/RuleTables.h"
#include "system/gamedata/UnitTemplates.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
void PrintSetup(const CMapData& setup)
{
    std::printf("map %s, %d players\n", setup.m_sMapName.GetString(), setup.m_aPlayers.GetCount());
    for (const SPlayerMapData& player : setup.m_aPlayers)
    {
        std::printf("  %s: %d forms, %d armies\n", player.m_sName.GetString(), player.m_aForms.GetCount(),
                    player.m_aArmies.GetCount());
        for (const SFormMapData& form : player.m_aForms)
            std::printf("    %-14s %3d x %s\n", form.m_sName.GetString(), form.m_nUnitNumber,
                        form.m_sUnitTemplateName.GetString());
    }
    for (int i = 0; i < setup.m_mapUnitCounts.GetCount(); ++i)
    {
        int nType = 0, nCount = 0;
        setup.m_mapUnitCounts.GetAt(i, nType, nCount);
        if (nCount == 0)
            continue;
        const char* pszKey = GetUnitTemplateKey(static_cast<EGYSEGTIPUS>(nType));
        std::printf("  unit type %3d %-20s %d\n", nType, pszKey ? pszKey : "?", nCount);
    }
}

// Every form entry through a packed save stream, read back and stored again: the two streams
// must hold the same bytes.
bool RoundTripForms(CMapData& setup)
{
    CSLMemBuffer out(true, true);
    int nForms = 0;
    for (SPlayerMapData& player : setup.m_aPlayers)
        for (SFormMapData& form : player.m_aForms)
        {
            form.Serialize(out);
            ++nForms;
        }
    out.Flush();
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    CSLMemBuffer again(true, true);
    for (int i = 0; i < nForms; ++i)
    {
        SFormMapData read;
        read.Serialize(in);
        read.Serialize(again);
    }
    again.Flush();
    const bool bSame = out.Succeeded() && again.Succeeded() && out.GetLength() == again.GetLength() &&
                       std::memcmp(out.GetData(), again.GetData(), out.GetLength()) == 0;
    std::printf("%d form entries through a %u-byte packed stream and back: %s\n", nForms, out.GetLength(),
                bSame ? "ok" : "FAILED");
    return bSame;
}
} // namespace

int main(int argc, char** argv)
{
    const char* pszSetup = argc > 1 ? argv[1] : "MAPS\\Demo.cfg";
    auto pShell = std::make_unique<CGameShell>();
    auto pCore = std::make_unique<CCore>();
    gpGameShell = pShell.get();
    gpCore = pCore.get();
    pCore->SetLogger(pShell->GetLogger());
    pShell->GetLogger()->Log(LOG_COMMAND, 0, "Main job started");

    gpConstArray = new CConstArray();
    BuildRuleTables();

    CMapData setup;
    bool bOk = setup.LoadBattleMapSetup(pszSetup);
    std::printf("battle set-up %s: %s\n", pszSetup, bOk ? "loaded" : "FAILED");
    if (bOk)
    {
        PrintSetup(setup);
        bOk = RoundTripForms(setup);
    }
    pShell->GetLogger()->Log(LOG_COMMAND, 0, "Main job %s", bOk ? "done" : "failed");

    delete gpConstArray;
    gpConstArray = nullptr;
    gpCore = nullptr;
    gpGameShell = nullptr;
    return bOk ? 0 : 1;
}
