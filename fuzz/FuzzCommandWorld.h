#pragma once
// The battle the command fuzz targets resolve against: a core made current once, with two
// players of four forms and two armies each, a 10 x 10 net and one attackable map object.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/players/Player.h"

inline void EnsureFuzzCommandWorld()
{
    static CCore core;
    static C_Halo net;
    if (gpCore == &core)
        return;
    gpCore = &core;
    net.CreateCells(10, 10);
    net.SetBounds(90.0f, 90.0f, 0.0f, 90.0f, 0.0f, 90.0f);
    net.UpdateCellSpacingFromBounds();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
        {
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            pCell->x = static_cast<short>(10 * c);
            pCell->y = static_cast<short>(10 * r);
        }
    net.NoteGroundChanged();
    core.SetBattleNet(&net);
    for (int p = 0; p < 2; ++p)
    {
        auto* pPlayer = new CPlayer();
        pPlayer->SetComputer(p == 1);
        core.AddPlayer(pPlayer);
        for (int i = 0; i < 4; ++i)
            pPlayer->CreateForm();
        for (int i = 0; i < 2; ++i)
            pPlayer->CreateArmy();
    }
    core.AddEnemyObject(new CEnemyObject("Tower-0", core.GetPlayer(1)));
}
